/*
 * Checks the layers that turn save text into its stored form and back: AES in CBC mode, Base64
 * around it and the UTF-8 test on what comes out. The helpers run AES with the built-in
 * configuration, so the tests differ only in the text they pass. Known results pin the format in
 * both directions, and damaged input must give no text at all.
 */
#include "game/data/AES.h"
#include "game/data/Base64.h"
#include "game/data/SaveStoreConfig.h"
#include "game/data/Utf8.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
const SaveStoreConfig defaults;

std::optional<std::string> Encrypt(std::string_view text)
{
    return AES::Encrypt(text, defaults.passPhrase, defaults.Keys());
}

// The error is optional; a caller that passes none still learns of a failure from the empty
// result.
std::optional<std::string> Decrypt(std::string_view text, std::string* error = nullptr)
{
    return AES::Decrypt(text, defaults.passPhrase, defaults.Keys(), error);
}
}

// Computed with the system's openssl tools, independently of this code:
//   openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt pass:<pass phrase> -kdfopt salt:<salt>
//       -kdfopt iter:1000 PBKDF2
//   printf '%s' TEXT | openssl enc -aes-128-cbc -K <key> -iv <hex of the vector> -base64 -A
TEST(SaveCipher, MatchesVectorsOfAnIndependentTool)
{
    struct Vector
    {
        std::string plain;
        std::string cipher;
    };
    const Vector vectors[] = {
        {"", "OKzleYGRzsYVUVNdz6uGhg=="},
        {"0123456789abcdef", "2Rl0xQnq2yZcgKMzwEyASSnLRKe7SC4GdOtm3nYzCrk="},
        {R"({"coins":3,"gameShared":false})", "oUgv+0ylv6KsNB+yWQnZhhnzvSGUCMQTP+W75oV8SCE="},
        {"Ñandú 🇪🇸 región", "qDmQFZAOW9UXJESuSFSNMh6ZL4PqvXlhBymGSOigSCU="},
    };
    // Exact comparison works because pass phrase, salt and vector are all fixed by the defaults,
    // so a text has one encrypted form.
    for (const Vector& v : vectors)
    {
        EXPECT_EQ(Encrypt(v.plain), v.cipher) << v.plain;
        EXPECT_EQ(Decrypt(v.cipher), v.plain) << v.plain;
    }
    // The empty text is one padding block; sixteen bytes get a whole padding block more.
    EXPECT_EQ(Encrypt("")->size(), 24u);
    EXPECT_EQ(Base64::Decode(*Encrypt("0123456789abcdef"))->size(), 32u);
}

TEST(SaveCipher, TrailingNulsAreRemovedOnDecryption)
{
    // printf 'abc\0\0' | openssl enc ...
    EXPECT_EQ(Decrypt("aO+Tmy5T3+75zeHHtV366Q=="), "abc");
    // The explicit length 5 keeps the NULs in the string. Only the two at the end go; the one
    // between x and y is part of the text.
    EXPECT_EQ(Decrypt(*Encrypt(std::string("x\0y\0\0", 5))), std::string("x\0y", 3));
}

TEST(SaveCipher, AnotherPassPhraseNeverGivesTheText)
{
    // "hello" encrypted with the pass phrase "other pass".
    const std::string foreign = "iSHIxKLYpdKUSPYwnbD4cQ==";
    EXPECT_EQ(AES::Decrypt(foreign, "other pass", defaults.Keys()), "hello");
    const std::optional<std::string> wrong = Decrypt(foreign);
    // A wrong key usually breaks the padding, but can by chance leave it valid. The test therefore
    // asks only for a different result and not for a failure.
    EXPECT_NE(wrong, "hello");

    const std::string mine = *Encrypt(R"({"statsData":[]})");
    for (const char* pass : {"", "Qx7#vTp!2rWz*8nK", "Qx7#vTp!2rWz*8nKd "})
    {
        EXPECT_NE(AES::Decrypt(mine, pass, defaults.Keys()), R"({"statsData":[]})") << pass;
    }
}

TEST(SaveCipher, DamagedTextsFailWithoutPartialText)
{
    const std::string good = *Encrypt("some saved text that spans blocks");
    std::string flipped = good;
    // Changes one character of the last group, which damages the last cipher block, the one that
    // carries the padding.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    // 0xC3 opens a two-byte sequence and 0x28 cannot continue it. Encryption takes the bytes as
    // they are, so the refusal comes on decryption.
    const std::string invalidUtf8 = *Encrypt("\xC3\x28 broken");
    struct Case
    {
        const char* name;
        std::string text;
    };
    // "cut" drops a whole group and still reads as Base64, but 45 bytes are no multiple of 16.
    // "loose padding" leaves 63 characters, which is no multiple of four.
    const Case cases[] = {
        {"empty", ""},
        {"not Base64", "!!!!" + good.substr(4)},
        {"cut", good.substr(0, good.size() - 4)},
        {"loose padding", good.substr(0, good.size() - 1)},
        {"line break", good.substr(0, 8) + "\n" + good.substr(8)},
        {"trailing newline", good + "\n"},
        {"half a block", Base64::Encode(std::vector<uint8_t>(8, 1))},
        {"bad padding", flipped},
        {"invalid UTF-8", invalidUtf8},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(Decrypt(c.text, &error), std::nullopt) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(SaveCipher, UnusableKeysFailToEncrypt)
{
    std::string error;
    // CBC needs a vector of one block, 16 bytes, so "short" cannot be used.
    EXPECT_EQ(AES::Encrypt("x", defaults.passPhrase, AesKeys{defaults.saltKey, "short"}, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    // The cipher text is the valid one for the empty text, so only the empty vector can make this
    // fail.
    EXPECT_EQ(AES::Decrypt("OKzleYGRzsYVUVNdz6uGhg==", defaults.passPhrase, AesKeys{defaults.saltKey, ""}), std::nullopt);
}

TEST(Base64, EncodesAndDecodesStrictly)
{
    auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // One, two and three bytes at the end give two, one and no padding signs. The last entry
    // covers both "+" and "/".
    const std::pair<const char*, const char*> known[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="}};
    for (const auto& [plain, text] : known)
    {
        EXPECT_EQ(Base64::Encode(bytes(plain)), text);
        EXPECT_EQ(Base64::Decode(text), bytes(plain)) << text;
    }
    // "Zh==" and "Zm9=" have the right length but set bits that belong to no byte; "Zg==" and
    // "Zm8=" are the accepted forms. The dash and underscore come from the URL alphabet.
    for (const char* bad : {"Zg", "Zg=", "Zg===", "Z===", "====", "Zh==", "Zm9=", "Zm=v", "Zm9v=Zm9", "Zm9v\n",
             " Zm9v", "Zm-v", "Zm_v"})
    {
        EXPECT_EQ(Base64::Decode(bad), std::nullopt) << bad;
    }
}

TEST(Utf8, ValidityFollowsTheStandard)
{
    // The refused texts include a lone continuation byte, cut sequences, overlong forms (C0 AF, E0
    // 80 AF), a surrogate (ED A0 80) and a value above U+10FFFF (F4 90 80 80).
    const std::pair<std::string, bool> cases[] = {
        {"plain", true}, {"übrig 日本 🇪🇸", true}, {std::string("a\0b", 3), true},
        {"\x80", false}, {"\xC3", false}, {"\xC0\xAF", false}, {"\xE0\x80\xAF", false},
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xFF", false}, {"\xE6\x97", false},
    };
    for (const auto& [text, valid] : cases)
    {
        EXPECT_EQ(Utf8::IsValid(text), valid) << ::testing::PrintToString(text);
    }
}
}
