#pragma once

#include "game/data/EnumNames.h"

#include <cstdint>
#include <string_view>

// The game's shared vocabulary. Every number and every letter of every name is fixed: records and
// save files hold the numbers, templates, tables and files are keyed by the names (odd spellings
// such as Antartida and WichCorrect included).

namespace pq
{
// The 229 flags: the base flags in the alphabetical order of their English names (Georgia was
// added after that block), then the extra flags of territories, regions and unions.
#define PQ_FLAG_TYPES(X) \
    X(Abkhazia) X(Afghanistan) X(Albania) X(Algeria) X(Andorra) X(Angola) \
    X(AntiguaBarbuda) X(Argentina) X(Armenia) X(Artsakh) X(Australia) X(Austria) \
    X(Azerbaijan) X(Bahamas) X(Bahrain) X(Bangladesh) X(Barbados) X(Belarus) \
    X(Belgium) X(Belize) X(Benin) X(Bhutan) X(Bolivia) X(BosniaHerzegovina) \
    X(Botswana) X(Brazil) X(Brunei) X(Bulgaria) X(BurkinaFaso) X(Burundi) \
    X(Cambodia) X(Cameroon) X(Canada) X(CapeVerde) X(CentralAfricanRepublic) X(Chad) \
    X(Chile) X(China) X(Colombia) X(Comoros) X(DRCongo) X(RCongo) \
    X(CookIslands) X(CostaRica) X(CoteIvore) X(Croatia) X(Cuba) X(Cyprus) \
    X(CzechRepublic) X(Denmark) X(Djibouti) X(Dominica) X(DominicanRepublic) X(EastTimor) \
    X(Ecuador) X(Egypt) X(ElSalvador) X(EquatorialGuinea) X(Eritrea) X(Estonia) \
    X(Ethiopia) X(Fiji) X(Finland) X(France) X(Gabon) X(Gambia) \
    X(Germany) X(Ghana) X(Greece) X(Grenada) X(Guatemala) X(Guinea) \
    X(GuineaBissau) X(Guyana) X(Haiti) X(Honduras) X(Hungary) X(Iceland) \
    X(India) X(Indonesia) X(Iran) X(Iraq) X(Ireland) X(Israel) \
    X(Italy) X(Jamaica) X(Japan) X(Jordan) X(Kazakhstan) X(Kenya) \
    X(Kiribati) X(NorthKorea) X(SouthKorea) X(Kosovo) X(Kuwait) X(Kyrgyzstan) \
    X(Laos) X(Latvia) X(Lebanon) X(Lesotho) X(Liberia) X(Libya) \
    X(Liechtenstein) X(Lithuania) X(Luxembourg) X(Macedonia) X(Madagascar) X(Malawi) \
    X(Malaysia) X(Maldives) X(Mali) X(Malta) X(MarshallIslands) X(Mauritania) \
    X(Mauritius) X(Mexico) X(Micronesia) X(Moldova) X(Monaco) X(Mongolia) \
    X(Montenegro) X(Morocco) X(Mozambique) X(Myanmar) X(Namibia) X(Nauru) \
    X(Nepal) X(Netherlands) X(NewZealand) X(Nicaragua) X(Niger) X(Nigeria) \
    X(Niue) X(NorthernCyprus) X(Norway) X(Oman) X(Pakistan) X(Palau) \
    X(Palestine) X(Panama) X(PapuaNewGuinea) X(Paraguay) X(Peru) X(Philippines) \
    X(Poland) X(Portugal) X(Qatar) X(Romania) X(Russia) X(Rwanda) \
    X(SahrawiADR) X(SaintKittsNevis) X(SaintLucia) X(SVGrenadines) X(Samoa) X(SanMarino) \
    X(STomePrincipe) X(SaudiArabia) X(Senegal) X(Serbia) X(Seychelles) X(SierraLeone) \
    X(Singapore) X(Slovakia) X(Slovenia) X(SolomonIslands) X(Somalia) X(Somaliland) \
    X(SouthAfrica) X(SouthOssetia) X(SouthSudan) X(Spain) X(SriLanka) X(Sudan) \
    X(Suriname) X(Swaziland) X(Sweden) X(Switzerland) X(Syria) X(Taiwan) \
    X(Tajikistan) X(Tanzania) X(Thailand) X(Togo) X(Tonga) X(Transnistria) \
    X(TrinidadTobago) X(Tunisia) X(Turkey) X(Turkmenistan) X(Tuvalu) X(Uganda) \
    X(Ukraine) X(UnitedArabEmirates) X(UnitedKingdom) X(UnitedStates) X(Uruguay) X(Uzbekistan) \
    X(Vanuatu) X(VaticanCity) X(Venezuela) X(Vietnam) X(Yemen) X(Zambia) \
    X(Zimbabwe) X(Georgia) X(Greenland) X(VirginUK) X(Burma) X(Aruba) \
    X(HongKong) X(Cocos) X(FrenchPolynesia) X(Anguila) X(Bermuda) X(Antarctica) \
    X(Tokelau) X(EuropeanUnion28) X(Tibet) X(Guam) X(Macau) X(AmericanSamoa) \
    X(Christmas) X(Wallis) X(Altai) X(England) X(Crimea) X(Sakha) \
    X(Tatarstan)

enum class FLAG_TYPE : int32_t
{
    PQ_FLAG_TYPES(PQ_ENUM_VALUE)
};

// Values below this are the base flags: the first-run avatar is drawn among them and the
// all-flags achievement counts them.
constexpr int FirstExtraFlag = 206;

constexpr bool IsBaseFlag(FLAG_TYPE flag)
{
    return static_cast<int>(flag) >= 0 && static_cast<int>(flag) < FirstExtraFlag;
}

#define PQ_FLAG_CONTINENTS(X) X(None) X(Africa) X(America) X(Asia) X(Europe) X(Oceania) X(Antartida)
enum class FLAG_CONTINENT : int32_t
{
    PQ_FLAG_CONTINENTS(PQ_ENUM_VALUE)
};

// Also the position of a difficulty bucket in the match difficulty arrays.
#define PQ_FLAG_DIFICULTIES(X) X(Easy) X(Normal) X(Hard) X(VeryHard)
enum class FLAG_DIFICULTY : int32_t
{
    PQ_FLAG_DIFICULTIES(PQ_ENUM_VALUE)
};

// The name of a level type is also the id of its match stage records and the text key of its
// mechanic's name.
#define PQ_LEVELTYPES(X) \
    X(Basic) X(Memory) X(LostColor) X(GraphicHints) X(BadColor) X(Question) X(CapitalOf) X(CountryOf) \
    X(ContinentOf) X(WichCorrect) X(MultiPalette) X(OneByOne) X(ComboPoints) X(WichColorIncorrect) \
    X(MultiFlags) X(OneByFull) X(WichFlag) X(Random)
enum class LEVELTYPE : int32_t
{
    PQ_LEVELTYPES(PQ_ENUM_VALUE)
};

// Loaded as "Palettes/" plus the name; the number in a name is the number of buttons.
#define PQ_PALETTE_TYPES(X) \
    X(Palette2) X(Palette3) X(Palette4) X(Palette5) X(Palette6) X(Palette7) X(Palette8) X(Palette9) \
    X(Palette10) X(PaletteWC2) X(PaletteWC4) X(PaletteWC6) X(PaletteData2) X(PaletteData3) \
    X(PaletteQuestion) X(PaletteMultiFlag) X(PaletteData4)
enum class PALETTE_TYPE : int32_t
{
    PQ_PALETTE_TYPES(PQ_ENUM_VALUE)
};

#define PQ_INGAMEBOOSTERTYPES(X) X(Eraser) X(Rocket) X(ColorHint) X(WildCard) X(PirateFlag) X(ExtraContinue)
enum class INGAMEBOOSTERTYPE : int32_t
{
    PQ_INGAMEBOOSTERTYPES(PQ_ENUM_VALUE)
};

#define PQ_LOSECONDITIONS(X) X(Time) X(Errors) X(None)
enum class LOSECONDITION : int32_t
{
    PQ_LOSECONDITIONS(PQ_ENUM_VALUE)
};

#define PQ_STATS(X) X(Endurance) X(Intuition) X(Knowledge) X(Memory) X(MentalAgility)
enum class STATS : int32_t
{
    PQ_STATS(PQ_ENUM_VALUE)
};

#define PQ_SCREENRATIOS(X) X(none) X(ratio169) X(ratio34) X(ratio1610) X(iphoneX) X(ratio199)
enum class SCREENRATIO : int32_t
{
    PQ_SCREENRATIOS(PQ_ENUM_VALUE)
};

// The game's achievement identifiers, as the achievement table stores them; the mission entries
// are named after the missions' stage ids (the three Caribbean stages share Caribe).
#define PQ_ACHIEVEMENTSIDS(X) \
    X(AllStars) X(WorldFlags) X(ConoSur) X(Transiberian) X(Micronesia) X(Antartida) X(PanamaRiver) \
    X(DreamOfVerne) X(Caribe) X(RinRiver) X(GrandTrunkRoad) X(Himlaya) X(Mekong) X(ElCuernoAfrica) \
    X(Andes) X(GreenWich) X(Amazonia) X(Polinesia) X(CongoRiver) X(L7MElMarAdriatico) X(RutaSeda) \
    X(Bengala) X(Melanesia) X(NigerRiver) X(Indochina) X(L7MElMarArabia) X(Caucaso) \
    X(L7MElGolfoPersico) X(Livingstone) X(Baltico) X(Panamericana) X(ArabianDesert) X(L7MElMarCaspio) \
    X(Danubio) X(Darwin) X(Insulindia) X(L7MElMarNegro) X(TropicoCapricornio) X(RutaIncienso) \
    X(Magallanes) X(TropicoCancer) X(AfricanRift) X(SaharaDesert) X(CapeToCairo) X(L7MElMarRojo) \
    X(MarcoPolo) X(Ecuador) X(PaisesNoReconocidos) X(L7MElMarMediterraneo) X(CinturonFuegoPacifico) \
    X(TheBest)
enum class ACHIEVEMENTSID : int32_t
{
    PQ_ACHIEVEMENTSIDS(PQ_ENUM_VALUE)
};

template <>
struct EnumNames<FLAG_TYPE>
{
    static constexpr std::string_view names[] = {PQ_FLAG_TYPES(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<FLAG_CONTINENT>
{
    static constexpr std::string_view names[] = {PQ_FLAG_CONTINENTS(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<FLAG_DIFICULTY>
{
    static constexpr std::string_view names[] = {PQ_FLAG_DIFICULTIES(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<LEVELTYPE>
{
    static constexpr std::string_view names[] = {PQ_LEVELTYPES(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<PALETTE_TYPE>
{
    static constexpr std::string_view names[] = {PQ_PALETTE_TYPES(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<INGAMEBOOSTERTYPE>
{
    static constexpr std::string_view names[] = {PQ_INGAMEBOOSTERTYPES(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<LOSECONDITION>
{
    static constexpr std::string_view names[] = {PQ_LOSECONDITIONS(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<STATS>
{
    static constexpr std::string_view names[] = {PQ_STATS(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<SCREENRATIO>
{
    static constexpr std::string_view names[] = {PQ_SCREENRATIOS(PQ_ENUM_NAME)};
};
template <>
struct EnumNames<ACHIEVEMENTSID>
{
    static constexpr std::string_view names[] = {PQ_ACHIEVEMENTSIDS(PQ_ENUM_NAME)};
};
}
