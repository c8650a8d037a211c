/*
 * Reads JSON text into records declared with PQ_RECORD and writes them back, checking values,
 * exact output and error text. One large record holds a field of each supported shape, nested
 * records and lists included, so a single text exercises them together. Failures are expected as a
 * false or empty result with a message that leads to the bad value, and malformed text must not
 * throw.
 */
#include "engine/json/JsonRecord.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
enum class Mechanic
{
    Basic,
    Memory,
    Question
};

// Has no EnumCount of its own, unlike Mechanic, so that reading a value beyond its enumerators can
// be tested.
enum class Unbounded
{
    Zero
};

struct Round
{
    std::string flag;
    int tries = 0;
    PQ_RECORD(flag, tries)
};

struct StageRecord
{
    std::string id = "none";
    int stars = 0;
    bool ranked = false;
    float time = 1.5f;
    Mechanic mechanic = Mechanic::Basic;
    Color color;
    Vec2 anchor;
    uint8_t small = 0;
    uint64_t big = 0;
    std::vector<int> counts;
    std::vector<Round> rounds;
    Round last;
    PQ_RECORD(id, stars, ranked, time, mechanic, color, anchor, small, big, counts, rounds, last)
};
}
}

// Gives the reader the upper bound for Mechanic: 0 to 2 are accepted and 3 is refused. It has to
// grow with the enumeration, and it must be declared before the first code that reads a Mechanic,
// because a specialization may not follow its implicit use.
template <>
struct pq::json::EnumCount<pq::Mechanic>
{
    static constexpr int value = 3;
};

namespace pq
{
TEST(JsonRecord, RoundTripsByteForByteInDeclarationOrder)
{
    // The keys stand in the order of the PQ_RECORD list, since the output is compared with this
    // same text. Some values sit at their limits: 255 fills the uint8_t, and the uint64_t maximum
    // would lose digits if it passed through a double. The float 0.1 must come back as 0.1, not
    // with the extra digits of its double form.
    const std::string text =
        R"({"id":"w1s1","stars":3,"ranked":true,"time":0.1,"mechanic":2,"color":{"r":255,"g":0,"b":12,"a":128},)"
        R"("anchor":{"x":-1.25,"y":300.5},"small":255,"big":18446744073709551615,"counts":[1,2,3],)"
        R"("rounds":[{"flag":"Italy","tries":1},{"flag":"Japón","tries":0}],"last":{"flag":"","tries":2}})";
    StageRecord record;
    std::string error;
    ASSERT_TRUE(json::FromText(text, record, &error)) << error;
    EXPECT_EQ(record.mechanic, Mechanic::Question);
    EXPECT_EQ(record.color, (Color{255, 0, 12, 128}));
    EXPECT_EQ(record.big, UINT64_MAX);
    EXPECT_EQ(record.rounds[1].flag, "Japón");
    EXPECT_EQ(json::ToText(record), text);

    EXPECT_EQ(json::ToText(StageRecord{}),
        R"({"id":"none","stars":0,"ranked":false,"time":1.5,"mechanic":0,"color":{"r":255,"g":255,"b":255,"a":255},)"
        R"("anchor":{"x":0.0,"y":0.0},"small":0,"big":0,"counts":[],"rounds":[],"last":{"flag":"","tries":0}})");
}

TEST(JsonRecord, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored)
{
    const std::optional<StageRecord> record = json::Parse<StageRecord>(R"({"stars":2,"future":{"x":[1]},"Id":"w"})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->stars, 2);
    EXPECT_EQ(record->id, "none") << "keys are case-sensitive";
    EXPECT_EQ(record->time, 1.5f);
    EXPECT_EQ(record->color, Color::White());
}

TEST(JsonRecord, ValuesOutOfRangeOrOfTheWrongTypeAreReportedWithTheirKey)
{
    // Each message is searched for as a part of the error, so some rows give only its beginning.
    // The path grows from the outside in, as in "rounds: [0] tries:", with list positions counted
    // from 0. The number 4294967296 is two to the 32nd, which an int would silently turn into 0 if
    // it were narrowed without a check.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"mechanic":3})", "mechanic: enumeration value 3 out of range"},
        {R"({"mechanic":-1})", "mechanic: enumeration value -1 out of range"},
        {R"({"mechanic":1.0})", "mechanic: expected an integer"},
        {R"({"mechanic":"Memory"})", "mechanic: expected an integer"},
        {R"({"color":{"r":256}})", "color: r: colour channel must be an integer from 0 to 255"},
        {R"({"color":{"g":-1}})", "color: g: colour channel"},
        {R"({"color":{"b":0.5}})", "color: b: colour channel"},
        {R"({"color":"red"})", "color: expected a colour"},
        {R"({"small":256})", "small: integer 256 out of range"},
        {R"({"big":-1})", "big: integer -1 out of range"},
        {R"({"stars":4294967296})", "stars: integer 4294967296 out of range"},
        {R"({"stars":"3"})", "stars: expected an integer"},
        {R"({"ranked":1})", "ranked: expected a boolean"},
        {R"({"counts":[1,"2"]})", "counts: [1] expected an integer"},
        {R"({"rounds":[{"tries":true}]})", "rounds: [0] tries: expected an integer"},
        {R"({"anchor":{"x":"0"}})", "anchor: x: expected a number"},
        {R"([1,2])", "expected an object"},
    };
    for (const auto& [text, message] : cases)
    {
        StageRecord record;
        std::string error;
        EXPECT_FALSE(json::FromText(text, record, &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
    Unbounded value;
    EXPECT_TRUE(json::FromText("7", value)) << "an enumeration without a count takes any non-negative value";
}

TEST(JsonRecord, UnicodeEscapesDecodeAndTextIsWrittenAsUtf8)
{
    Round round;
    // The two escapes of a surrogate pair must join into one four-byte UTF-8 sequence; encoding
    // each half by itself would give invalid text.
    ASSERT_TRUE(json::FromText(R"({"flag":"Espa\u00f1a \ud83c\uddea\ud83c\uddf8"})", round));
    EXPECT_EQ(round.flag, "España \xF0\x9F\x87\xAA\xF0\x9F\x87\xB8");
    EXPECT_EQ(json::ToText(round), "{\"flag\":\"España \xF0\x9F\x87\xAA\xF0\x9F\x87\xB8\",\"tries\":0}");

    std::string error;
    EXPECT_FALSE(json::FromText(R"({"flag":"\ud83c"})", round, &error)) << "a lone surrogate is not text";
    EXPECT_EQ(error, "not valid JSON");

    // The byte C3 announces a two-byte character, but a space follows. Writing replaces that one
    // byte with the replacement character and keeps the space, so a damaged string can still be
    // saved.
    round.flag = "bad \xC3 byte";
    EXPECT_NO_THROW(json::ToText(round));
    EXPECT_EQ(json::ToText(round), "{\"flag\":\"bad \xEF\xBF\xBD byte\",\"tries\":0}");
}

TEST(JsonRecord, InvalidJsonIsReportedNeverThrown)
{
    for (const char* text : {"", "{", R"({"stars":})", "[1,2", "nul", "{\"id\":\"a\"} trailing", "\xFF\xFE"})
    {
        StageRecord record;
        std::string error;
        // Starts as true so that a call that throws before assigning cannot pass for a reported
        // failure.
        bool ok = true;
        EXPECT_NO_THROW(ok = json::FromText(text, record, &error)) << text;
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(error, "not valid JSON") << text;
        EXPECT_FALSE(json::Parse<StageRecord>(text));
    }
    const std::string deep(100000, '[');
    EXPECT_FALSE(json::Parse<StageRecord>(deep));
}
}
