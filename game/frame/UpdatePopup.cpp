#include "game/frame/UpdatePopup.h"

#include "engine/core/Device.h"
#include "engine/ui/TextLayout.h"
#include "game/data/StoredSettings.h"
#include "game/frame/FramePlatform.h"
#include "game/frame/FrameServices.h"

namespace pq
{
namespace
{
// Enough for the Latin titles of the table: ASCII and the accented letters of Latin-1.
std::string UpperLatin(std::string_view text)
{
    std::u32string decoded = DecodeUtf8(text);
    for (char32_t& c : decoded)
    {
        if (c >= U'a' && c <= U'z')
        {
            c -= 0x20;
        }
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        {
            c -= 0x20;
        }
    }
    return EncodeUtf8(decoded);
}
}

UpdatePopup::Texts UpdatePopup::TextsFor(int language)
{
    switch (language)
    {
    case 34:
        return {UpperLatin("Actualización"), "Por favor, actualiza el juego para continuar."};
    case 14:
        return {UpperLatin("Actualisation"), "S'il te plaît, mette à jour le jeu pour continuer"};
    case 28:
        return {UpperLatin("Atualizar Jogo"), "Por favor, atualiza o jogo para continuar"};
    case 21:
        return {UpperLatin("Aggiorna gioco"), "Per favore, aggiorna il gioco per continuare"};
    case 23:
        return {"게임 업데이트", "계속하려면 게임을 업데이트하십시오"};
    case 22:
        return {"ゲームを更新", "続行するにはゲームを更新してください"};
    default:
        return {UpperLatin("Update Game"), "Please, update the game for continue"};
    }
}

void UpdatePopup::OnCreate()
{
    Device& device = GetDevice();
    const SettingsStore& settings = device.Settings();
    const int language = StoredSettings::Has(settings, StoredSettings::Language)
        ? StoredSettings::GetInt(settings, StoredSettings::Language)
        : FramePlatform::SystemLanguage(device);
    const Texts texts = TextsFor(language);
    if (Text* title = popupNameText.Get())
    {
        title->text = texts.title;
    }
    if (Text* body = updateText.Get())
    {
        body->text = texts.text;
    }
}

void UpdatePopup::OnUpdateButtonClick()
{
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    FramePlatform::OpenLink(GetDevice(), storeLink);
}
}
