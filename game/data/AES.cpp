/*
 * Encrypts text or bytes under a pass phrase to Base64, and turns such text back. Both directions
 * meet in RunCipher, which derives the key, sets up an OpenSSL context and runs it over the whole
 * input. Encrypt encodes what comes out; Decrypt decodes first, checks the length, runs the cipher
 * and then checks the text. No state stays between calls, and a failure is an empty optional plus
 * a reason where the caller passed an error string.
 */
#include "game/data/AES.h"

#include "game/data/Base64.h"
#include "game/data/Utf8.h"

#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace pq
{
namespace
{
constexpr size_t blockSize = 16;
constexpr size_t keyBytes = AES::KeyLength / 8;

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

void SetError(std::string* error, const char* what)
{
    if (error != nullptr)
    {
        *error = what;
    }
}

bool DeriveKey(std::string_view passPhrase, const AesKeys& keys, uint8_t (&key)[keyBytes])
{
    // The array reference fixes the key at 128 / 8 = 16 bytes, so the length given to OpenSSL
    // cannot disagree with the buffer.
    return PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()),
               reinterpret_cast<const unsigned char*>(keys.saltKey.data()), static_cast<int>(keys.saltKey.size()),
               AES::Iterations, EVP_sha1(), static_cast<int>(keyBytes), key)
        == 1;
}

// Runs the whole cipher in one go; false on any failure, padding included.
bool RunCipher(bool encrypt, std::span<const uint8_t> input, std::string_view passPhrase, const AesKeys& keys,
    std::vector<uint8_t>& output, std::string* error)
{
    // OpenSSL gets the vector as a bare pointer and reads 16 bytes from it, so a shorter string
    // would be read past its end.
    if (keys.viKey.size() != blockSize)
    {
        SetError(error, "the initialisation vector is not 16 bytes");
        return false;
    }
    uint8_t key[keyBytes];
    if (!DeriveKey(passPhrase, keys, key))
    {
        SetError(error, "key derivation failed");
        return false;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    const auto* iv = reinterpret_cast<const unsigned char*>(keys.viKey.data());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
    {
        SetError(error, "cipher set-up failed");
        return false;
    }
    // Padding can add up to one block: encrypting 16 bytes gives 32, as PKCS7 adds a full block to
    // an input that already fits.
    output.resize(input.size() + blockSize);
    int produced = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &produced, input.data(), static_cast<int>(input.size())) != 1)
    {
        SetError(error, "cipher failed");
        return false;
    }
    int finished = 0;
    // The last block is written behind what the update produced. When decrypting, the padding is
    // checked here; a wrong pass phrase can still pass by chance, which is why Decrypt also checks
    // for UTF-8.
    if (EVP_CipherFinal_ex(context.get(), output.data() + produced, &finished) != 1)
    {
        SetError(error, encrypt ? "cipher failed" : "bad padding (wrong pass phrase or damaged text)");
        return false;
    }
    output.resize(static_cast<size_t>(produced + finished));
    return true;
}
}

std::optional<std::string> AES::Encrypt(std::string_view text, std::string_view passPhrase, const AesKeys& keys,
    std::string* error)
{
    return Encrypt(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), passPhrase, keys, error);
}

std::optional<std::string> AES::Encrypt(std::span<const uint8_t> bytes, std::string_view passPhrase,
    const AesKeys& keys, std::string* error)
{
    std::vector<uint8_t> cipherText;
    if (!RunCipher(true, bytes, passPhrase, keys, cipherText, error))
    {
        return std::nullopt;
    }
    return Base64::Encode(cipherText);
}

std::optional<std::string> AES::Decrypt(std::string_view base64, std::string_view passPhrase, const AesKeys& keys,
    std::string* error)
{
    std::optional<std::vector<uint8_t>> cipherText = Base64::Decode(base64);
    if (!cipherText)
    {
        SetError(error, "not valid Base64");
        return std::nullopt;
    }
    // Padding makes even an empty plain text one block long, so empty cipher text cannot come from
    // Encrypt.
    if (cipherText->empty() || cipherText->size() % blockSize != 0)
    {
        SetError(error, "cipher text is not a whole number of blocks");
        return std::nullopt;
    }
    std::vector<uint8_t> plain;
    if (!RunCipher(false, *cipherText, passPhrase, keys, plain, error))
    {
        return std::nullopt;
    }
    std::string text(plain.begin(), plain.end());
    if (!Utf8::IsValid(text))
    {
        SetError(error, "plain text is not valid UTF-8");
        return std::nullopt;
    }
    // Only NULs at the end go; one inside the text stays.
    while (!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
    return text;
}
}
