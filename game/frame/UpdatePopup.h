#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace pq
{
// The forced-update popup: it stays over the first scene for good and offers only the store
// page. It carries its own texts, in the stored language or else the device's.
class UpdatePopup : public Component
{
public:
    static constexpr std::string_view storeLink = "market://details?id=games.morvane.pennaquil";

    struct Texts
    {
        std::string title;
        std::string text;
    };
    // The title as shown (Latin-script titles upper-cased) and the text, by system-language number.
    static Texts TextsFor(int language);

    Handle<Text> popupNameText;
    Handle<Text> updateText;

    void OnCreate() override;
    void OnUpdateButtonClick();
};
}
