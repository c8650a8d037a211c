// Content checks of the shipped language files assets/Languages/translations_<id>.json: every
// text key of the game in each of the nine languages, in the shape the localisation reads,
// consistent across languages, in step with the source table, and drawable with its font.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The text keys by number, as the game names them.
constexpr std::array<std::string_view, 176> kKeyNames = {
    /*   0 */ "worldTour", "localMultiplayer", "customChallenge", "onlineMultiplayer", "LostColor",
    /*   5 */ "Memory", "ContinentOf", "CountryOf", "CapitalOf", "OneByOne", "WichColorIncorrect",
    /*  11 */ "ComboPoints", "ComboPoints2", "MultiFlags", "WichCorrect", "WichFlag", "OneByFull",
    /*  17 */ "ligaCobre", "ligaBronce", "ligaPlata", "ligaOro", "ligaPlatino", "tut1Step1",
    /*  23 */ "tut1Step2", "tut1Step3", "tut1Step4", "tut1Step5", "tut2Step1", "tut2Step2",
    /*  29 */ "tut3Step1", "tut3Step2", "tut4Step1", "tut5Step1", "tut6Step1", "tut6Step2",
    /*  35 */ "tut7Step1", "tut8Step1", "tut9Step1", "tut10Step1", "tut11Step1", "tut12Step1",
    /*  41 */ "tut12Step2", "tut12Step3", "tut12Step4", "tut12Step5", "tut13Step1", "tut14Step1",
    /*  47 */ "tut15Step1", "tut16Step1", "tut17Step1", "popupComplete", "popupFailed",
    /*  52 */ "popupPause", "ConoSur", "Transiberian", "Micronesia", "Antartida", "PanamaRiver",
    /*  58 */ "DreamOfVerne", "Caribe1", "RinRiver", "GrandTrunkRoad", "Himalaya", "Mekong",
    /*  64 */ "ElCuernoAfrica", "Andes", "GreenWich", "Amazonia", "Polinesia", "CongoRiver",
    /*  70 */ "L7MElMarAdriatico", "RutaSeda", "Bengala", "Melanesia", "NigerRiver", "Indochina",
    /*  76 */ "L7MElMarArabia", "Caucaso", "L7MElGolfoPersico", "Livingstone", "Baltico",
    /*  81 */ "Panamericana", "ArabianDesert", "L7MElMarCaspio", "Danubio", "Darwin", "Insulindia",
    /*  87 */ "L7MElMarNegro", "Caribe2", "TropicoCapricornio", "RutaIncienso", "Magallanes",
    /*  92 */ "Caribe3", "TropicoCancer", "AfricanRift", "SaharaDesert", "CapeToCairo",
    /*  97 */ "L7MElMarRojo", "MarcoPolo", "Ecuador", "PaisesNoReconocidos", "L7MElMarMediterraneo",
    /* 102 */ "CinturonFuegoPacifico", "missionsComplete", "tut18Step1", "popupSettings",
    /* 106 */ "boosterPopup", "alertBooster1", "alertBooster2", "random", "lifes", "challenge",
    /* 112 */ "player", "result", "finalResult", "reachLevel", "randomAvatar1", "randomAvatar2",
    /* 118 */ "numberOfChallenges", "avatarEditor", "avatarChangePopup", "changeAvatarAlert1",
    /* 122 */ "changeAvatarAlert2", "avatarEditorHelp1", "avatarEditorHelp2", "Question", "time",
    /* 127 */ "waitingOtherPlayers", "stats", "knowledge", "resistence", "mentalAgility",
    /* 132 */ "intuition", "connecting", "matching", "onlineResultPopup", "unused136", "unused137",
    /* 138 */ "unused138", "unused139", "unused140", "ratePopup", "victory", "defeat", "draw",
    /* 145 */ "left", "flags", "disconnectAlert", "lockedFlagAlert", "newRecord", "score",
    /* 151 */ "lifesContinue", "timeContinue", "notification1", "boosterMultiLocal",
    /* 155 */ "boosterMultiLocal1", "America", "Africa", "Asia", "Europe", "Oceania", "AvatarShop1",
    /* 162 */ "AvatarShop2", "AvatarShop3", "shareAlert1", "shareAlert2", "flagRewardAlert",
    /* 167 */ "EuropeanUnion28", "Free", "facebookAlert1", "facebookAlert2", "avatarPopup",
    /* 172 */ "infoPopup", "sharePopup", "colorPointsPopup", "colorPointsInfo",
};

// The ids serve three purposes: the suffix of the file name, the member name looked up in each
// entry of the source table, and the choice of font. "EN" is also the language the others are
// compared with for placeholders and numbers.
constexpr std::array<std::string_view, 9> kLanguages = {"EN", "ES", "FR", "DE", "NO", "PT", "IT", "JP", "KO"};

// No screen shows these positions; they only keep the numbering of the files aligned.
bool MayBeEmpty(int key)
{
    // These numbers are the entries unused136 to unused140 of kKeyNames, so the range must follow
    // if the table is renumbered. The exemption covers empty text alone: LoadLanguage still
    // reports one of these keys when it is missing, repeated or padded with blanks.
    return key >= 136 && key <= 140;
}

std::string FileName(std::string_view language)
{
    // The view is copied into a std::string first because operator+ cannot join a literal and a
    // string_view.
    return "translations_" + std::string(language) + ".json";
}

// Labels a problem with file, number and name, so key 5 of the Spanish file reads
// "translations_ES.json key 5 (Memory)".
std::string Where(std::string_view language, int key)
{
    std::string where = FileName(language) + " key " + std::to_string(key);
    // A number outside the table gets a label without a name instead of an index past the end of
    // the array.
    if (key >= 0 && key < static_cast<int>(kKeyNames.size()))
    {
        where += " (" + std::string(kKeyNames[key]) + ")";
    }
    return where;
}

// The line break goes before each line, the first included, so the list starts below the
// "problem(s):" heading that the tests print. An empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
    {
        joined += "\n  " + line;
    }
    return joined;
}

// Gives nullopt when the file cannot be opened; an empty file gives an empty string, which callers
// then see fail as JSON.
std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on disk, so the offsets DecodeUtf8 reports are
    // offsets in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    std::ostringstream text;
    // Copies the whole stream buffer, blanks and line breaks included, which formatted reading
    // with >> would skip.
    text << in.rdbuf();
    return text.str();
}

// Decodes UTF-8 strictly (no overlong forms, no surrogates, nothing above U+10FFFF);
// on failure reports the byte offset of the first bad sequence.
std::optional<std::u32string> DecodeUtf8(std::string_view text, size_t* badOffset = nullptr)
{
    std::u32string decoded;
    size_t i = 0;
    // At the top of the loop i stands on the lead byte of a sequence; the loop ends when the text
    // is used up, so an empty text decodes to an empty string and not to a failure.
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Stays 0 when the lead byte fits none of the patterns below, that is for a stray
        // continuation byte (0x80 to 0xBF) or 0xF8 and above, and a length of 0 makes the sequence
        // invalid.
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
        {
            length = 1;
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
            // The smallest code that needs this many bytes. The bytes C0 80 would decode to 0,
            // which is below 0x80, and are rejected as overlong.
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        // The end is checked before the following bytes are read, so a sequence cut off by the end
        // of the text fails without indexing past it.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each following byte adds six bits. For E2 82 AC the code goes from 0x2 to 0x82 to
            // 0x20AC, the euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        // The range tests need the complete code, so they come after the loop. F4 90 80 80 is well
        // formed byte by byte but gives 0x110000 and fails here.
        valid = valid && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid)
        {
            // The offset is that of the lead byte, even when a later byte of the sequence is the
            // bad one.
            if (badOffset != nullptr)
            {
                *badOffset = i;
            }
            return std::nullopt;
        }
        decoded.push_back(code);
        i += length;
    }
    return decoded;
}

// Looks at single bytes, which works on UTF-8 because the bytes of a multi-byte character are all
// 0x80 or above and cannot be mistaken for one of these four blanks.
bool HasBlankEnds(const std::string& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // The test for empty comes first because front() and back() are undefined on an empty string.
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

// What one file yielded. A file that cannot be read or parsed has no texts and one or two
// problems; the other tests look keys up with find and pass over what is absent, so the same fault
// is not reported again for each key.
struct LanguageFile
{
    // Holds the first text found for a key, including texts that are also listed as empty or
    // padded, so the comparisons between languages still see them.
    std::map<int, std::string> texts;
    std::vector<std::string> problems;
};

// Reads one language file and lists everything that keeps the localisation from reading all
// 176 texts from it: bad bytes, bad JSON, a shape other than {"items":[{"localizedKey","value"}]},
// keys out of range, repeated or missing, and texts that are empty or padded with blanks.
LanguageFile LoadLanguage(std::string_view language)
{
    LanguageFile file;
    const std::string name = FileName(language);
    // The folder is joined to the macro by literal concatenation, so PENNAQUIL_SOURCE_DIR has to
    // be defined as a string literal.
    const std::optional<std::string> raw =
        ReadFile(std::filesystem::path(PENNAQUIL_SOURCE_DIR "/assets/Languages") / name);
    if (!raw)
    {
        file.problems.push_back(name + ": cannot be read");
        // Returning here, and at the other early returns, avoids burying the real cause under 176
        // "missing" lines.
        return file;
    }
    size_t badOffset = 0;
    // The decoded text is dropped; what counts is whether decoding succeeds and where it stopped.
    // Doing this before parsing gives a byte offset for bad bytes, where the parse below would
    // just report bad JSON.
    if (!DecodeUtf8(*raw, &badOffset))
    {
        file.problems.push_back(name + ": not valid UTF-8 at byte " + std::to_string(badOffset));
        return file;
    }
    // The mark is valid UTF-8 and the JSON parser skips it, so it passes the other checks and has
    // to be looked for by itself. Loading goes on afterwards.
    if (raw->starts_with("\xEF\xBB\xBF"))
    {
        file.problems.push_back(name + ": starts with a byte order mark");
    }
    // With false as the last argument malformed JSON gives a discarded value instead of an
    // exception.
    const nlohmann::json root = nlohmann::json::parse(*raw, nullptr, false);
    if (root.is_discarded())
    {
        file.problems.push_back(name + ": not valid JSON");
        return file;
    }
    // contains must come before root["items"], because operator[] on a const object is undefined
    // for an absent key. An empty array passes here and shows up below as 176 missing keys.
    if (!root.is_object() || root.size() != 1 || !root.contains("items") || !root["items"].is_array())
    {
        file.problems.push_back(name + ": the root must be an object holding only the array \"items\"");
        return file;
    }
    const nlohmann::json& items = root["items"];
    for (size_t index = 0; index < items.size(); ++index)
    {
        const nlohmann::json& item = items[index];
        const std::string at = name + " item " + std::to_string(index);
        // Two members that include both names leave no room for a third, so an extra member is
        // reported as well.
        if (!item.is_object() || item.size() != 2 || !item.contains("localizedKey") || !item.contains("value"))
        {
            file.problems.push_back(at + ": must hold exactly \"localizedKey\" and \"value\"");
            continue;
        }
        // Both "5" as a text and 5.0 are refused as keys.
        if (!item["localizedKey"].is_number_integer() || !item["value"].is_string())
        {
            file.problems.push_back(at + ": \"localizedKey\" must be an integer and \"value\" a text");
            continue;
        }
        // Read as long long so that a number too big for int is caught by the range check.
        // Narrowed first, 4294967296 would become key 0.
        const auto key = item["localizedKey"].get<long long>();
        if (key < 0 || key >= static_cast<long long>(kKeyNames.size()))
        {
            file.problems.push_back(at + ": unknown key " + std::to_string(key));
            continue;
        }
        const int k = static_cast<int>(key);
        const std::string value = item["value"].get<std::string>();
        // emplace leaves an existing entry alone, so the first text of a repeated key is kept and
        // the later one is reported without further checks.
        if (!file.texts.emplace(k, value).second)
        {
            file.problems.push_back(Where(language, k) + ": repeated (item " + std::to_string(index) + ")");
            continue;
        }
        if (value.empty() && !MayBeEmpty(k))
        {
            file.problems.push_back(Where(language, k) + ": empty text");
        }
        if (HasBlankEnds(value))
        {
            file.problems.push_back(Where(language, k) + ": blanks at the ends of \"" + value + "\"");
        }
    }
    // Runs after all items are read, so their order in the file does not matter. A key whose item
    // was skipped above for a wrong shape is listed here too.
    for (int k = 0; k < static_cast<int>(kKeyNames.size()); ++k)
    {
        if (!file.texts.contains(k))
        {
            file.problems.push_back(Where(language, k) + ": missing");
        }
    }
    return file;
}

// Parts of a text that the game or the reader relies on being the same in every language: format
// placeholders, and numbers (the continue offer promises 2 lives or 40 seconds, the share reward
// 4 coins, whatever the language).
std::vector<std::string> FixedParts(const std::string& text)
{
    // The alternatives are tried from left to right, so "{0}" is taken whole and its 0 is not
    // counted as a number. The text "{0}: 2 of %d" gives "{0}", "2" and "%d". Being static, the
    // pattern is compiled once for all calls.
    static const std::regex pattern(R"(\{[^{}]*\}|%[-+ #0]*[0-9]*(\.[0-9]+)?[a-zA-Z]|[0-9]+)");
    std::vector<std::string> parts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    {
        parts.push_back(it->str());
    }
    // Sorting lets a translation put the parts in another order. Repeats are kept, so a
    // placeholder used twice in one language and once in another still counts as a difference.
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The parts 2 and 40 come out as "[2 40]", and a text without fixed parts as "[]".
std::string Describe(const std::vector<std::string>& parts)
{
    std::string described = "[";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        described += (i ? " " : "") + parts[i];
    }
    return described + "]";
}

// Reads the nine language files once for the suite; each test reports every offending entry
// by file and key rather than stopping at the first.
class TranslationsContentTest : public testing::Test
{
protected:
    // googletest calls this once before the first test of the suite. Each language gets an entry
    // even when its file fails to load, which is what lets File use at() without throwing.
    static void SetUpTestSuite()
    {
        for (std::string_view language : kLanguages)
        {
            files.emplace(std::string(language), LoadLanguage(language));
        }
    }

    // Emptying the map matters when the suite is repeated in one process: emplace would otherwise
    // keep the old entries instead of the newly read ones.
    static void TearDownTestSuite()
    {
        files.clear();
    }

    // The reference points into the shared map and is valid until TearDownTestSuite clears it.
    static const LanguageFile& File(std::string_view language)
    {
        return files.at(std::string(language));
    }

    // Static because googletest builds a new fixture object for each test, while the loaded files
    // are to be shared.
    static inline std::map<std::string, LanguageFile> files;
};

TEST_F(TranslationsContentTest, EveryLanguageFileHoldsEveryKeyOnceInTheShapeTheGameReads)
{
    std::vector<std::string> problems;
    for (std::string_view language : kLanguages)
    {
        const LanguageFile& file = File(language);
        // The problems were collected while loading; this test puts them together in the order of
        // kLanguages and does no checking of its own.
        problems.insert(problems.end(), file.problems.begin(), file.problems.end());
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << Join(problems);
}

TEST_F(TranslationsContentTest, PlaceholdersAndNumbersAreTheSameInEveryLanguage)
{
    std::vector<std::string> problems;
    // English is the reference, so a key absent from the English file is not compared here; the
    // first test reports it.
    const LanguageFile& english = File("EN");
    for (const auto& [key, text] : english.texts)
    {
        const std::vector<std::string> expected = FixedParts(text);
        for (std::string_view language : kLanguages)
        {
            const auto found = File(language).texts.find(key);
            // English need not be compared with itself, and a key missing from another language is
            // already reported by the first test.
            if (language == "EN" || found == File(language).texts.end())
            {
                continue;
            }
            const std::vector<std::string> parts = FixedParts(found->second);
            if (parts != expected)
            {
                problems.push_back(Where(language, key) + ": has " + Describe(parts) + ", English has " +
                                   Describe(expected) + " in \"" + found->second + "\"");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << Join(problems);
}

// Japanese and Korean screens draw with the language's special font, the others with the
// default font; a character the font lacks would show as an empty box.
TEST_F(TranslationsContentTest, EveryCharacterHasAGlyphInTheFontOfItsLanguage)
{
    // Fatal, because without SDL_ttf no font can be opened and each language would fail for the
    // same reason.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::vector<std::string> problems;
    for (std::string_view language : kLanguages)
    {
        const std::string fontName =
            language == "JP" || language == "KO" ? std::string(language) + ".ttf" : std::string("Default.ttf");
        const std::string fontPath = std::string(PENNAQUIL_BUILD_ASSETS "/Fonts/") + fontName;
        // The size has no bearing on the result, since whether a glyph exists does not depend on
        // it.
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 24);
        if (font == nullptr)
        {
            problems.push_back(FileName(language) + ": font " + fontPath + " cannot be opened: " + TTF_GetError());
            // Goes on to the next language, so one unusable font does not hide the missing glyphs
            // of the others.
            continue;
        }
        for (const auto& [key, text] : File(language).texts)
        {
            const std::optional<std::u32string> decoded = DecodeUtf8(text);
            // A text that does not decode contributes no characters.
            for (char32_t c : decoded.value_or(U""))
            {
                // The variant with the suffix 32 takes a full code point, so characters above
                // U+FFFF are looked up too.
                if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0)
                {
                    std::ostringstream hex;
                    // The cast makes the code print as a number; streaming a char32_t to a narrow
                    // stream is deleted in C++20.
                    hex << std::hex << std::uppercase << static_cast<unsigned>(c);
                    problems.push_back(Where(language, key) + ": " + fontName + " has no glyph for U+" + hex.str() +
                                       " in \"" + text + "\"");
                }
            }
        }
        // Each font is closed before TTF_Quit, which must not run while fonts are still open.
        TTF_CloseFont(font);
    }
    TTF_Quit();
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << Join(problems);
}

// The language files are generated from assets-src/texts/texts.json (tools/texts/generate.mjs);
// a hand edit of a generated file, or an edit of the table without regenerating, shows here.
TEST_F(TranslationsContentTest, LanguageFilesMatchTheSourceTable)
{
    const std::optional<std::string> raw = ReadFile(PENNAQUIL_SOURCE_DIR "/assets-src/texts/texts.json");
    // Fatal, since the next line dereferences the optional.
    ASSERT_TRUE(raw.has_value()) << "assets-src/texts/texts.json cannot be read";
    const nlohmann::json table = nlohmann::json::parse(*raw, nullptr, false);
    ASSERT_FALSE(table.is_discarded()) << "assets-src/texts/texts.json is not valid JSON";
    // contains gives false for a root that is not an object, so the lookup after it runs just when
    // the member exists.
    ASSERT_TRUE(table.contains("texts") && table["texts"].is_array()) << "the table has no \"texts\" array";

    std::vector<std::string> problems;
    const nlohmann::json& texts = table["texts"];
    // A wrong count is noted without ending the test; the loop below then compares the positions
    // that both lists have.
    if (texts.size() != kKeyNames.size())
    {
        problems.push_back("the table has " + std::to_string(texts.size()) + " texts, the game " +
                           std::to_string(kKeyNames.size()) + " keys");
    }
    for (size_t index = 0; index < std::min(texts.size(), kKeyNames.size()); ++index)
    {
        const nlohmann::json& entry = texts[index];
        const int key = static_cast<int>(index);
        const std::string name = entry.value("key", "");
        // Position, id and name must agree: entry 5 needs id 5 and key "Memory". An absent name
        // reads as empty and an absent id as -1, which match no entry.
        if (name != kKeyNames[index] || entry.value("id", -1) != key)
        {
            problems.push_back("table entry " + std::to_string(index) + " is \"" + name + "\" (id " +
                               std::to_string(entry.value("id", -1)) + "), the game's key " +
                               std::to_string(index) + " is \"" + std::string(kKeyNames[index]) + "\"");
            // The texts of a misplaced entry belong to another key, and comparing them would add
            // up to nine misleading lines.
            continue;
        }
        for (std::string_view language : kLanguages)
        {
            // A language absent from the entry reads as "(none)", so it is reported as a
            // difference from the file's text.
            const std::string expected = entry.value(std::string(language), std::string("(none)"));
            const auto found = File(language).texts.find(key);
            if (found != File(language).texts.end() && found->second != expected)
            {
                problems.push_back(Where(language, key) + ": \"" + found->second + "\", the table has \"" +
                                   expected + "\"");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s), run node tools/texts/generate.mjs:"
                                  << Join(problems);
}

} // namespace
