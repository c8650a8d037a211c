/*
 * Checks the depth limit placed in front of the JSON reader, first on the text parser alone and
 * then through record reading. Generated texts lie on both sides of the limit, and brackets inside
 * strings must not count towards it. A refusal has to come with a reason.
 */
#include "engine/json/JsonRecord.h"
#include "engine/json/OutsideText.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
// With square brackets this is valid JSON at any depth from 1 up, so only the depth limit can
// refuse it. Curly ones nested this way would be invalid, as an object needs keys.
std::string Nested(int depth, char open = '[', char close = ']')
{
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}
}

TEST(OutsideText, RefusesDeepNestingBeforeBuildingATree)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"at the limit", Nested(json::MaxOutsideDepth), true},
        {"one past the limit", Nested(json::MaxOutsideDepth + 1), false},
        // Deep enough to exhaust the stack of a recursive reader.
        {"a hundred thousand arrays", Nested(100000), false},
        {"a hundred thousand objects, never closed", std::string(100000, '{'), false},
        {"mixed", std::string(40, '[') + std::string(40, '{'), false},
        {"brackets inside a string do not count", "{\"k\":\"" + std::string(1000, '[') + "\"}", true},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"broken text", "{\"k\":", false},
    };
    for (const Case& c : cases)
    {
        std::string problem;
        // The problem string is new for each case, because its being empty is itself checked as
        // the sign of success. The mixed row has 40 arrays and 40 objects, 80 levels in all, so
        // one count must serve both kinds.
        EXPECT_EQ(json::ParseOutsideText(c.text, &problem).has_value(), c.accepted) << c.name;
        EXPECT_EQ(problem.empty(), c.accepted) << c.name << ": " << problem;
    }
    std::string problem;
    json::ParseOutsideText(Nested(100000), &problem);
    EXPECT_EQ(problem, "nested deeper than 64 levels");
}

TEST(OutsideText, RecordReadingGoesThroughTheDepthCheck)
{
    std::vector<std::vector<int>> lists;
    std::string problem;
    EXPECT_TRUE(json::FromText("[[1],[2,3]]", lists, &problem));
    // The lists are only two levels deep, so the depth message shows that the limit is applied
    // before the values are matched to the type.
    EXPECT_FALSE(json::FromText(Nested(5000), lists, &problem));
    EXPECT_EQ(problem, "nested deeper than 64 levels");
}
}
