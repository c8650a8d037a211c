/*
 * Checks the local device information: a stored identifier, configured values and the language
 * taken from locale names. Identifier tests build several instances on one file, since a value
 * that survives a new instance must have come from disk. Language tests first try the plain
 * name-to-language mapping, then the order in which environment variables are consulted. The
 * environment belongs to the whole process, so that last test changes it under a guard that
 * restores it.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Version.h"
#include "platform/device/LocalDeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace pq::platform
{
namespace
{
// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment
{
public:
    // Clears the variables as well as saving them, so a test starts from no locale at all,
    // whatever the machine running it has set.
    LocaleEnvironment()
    {
        for (const char* name : names)
        {
            const char* value = std::getenv(name);
            // The text is copied because the pointer from getenv may stop being valid once the
            // environment changes. An empty optional records "was not set", which differs from
            // "set to an empty string".
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    // Variables that were absent are removed again and not set to empty, so later tests in the
    // process see the environment as it was.
    ~LocaleEnvironment()
    {
        for (const auto& [name, value] : saved)
        {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }
    // The last argument lets a second call replace the earlier value. Only the variables in the
    // names list are put back afterwards, so a new one must be added there too.
    void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    static constexpr const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// The shape of a random (version 4) GUID in lower case: the third group starts with 4 and the
// fourth with 8, 9, a or b. Used with regex_match, it must cover the whole string.
const std::regex guidPattern("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
}

TEST(LocalDeviceInfo, TheIdentifierIsMadeOnceAndStaysTheSame)
{
    test::TempFolder data;
    std::string first;
    {
        LocalDeviceInfo device(data / "device.json", {});
        first = device.UniqueId();
        EXPECT_TRUE(std::regex_match(first, guidPattern)) << first;
    }
    // A second instance on the same file must return the stored identifier, while the empty folder
    // below must lead to a different one.
    EXPECT_EQ(LocalDeviceInfo(data / "device.json", {}).UniqueId(), first);

    test::TempFolder other;
    EXPECT_NE(LocalDeviceInfo(other / "device.json", {}).UniqueId(), first);
}

TEST(LocalDeviceInfo, AnUnreadableIdentifierFileIsReplacedByANewIdentifierThatThenStays)
{
    test::TempFolder data;
    // This is valid JSON with the expected key, so the identifier's own format has to be checked,
    // not just whether the file parses.
    test::WriteText(data / "device.json", R"({"deviceId":"not-a-guid"})");
    LogCapture log;
    log.Silence();
    const std::string replaced = LocalDeviceInfo(data / "device.json", {}).UniqueId();
    EXPECT_TRUE(std::regex_match(replaced, guidPattern));
    EXPECT_TRUE(log.Contains("holds no readable identifier"));
    // Reading again shows that the replacement was saved and is not made anew at each start.
    EXPECT_EQ(LocalDeviceInfo(data / "device.json", {}).UniqueId(), replaced);
}

TEST(LocalDeviceInfo, NameVersionAndScreen)
{
    LocalDeviceInfo named({}, DeviceConfig{"Pixel 7"});
    EXPECT_EQ(named.Name(), "Pixel 7");
    EXPECT_FALSE(LocalDeviceInfo({}, {}).Name().empty());
    EXPECT_EQ(named.AppVersion(), EngineVersion());
    EXPECT_EQ(named.Screen().width, 0);
    named.SetScreenSize({540, 960});
    EXPECT_EQ(named.Screen().width, 540);
    EXPECT_EQ(named.Screen().height, 960);
    named.SetKeepScreenOn(true);
    EXPECT_TRUE(named.KeepScreenOn());
}

TEST(SystemLanguage, FromLocaleNames)
{
    struct Case
    {
        const char* locale;
        SystemLanguage language;
    };
    // The names vary in territory, encoding and @ modifier, none of which may change the answer.
    // Both Norwegian forms, nb and nn, and the older "no" give one language; C and POSIX count as
    // English, while an empty or unlisted language gives Unknown.
    const Case cases[] = {
        {"en_US.UTF-8", SystemLanguage::English},
        {"es_ES.UTF-8", SystemLanguage::Spanish},
        {"es_MX", SystemLanguage::Spanish},
        {"fr_CA.utf8", SystemLanguage::French},
        {"de_DE@euro", SystemLanguage::German},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"it_IT", SystemLanguage::Italian},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"ko_KR.EUC-KR", SystemLanguage::Korean},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"ru_RU.UTF-8", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language);
    }
    // The numeric values are pinned, so reordering or inserting enumerators without keeping them
    // fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Spanish), 34);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Korean), 23);
}

TEST(SystemLanguage, LcAllWinsOverLcMessagesWhichWinsOverLang)
{
    LocaleEnvironment environment;
    EXPECT_EQ(LocalDeviceInfo::LanguageFromEnvironment(), SystemLanguage::Unknown);
    environment.Set("LANG", "it_IT.UTF-8");
    EXPECT_EQ(LocalDeviceInfo::LanguageFromEnvironment(), SystemLanguage::Italian);
    environment.Set("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(LocalDeviceInfo::LanguageFromEnvironment(), SystemLanguage::Japanese);
    environment.Set("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(LocalDeviceInfo::LanguageFromEnvironment(), SystemLanguage::French);
    // An empty LC_ALL counts as unset, so the choice falls back to LC_MESSAGES, still ja_JP, and
    // not to Unknown or to LANG.
    environment.Set("LC_ALL", "");
    EXPECT_EQ(LocalDeviceInfo::LanguageFromEnvironment(), SystemLanguage::Japanese);
    EXPECT_EQ(LocalDeviceInfo({}, {}).Language(), SystemLanguage::Japanese);
}
}
