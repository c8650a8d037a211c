/*
 * Checks that Script::Parse turns good text into a list of commands, and that bad text gives no
 * script but an error naming the file, the line and the problem. One test compares a long script
 * field by field; the others try faulty lines, values at the limits, stray bytes and, through
 * Script::Load, a file that cannot be read. Nothing is run here, so no device or scene is needed.
 */
#include "engine/app/Script.h"

#include <gtest/gtest.h>

namespace pq
{
TEST(Script, ReadsEveryCommandSkippingCommentsAndBlankLines)
{
    const char* text = "# start\n"
                       "wait 0.5\n"
                       "\n"
                       "wait-for HomeScene/PlayButton\n"
                       "wait-for \"Popup (Clone)\" 3   # quoted names keep spaces\n"
                       "tap PlayButton\n"
                       "touch 540 960.5\r\n"
                       "touch-node Flags/Region0\n"
                       "back\n"
                       "screenshot out/a.png\n"
                       "expect Done\n"
                       "expect-not Gone\n"
                       "drag 10 20 300 400\n"
                       "swipe 1 2 3 4 1.5\n"
                       "quit";
    std::string error;
    auto script = Script::Parse(text, "play.txt", error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->Commands();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].target, "HomeScene/PlayButton");
    EXPECT_DOUBLE_EQ(c[1].seconds, Script::defaultWaitLimit);
    // The quotes are gone, the space is kept, and the comment at the end of that line is not taken
    // as another argument.
    EXPECT_EQ(c[2].target, "Popup (Clone)");
    EXPECT_DOUBLE_EQ(c[2].seconds, 3);
    EXPECT_EQ(c[3].kind, ScriptCommand::Kind::Tap);
    // This line ends in \r\n, so the carriage return must not spoil the second number.
    EXPECT_EQ(c[4].point, (Vec2{540, 960.5f}));
    EXPECT_EQ(c[5].kind, ScriptCommand::Kind::TouchNode);
    EXPECT_EQ(c[6].kind, ScriptCommand::Kind::Back);
    EXPECT_EQ(c[7].target, "out/a.png");
    EXPECT_EQ(c[8].kind, ScriptCommand::Kind::Expect);
    EXPECT_EQ(c[9].kind, ScriptCommand::Kind::ExpectNot);
    EXPECT_EQ(c[9].target, "Gone");
    EXPECT_EQ(c[10].kind, ScriptCommand::Kind::Drag);
    EXPECT_EQ(c[10].point, (Vec2{10, 20}));
    EXPECT_EQ(c[10].endPoint, (Vec2{300, 400}));
    EXPECT_DOUBLE_EQ(c[10].seconds, Script::defaultDragSeconds);
    // swipe is another word for drag and gives the same kind; here its fifth number replaces the
    // default duration.
    EXPECT_EQ(c[11].kind, ScriptCommand::Kind::Drag);
    EXPECT_DOUBLE_EQ(c[11].seconds, 1.5);
    EXPECT_EQ(c[12].kind, ScriptCommand::Kind::Quit);
    EXPECT_EQ(c[12].line, 15);
}

TEST(Script, ABadLineNamesFileLineAndProblem)
{
    // Number parsers commonly accept nan and inf, hence the rows that refuse them. The literal
    // with \x01 is split because a hex escape would take the "a" of "ay" as one more digit. In the
    // last row only one byte order mark may be skipped, so the second becomes part of an unknown
    // command.
    const struct
    {
        const char* text;
        // Looked for as a part of the message, so a row may give only its beginning.
        const char* error;
    } cases[] = {
        {"wait 1\nclick Play", "s.txt:2: unknown command \"click\""},
        {"wait", "s.txt:1: expected \"wait SECONDS\""},
        {"wait soon", "s.txt:1: wait needs a number of seconds"},
        {"wait -1", "s.txt:1: wait needs a number of seconds"},
        {"wait-for A B", "s.txt:1: wait-for needs a limit"},
        {"tap", "s.txt:1: expected \"tap NAME\""},
        {"tap A B", "s.txt:1: expected \"tap NAME\""},
        {"touch 1", "s.txt:1: expected \"touch X Y\""},
        {"touch 1 y", "s.txt:1: touch needs two numbers"},
        {"back now", "s.txt:1: expected \"back\""},
        {"expect \"Open", "s.txt:1: unclosed quote"},
        {"drag 1 2 3", "s.txt:1: expected \"drag X1 Y1 X2 Y2 [SECONDS]\""},
        {"swipe 1 2 3 x", "s.txt:1: swipe needs four numbers"},
        {"drag 1 2 3 4 0", "s.txt:1: drag needs a duration in seconds"},
        {"expect-not", "s.txt:1: expected \"expect-not NAME\""},
        {"wait 86401", "s.txt:1: wait needs a number of seconds from 0 to a day (86400)"},
        {"wait 1e300", "s.txt:1: wait needs a number of seconds"},
        {"wait-for A 100000", "s.txt:1: wait-for needs a limit in seconds from 0 to a day"},
        {"drag 1 2 3 4 90000", "s.txt:1: drag needs a duration in seconds"},
        {"touch nan 5", "s.txt:1: touch needs two numbers"},
        {"touch inf 5", "s.txt:1: touch needs two numbers"},
        {"touch 5 1e30", "s.txt:1: touch point is far off the 1080x1920 canvas"},
        {"touch -5000 10", "s.txt:1: touch point is far off"},
        {"swipe 0 0 0 99999", "s.txt:1: swipe point is far off"},
        {"wait 1\ntap Pl\x01" "ay", "s.txt:2: control byte in \"tap Pl\\x01ay\""},
        {"\xEF\xBB\xBF\xEF\xBB\xBFwait 1", "s.txt:1: unknown command"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, "s.txt", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Script, ANulIsReportedEscapedNotCut)
{
    std::string error;
    // The length of 12 keeps the bytes after the NUL; built from the bare literal, the string
    // would end after "tap A".
    EXPECT_FALSE(Script::Parse(std::string("tap A\0B\nquit", 12), "s.txt", error));
    // Compared whole: the NUL is written out as \x00, the B after it is still there, and the next
    // line is not quoted.
    EXPECT_EQ(error, "s.txt:1: control byte in \"tap A\\x00B\"");
}

TEST(Script, AByteOrderMarkAtTheStartIsSkippedAndLimitsAreAccepted)
{
    std::string error;
    // The points lie one whole canvas of 1080x1920 beyond its edges: x from -1080 to 1080 + 1080 =
    // 2160, y from -1920 to 1920 + 1920 = 3840. A wait of 86400 is allowed, while 86401 is refused
    // in the table above.
    const auto script = Script::Parse("\xEF\xBB\xBFwait 86400\r\ntouch -1080 3840\ndrag 0 0 2160 -1920\t\nquit", "s.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Commands().size(), 4u);
    EXPECT_EQ(script->Commands()[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(script->Commands()[0].seconds, 86400);
}

TEST(Script, AMissingFileIsAnError)
{
    std::string error;
    EXPECT_FALSE(Script::Load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot read script /nonexistent/script.txt"), std::string::npos);
}
}
