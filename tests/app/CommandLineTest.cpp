/*
 * Checks how CommandLine::Parse turns arguments and an environment into an action, options or an
 * error. The environment is passed in, so the expected folders do not depend on the machine
 * running the tests. One test covers the defaults, one the accepted options and one a table of
 * refusals.
 */
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
// With xdgDataHome empty, the data folder falls back to the one under home.
const CommandLineEnvironment environment{.xdgDataHome = "", .home = "/home/ana", .executableDir = "/opt/pq"};

ParsedCommandLine Parse(std::vector<std::string> args, const CommandLineEnvironment& env = environment)
{
    return CommandLine::Parse(args, env);
}
}

TEST(CommandLine, DefaultsComeFromTheEnvironmentAndTheProgramsFolder)
{
    const ParsedCommandLine plain = Parse({});
    ASSERT_EQ(plain.action, ParsedCommandLine::Action::Run);
    EXPECT_EQ(plain.options.dataDir, "/home/ana/.local/share/pennaquil");
    EXPECT_EQ(plain.options.assetsDir, "/opt/pq/assets");
    EXPECT_EQ(plain.options.scene, "Boot");
    EXPECT_FALSE(plain.options.seed);
    EXPECT_FALSE(plain.options.offscreen);

    // An absolute XDG folder replaces the whole "/home/ana/.local/share" part, and only the
    // program's own name is added.
    CommandLineEnvironment xdg = environment;
    xdg.xdgDataHome = "/data/xdg";
    EXPECT_EQ(Parse({}, xdg).options.dataDir, "/data/xdg/pennaquil");
    // A relative XDG_DATA_HOME is not to be used.
    xdg.xdgDataHome = "relative/dir";
    EXPECT_EQ(Parse({}, xdg).options.dataDir, "/home/ana/.local/share/pennaquil");
}

TEST(CommandLine, EveryOptionIsRead)
{
    // Mixes the two spellings, a value as the next argument and one after "=". The seed is 2^64 -
    // 1, the largest 64-bit value, which a parser going through a signed or floating type would
    // not return exactly.
    const ParsedCommandLine parsed = Parse({"--data-dir", "/tmp/d", "--assets=/tmp/a", "--seed", "18446744073709551615",
        "--scene", "HomeScene", "--screenshot", "shot.png", "--after", "2.5", "--script", "s.txt"});
    // Asserted, because after a failure the options below would say nothing; the message shows the
    // parser's reason.
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.dataDir, "/tmp/d");
    EXPECT_EQ(parsed.options.assetsDir, "/tmp/a");
    EXPECT_EQ(parsed.options.seed, 18446744073709551615ull);
    EXPECT_EQ(parsed.options.scene, "HomeScene");
    EXPECT_EQ(parsed.options.screenshot, "shot.png");
    EXPECT_DOUBLE_EQ(parsed.options.after, 2.5);
    EXPECT_EQ(parsed.options.script, "s.txt");
    // A screenshot is always taken offscreen.
    EXPECT_TRUE(parsed.options.offscreen);

    EXPECT_TRUE(Parse({"--script", "s.txt", "--offscreen"}).options.offscreen);
    // The stage goes to the game, which takes it once.
    ParsedCommandLine staged = Parse({"--scene", "StageScene", "--stage=w1s3"});
    EXPECT_EQ(staged.options.game.Take("stage"), "w1s3");
    // Take hands the value over and removes it, so the second call finds nothing.
    EXPECT_FALSE(staged.options.game.Take("stage"));
    // The bot stays asked for the whole run, in every scene it passes.
    EXPECT_TRUE(Parse({"--autoplay"}).options.game.values.contains("autoplay"));
    EXPECT_FALSE(Parse({}).options.game.values.contains("autoplay"));
    EXPECT_EQ(Parse({"--autoplay", "--autoplay-speed", "2.5"}).options.game.values.at("autoplay-speed"), "2.5");
    EXPECT_EQ(Parse({"--help"}).action, ParsedCommandLine::Action::Help);
    // --version decides the action even after another valid option.
    EXPECT_EQ(Parse({"--seed", "1", "--version"}).action, ParsedCommandLine::Action::Version);
}

TEST(CommandLine, BadInputIsRefusedWithAReason)
{
    // Several rows sit just past a limit: 18446744073709551616 is one above the largest 64-bit
    // seed, 0.2 is below the slowest speed of 0.25, and 86401 is one second over a day. nan has
    // rows of its own because every ordered comparison with it is false, so a check such as "below
    // the minimum" would let it through. The last two rows want control bytes shown as escapes, a
    // tab as \x09.
    const struct
    {
        std::vector<std::string> args;
        // Looked for anywhere in the message, so a row may give just the part that matters.
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--after", "1"}, "--after only goes with --screenshot"},
        {{"--screenshot", "a.png", "--after", "-1"}, "--after needs a number of seconds"},
        {{"--screenshot", "a.png", "--after", "nan"}, "--after needs a number of seconds"},
        {{"--scene="}, "--scene needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--stage"}, "--stage needs a value"},
        {{"--offscreen"}, "--offscreen needs --script or --screenshot"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--autoplay", "--autoplay-speed", "0.2"}, "--autoplay-speed needs a number from 0.25 to 4"},
        {{"--autoplay", "--autoplay-speed", "5"}, "--autoplay-speed needs a number from 0.25 to 4"},
        {{"--autoplay", "--autoplay-speed", "nan"}, "--autoplay-speed needs a number from 0.25 to 4"},
        {{"--autoplay-speed", "2"}, "--autoplay-speed only goes with --autoplay"},
        {{"--screenshot", "a.png", "--after", "86401"}, "--after needs a number of seconds from 0 to a day (86400)"},
        {{"--screenshot", "a.png", "--after", "1e308"}, "--after needs a number of seconds"},
        {{"--stage", "w1s3"}, "--stage only goes with --scene StageScene"},
        {{"--scene", "HomeScene", "--stage", "w1s3"}, "--stage only goes with --scene StageScene"},
        {{"--scene", "Home\x1b[2J"}, "argument \"Home\\x1B[2J\" holds a control byte"},
        {{"--bo\tgus"}, "argument \"--bo\\x09gus\" holds a control byte"},
    };
    for (const auto& c : cases)
    {
        const ParsedCommandLine parsed = Parse(c.args);
        EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Fail) << c.args.front();
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}
}
