#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pq
{
// The salt and the initialisation vector of the save cipher, 16 bytes each. They are the same on
// every device, since each device must read back what it wrote.
struct AesKeys
{
    std::string saltKey;
    std::string viKey;
};

// The save cipher: AES-128 in CBC mode with PKCS7 padding, the key derived from the caller's pass
// phrase by PBKDF2-HMAC-SHA1 (1000 rounds, run anew on every call), output as Base64 text.
// Nothing here logs the pass phrase or the keys.
class AES
{
public:
    static constexpr int KeyLength = 128;
    static constexpr int Iterations = 1000;

    // None only when the keys are unusable (an initialisation vector that is not 16 bytes) or the
    // cipher library fails.
    static std::optional<std::string> Encrypt(std::string_view text, std::string_view passPhrase, const AesKeys& keys,
        std::string* error = nullptr);
    static std::optional<std::string> Encrypt(std::span<const uint8_t> bytes, std::string_view passPhrase,
        const AesKeys& keys, std::string* error = nullptr);
    // The plain text without its trailing NUL characters; none, with the reason, for text that is
    // not strict Base64, a length that is not a whole number of blocks, bad padding (a wrong pass
    // phrase or damage) or a plain text that is not valid UTF-8. No partial text is returned.
    static std::optional<std::string> Decrypt(std::string_view base64, std::string_view passPhrase, const AesKeys& keys,
        std::string* error = nullptr);
};
}
