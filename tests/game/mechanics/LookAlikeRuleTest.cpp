#include "game/data/LocalizationManager.h"
#include "game/data/LookAlikeFlags.h"
#include "game/mechanics/QuizDraw.h"
#include "game/online/ODynamicWichFlag.h"
#include "tests/game/mechanics/QuizTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pq
{
namespace
{
bool Has(const std::vector<FLAG_TYPE>& flags, FLAG_TYPE flag)
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool Has(const std::vector<FLAG_CONTINENT>& continents, FLAG_CONTINENT continent)
{
    return std::find(continents.begin(), continents.end(), continent) != continents.end();
}

// The quiz mechanics alone and the which-flag mechanic online take one rule from the device's
// look-alike list: no wrong answer looks like the flag shown or named, nor names its continent.
TEST(LookAlikeRule, NoWrongAnswerLooksLikeTheShownFlag)
{
    GameHarness harness;
    quiztest::QuizDriver quiz{harness};
    quiz.stage.Start("w1s5b");
    const LocalizationManager& localization = *LocalizationManager::Instance();
    const auto dataOf = [&](FLAG_TYPE flag) { return *localization.GetFlagData(flag); };

    // The shipped list: Monaco is Indonesia's picture in other proportions.
    EXPECT_FALSE(Has(QuizDraw::OtherFlags(FLAG_TYPE::Indonesia, {}, localization), FLAG_TYPE::Monaco));
    EXPECT_FALSE(Has(QuizDraw::WrongFlags(dataOf(FLAG_TYPE::Monaco), true, localization), FLAG_TYPE::Indonesia));
    EXPECT_FALSE(Has(QuizDraw::WrongFlags(dataOf(FLAG_TYPE::Monaco), false, localization), FLAG_TYPE::Indonesia));
    EXPECT_FALSE(Has(QuizDraw::WrongContinents(dataOf(FLAG_TYPE::Monaco), localization), FLAG_CONTINENT::Asia));
    EXPECT_FALSE(Has(QuizDraw::WrongContinents(dataOf(FLAG_TYPE::Indonesia), localization), FLAG_CONTINENT::Europe));
    EXPECT_TRUE(ODynamicWichFlag::LookAlike(FLAG_TYPE::Monaco, FLAG_TYPE::Indonesia));

    // Another list on the device: the rule follows it, and keeps no pair of its own.
    harness.GetDevice().Set<LookAlikeFlags>(std::make_unique<LookAlikeFlags>(
        LookAlikeFlags::FromText(R"({"pairs": [{"first": "Italy", "second": "Mexico"}]})")));
    EXPECT_FALSE(Has(QuizDraw::OtherFlags(FLAG_TYPE::Italy, {}, localization), FLAG_TYPE::Mexico));
    EXPECT_TRUE(Has(QuizDraw::OtherFlags(FLAG_TYPE::Chad, {}, localization), FLAG_TYPE::Romania));
    EXPECT_FALSE(Has(QuizDraw::WrongFlags(dataOf(FLAG_TYPE::Mexico), true, localization), FLAG_TYPE::Italy));
    EXPECT_FALSE(Has(QuizDraw::WrongContinents(dataOf(FLAG_TYPE::Italy), localization), FLAG_CONTINENT::America));
    EXPECT_TRUE(Has(QuizDraw::WrongContinents(dataOf(FLAG_TYPE::Romania), localization), FLAG_CONTINENT::Africa));
    EXPECT_TRUE(ODynamicWichFlag::LookAlike(FLAG_TYPE::Italy, FLAG_TYPE::Mexico));
    EXPECT_FALSE(ODynamicWichFlag::LookAlike(FLAG_TYPE::Chad, FLAG_TYPE::Romania));
}
}
}
