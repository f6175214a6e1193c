// AES-128-CBC, HMAC-SHA256 and random bytes on OpenSSL 3's libcrypto.
#include "platform/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

#include "platform/base/Format.h"

namespace qb {
namespace {

// Wraps OpenSSL so that callers deal in byte strings and Result values. All four AES methods end
// in RunCipher, which checks sizes, runs init, update and final in that order and trims the
// output; AesEncrypt and AesDecrypt only add or split off the leading IV. AES failures come back
// as errors, while the MAC and RandomBytes assert. Nothing is kept between calls, and this deleter
// frees the cipher context on every return path.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The pointer lives only as long as the bytes behind the view and carries no length, so callers
// pass the size apart.
const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// OpenSSL gets bare pointers and reads as many bytes as the cipher calls for, so a short key or IV
// would be read past its end.
Result<void> CheckKeyAndIv(std::string_view key, std::string_view iv) {
    if (key.size() != Crypto::AesKeySize)
        return Error{Format("AES key must be {0} bytes, got {1}", Crypto::AesKeySize, key.size())};
    if (iv.size() != Crypto::AesBlockSize)
        return Error{Format("AES IV must be {0} bytes, got {1}", Crypto::AesBlockSize, iv.size())};
    return Success();
}

// One pass of EVP encryption or decryption with PKCS#7 padding.
Result<std::string> RunCipher(bool encrypt, std::string_view key, std::string_view iv, std::string_view input) {
    if (auto checked = CheckKeyAndIv(key, iv); !checked) return Error{checked.ErrorMessage()};
    // PKCS#7 always adds padding, so even an empty plain text encrypts to one block and no valid
    // ciphertext is empty.
    if (!encrypt && (input.empty() || input.size() % Crypto::AesBlockSize != 0))
        return Error{Format("AES ciphertext must be a non-empty multiple of {0} bytes, got {1}", Crypto::AesBlockSize,
                            input.size())};
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return Error{"AES: cannot allocate a cipher context"};
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1)
        return Error{"AES: cipher initialisation failed"};
    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 bytes in become 32 out.
    std::string out(input.size() + Crypto::AesBlockSize, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, Bytes(input), static_cast<int>(input.size())) != 1)
        return Error{"AES: cipher update failed"};
    int last = 0;
    // Final writes right after update's output: the padded last block when encrypting, the last
    // block without its padding when decrypting.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
        // OpenSSL queues errors per thread; one left here could be taken for the failure of a
        // later, unrelated call.
        ERR_clear_error();
        return Error{encrypt ? "AES: final block failed" : "AES: bad padding (wrong key or corrupt data)"};
    }
    // For 20 bytes encrypted, written and last are 16 each, so the 36-byte buffer shrinks to 32.
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace

Result<std::string> Crypto::AesEncrypt(std::string_view key, std::string_view plain) {
    // RunCipher checks the key again; testing it here refuses a bad one before random bytes are
    // drawn.
    if (key.size() != AesKeySize) return Error{Format("AES key must be {0} bytes, got {1}", AesKeySize, key.size())};
    std::string iv(AesBlockSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), static_cast<int>(iv.size())) != 1) {
        ERR_clear_error();
        return Error{"AES: the random source cannot give an IV"};
    }
    auto cipher = AesEncryptWithIv(key, iv, plain);
    if (!cipher) return cipher;
    // Decryption needs the IV, so it travels in front, where AesDecrypt splits it off.
    return iv + cipher.Value();
}

Result<std::string> Crypto::AesDecrypt(std::string_view key, std::string_view ivAndCipher) {
    if (key.size() != AesKeySize) return Error{Format("AES key must be {0} bytes, got {1}", AesKeySize, key.size())};
    // The minimum is 16 + 16 = 32 bytes, which also keeps both substr calls in range. Whole blocks
    // are checked later, in RunCipher.
    if (ivAndCipher.size() < 2 * AesBlockSize)
        return Error{Format("AES input too short: {0} bytes, need at least {1}", ivAndCipher.size(), 2 * AesBlockSize)};
    return AesDecryptWithIv(key, ivAndCipher.substr(0, AesBlockSize), ivAndCipher.substr(AesBlockSize));
}

Result<std::string> Crypto::AesEncryptWithIv(std::string_view key, std::string_view iv, std::string_view plain) {
    return RunCipher(true, key, iv, plain);
}

Result<std::string> Crypto::AesDecryptWithIv(std::string_view key, std::string_view iv, std::string_view cipher) {
    return RunCipher(false, key, iv, cipher);
}

std::string Crypto::HmacSha256(std::string_view key, std::string_view data) {
    std::string mac(HmacSha256Size, '\0');
    unsigned int length = 0;
    // An empty key still needs a valid pointer.
    static const unsigned char noKey = 0;
    const unsigned char* keyBytes = key.empty() ? &noKey : Bytes(key);
    // Unlike the ciphers, HMAC takes the key length explicitly, which is why no size check comes
    // first.
    unsigned char* result = HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), Bytes(data), data.size(),
                                 reinterpret_cast<unsigned char*>(mac.data()), &length);
    QB_ASSERT(result != nullptr && length == HmacSha256Size, "HMAC-SHA256 failed inside OpenSSL");
    return mac;
}

std::string Crypto::RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count == 0) return bytes;
    int ok = RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count));
    QB_ASSERT(ok == 1, "the cryptographic random source failed");
    return bytes;
}

std::string Crypto::NewGuid() {
    std::string raw = RandomBytes(16);
    // The masks fix the high bits and leave the rest random: 0xAB here becomes 0x4B, and 0xFF at
    // index 8 becomes 0xBF. That leaves 122 random bits of 128.
    raw[6] = static_cast<char>((raw[6] & 0x0F) | 0x40);  // version 4
    raw[8] = static_cast<char>((raw[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes make groups of 8, 4, 4, 4 and 12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        // A plain char may be negative, and shifting it would then give a negative index into hex.
        auto b = static_cast<unsigned char>(raw[i]);
        text.push_back(hex[b >> 4]);
        text.push_back(hex[b & 0x0F]);
    }
    return text;
}

}  // namespace qb
