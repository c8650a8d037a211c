#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/EnumNames.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// The text keys. The language files store the number; code and tables use the name, and several
// lookups turn the name of another enumeration's value (a mechanic, a mission, a continent) into
// the key of the same name. Positions 125 and 136 to 140 are shown by no screen but keep their
// numbers so that the language files stay aligned.
#define PQ_LOCALIZED_TEXTS(X) \
    X(worldTour) X(localMultiplayer) X(customChallenge) X(onlineMultiplayer) X(LostColor) X(Memory) \
    X(ContinentOf) X(CountryOf) X(CapitalOf) X(OneByOne) X(WichColorIncorrect) X(ComboPoints) \
    X(ComboPoints2) X(MultiFlags) X(WichCorrect) X(WichFlag) X(OneByFull) X(ligaCobre) X(ligaBronce) \
    X(ligaPlata) X(ligaOro) X(ligaPlatino) X(tut1Step1) X(tut1Step2) X(tut1Step3) X(tut1Step4) \
    X(tut1Step5) X(tut2Step1) X(tut2Step2) X(tut3Step1) X(tut3Step2) X(tut4Step1) X(tut5Step1) \
    X(tut6Step1) X(tut6Step2) X(tut7Step1) X(tut8Step1) X(tut9Step1) X(tut10Step1) X(tut11Step1) \
    X(tut12Step1) X(tut12Step2) X(tut12Step3) X(tut12Step4) X(tut12Step5) X(tut13Step1) X(tut14Step1) \
    X(tut15Step1) X(tut16Step1) X(tut17Step1) X(popupComplete) X(popupFailed) X(popupPause) X(ConoSur) \
    X(Transiberian) X(Micronesia) X(Antartida) X(PanamaRiver) X(DreamOfVerne) X(Caribe1) X(RinRiver) \
    X(GrandTrunkRoad) X(Himalaya) X(Mekong) X(ElCuernoAfrica) X(Andes) X(GreenWich) X(Amazonia) \
    X(Polinesia) X(CongoRiver) X(L7MElMarAdriatico) X(RutaSeda) X(Bengala) X(Melanesia) X(NigerRiver) \
    X(Indochina) X(L7MElMarArabia) X(Caucaso) X(L7MElGolfoPersico) X(Livingstone) X(Baltico) \
    X(Panamericana) X(ArabianDesert) X(L7MElMarCaspio) X(Danubio) X(Darwin) X(Insulindia) \
    X(L7MElMarNegro) X(Caribe2) X(TropicoCapricornio) X(RutaIncienso) X(Magallanes) X(Caribe3) \
    X(TropicoCancer) X(AfricanRift) X(SaharaDesert) X(CapeToCairo) X(L7MElMarRojo) X(MarcoPolo) \
    X(Ecuador) X(PaisesNoReconocidos) X(L7MElMarMediterraneo) X(CinturonFuegoPacifico) \
    X(missionsComplete) X(tut18Step1) X(popupSettings) X(boosterPopup) X(alertBooster1) \
    X(alertBooster2) X(random) X(lifes) X(challenge) X(player) X(result) X(finalResult) X(reachLevel) \
    X(randomAvatar1) X(randomAvatar2) X(numberOfChallenges) X(avatarEditor) X(avatarChangePopup) \
    X(changeAvatarAlert1) X(changeAvatarAlert2) X(avatarEditorHelp1) X(avatarEditorHelp2) X(Question) \
    X(time) X(waitingOtherPlayers) X(stats) X(knowledge) X(resistence) X(mentalAgility) X(intuition) \
    X(connecting) X(matching) X(onlineResultPopup) X(unused136) X(unused137) X(unused138) X(unused139) \
    X(unused140) X(ratePopup) X(victory) X(defeat) X(draw) X(left) X(flags) X(disconnectAlert) \
    X(lockedFlagAlert) X(newRecord) X(score) X(lifesContinue) X(timeContinue) X(notification1) \
    X(boosterMultiLocal) X(boosterMultiLocal1) X(America) X(Africa) X(Asia) X(Europe) X(Oceania) \
    X(AvatarShop1) X(AvatarShop2) X(AvatarShop3) X(shareAlert1) X(shareAlert2) X(flagRewardAlert) \
    X(EuropeanUnion28) X(Free) X(facebookAlert1) X(facebookAlert2) X(avatarPopup) X(infoPopup) \
    X(sharePopup) X(colorPointsPopup) X(colorPointsInfo)
enum class LOCALIZED_TEXT : int32_t
{
    PQ_LOCALIZED_TEXTS(PQ_ENUM_VALUE)
};

template <>
struct EnumNames<LOCALIZED_TEXT>
{
    static constexpr std::string_view names[] = {PQ_LOCALIZED_TEXTS(PQ_ENUM_NAME)};
};

// One text of a language file.
struct LocalizationItem
{
    LOCALIZED_TEXT localizedKey = LOCALIZED_TEXT::worldTour;
    std::string value;
    PQ_RECORD(localizedKey, value)
};

// A language file "Languages/translations_<id>": the texts of one language in file order.
struct LocalizationData
{
    std::vector<LocalizationItem> items;
    PQ_RECORD(items)
};
}
