// Cryptography for the services SDK: AES-128-CBC with PKCS#7, HMAC-SHA256, random bytes and GUIDs.
//
// Byte strings are passed as std::string / std::string_view (any byte value, not only text).
//
//   Crypto::AesEncrypt(key, plain)        16-byte random IV followed by the ciphertext, as one byte string;
//                                         a fresh IV is drawn at every call, so equal inputs never match
//   Crypto::AesDecrypt(key, ivAndCipher)  the plain bytes; expects the layout AesEncrypt writes
//   Crypto::AesEncryptWithIv(key, iv, p)  ciphertext only, under a given 16-byte IV (known-answer checks)
//   Crypto::AesDecryptWithIv(key, iv, c)  plain bytes of a ciphertext without its IV
//   Crypto::HmacSha256(key, data)         the 32-byte MAC (any key length)
//   Crypto::RandomBytes(n)                n bytes from the system's cryptographic source
//   Crypto::NewGuid()                     a random (version 4) GUID: 36 lowercase characters with hyphens
//
// The AES key must be exactly 16 bytes; it is checked before use and any other length is refused with an
// error, never padded or cut. Errors come back as qb::Result with a message for the log: wrong key or IV
// length, input too short or not a whole number of blocks, bad padding (also what a wrong key usually gives),
// an unavailable random source. No error message contains key material.
// Stateless and safe on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace qb {

class Crypto {
public:
    static constexpr std::size_t AesKeySize = 16;
    static constexpr std::size_t AesBlockSize = 16;  // also the IV's size
    static constexpr std::size_t HmacSha256Size = 32;

    // IV (16 bytes) + AES-128-CBC/PKCS#7 ciphertext of `plain`. Fails on a key that is not 16 bytes.
    static Result<std::string> AesEncrypt(std::string_view key, std::string_view plain);
    // Splits the first 16 bytes off as the IV and decrypts the rest. Fails on a bad key length, an input
    // shorter than IV + one block or not a whole number of blocks, and on bad padding.
    static Result<std::string> AesDecrypt(std::string_view key, std::string_view ivAndCipher);

    // The same cipher with the IV passed apart (it is not part of the output or the input).
    static Result<std::string> AesEncryptWithIv(std::string_view key, std::string_view iv, std::string_view plain);
    static Result<std::string> AesDecryptWithIv(std::string_view key, std::string_view iv, std::string_view cipher);

    // HMAC-SHA256 of `data` keyed with `key`: 32 raw bytes.
    static std::string HmacSha256(std::string_view key, std::string_view data);

    // `count` bytes from the cryptographic source. A source that cannot deliver is fatal (asserted): there is
    // no weaker fallback.
    static std::string RandomBytes(std::size_t count);

    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lowercase hexadecimal, y one of 8, 9, a, b.
    static std::string NewGuid();
};

}  // namespace qb
