// AES-128-CBC against fixtures made with the openssl command line, plus HMAC, random bytes and GUIDs.
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/crypto/Base64.h"

namespace qb {
namespace {

// Checks AES-128-CBC, HMAC-SHA256, random bytes and GUIDs against fixed answers where the output
// is determined, and by shape and difference where it is random. The hex helpers turn raw bytes
// into comparable text and back. Encryption with a given IV returns the ciphertext alone, while
// decryption expects the IV in front of it, so the tests join the two themselves.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The bytes are read as unsigned: a negative char would give a negative index into digits. For
    // 0xa2, the shift gives 'a' and the mask gives '2'.
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

const std::string kKey = "QuorbleStoreKey1";  // 51756f72626c6553746f72654b657931
const std::string kIv = FromHex("000102030405060708090a0b0c0d0e0f");

// Made with: printf '%s' "<plain>" | openssl enc -aes-128-cbc -K 51756f72626c6553746f72654b657931
//            -iv 000102030405060708090a0b0c0d0e0f | xxd -p
struct Fixture {
    const char* plain;
    const char* cipherHex;
};
const Fixture kFixtures[] = {
    // 14 bytes: one block, two bytes of padding.
    {R"({"Coin":"120"})", "01cca61d2c2a73312dc90711b56977a4"},
    // Exactly one block: PKCS#7 adds a whole block of padding.
    {"0123456789abcdef", "a257338b35cd3e077800d52e92828946aaeacb2a03ed2d9a439ead2f7bd4d7f9"},
    {R"({"Coin":"120","GameData":"eyJsZXZlbCI6M30="})",
     "dd5d531e3e6b0102644d4c47a5d1e4cd04100fc0f6aeecf6fe9f3b951c5cf74110a8a9b1f8d7f9456c861447310229d8"},
};

TEST(CryptoAes, MatchesTheOpensslCommandLineBothWays) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.plain);
        auto cipher = Crypto::AesEncryptWithIv(kKey, kIv, f.plain);
        ASSERT_TRUE(cipher.Ok()) << cipher.ErrorMessage();
        // With a fixed key and IV the output is fully determined, so it can be compared byte for
        // byte.
        EXPECT_EQ(ToHex(cipher.Value()), f.cipherHex);
        // The combined layout: IV first, then the ciphertext.
        auto plain = Crypto::AesDecrypt(kKey, kIv + FromHex(f.cipherHex));
        ASSERT_TRUE(plain.Ok()) << plain.ErrorMessage();
        EXPECT_EQ(plain.Value(), f.plain);
    }
}

TEST(CryptoAes, StoredTextLayoutIsBase64OfIvThenCiphertext) {
    // base64 of the IV followed by the first fixture's ciphertext, as the openssl and base64 tools give it.
    auto bytes = Base64::Decode("AAECAwQFBgcICQoLDA0ODwHMph0sKnMxLckHEbVpd6Q=");
    ASSERT_TRUE(bytes.Ok());
    auto plain = Crypto::AesDecrypt(kKey, bytes.Value());
    ASSERT_TRUE(plain.Ok()) << plain.ErrorMessage();
    EXPECT_EQ(plain.Value(), R"({"Coin":"120"})");
}

TEST(CryptoAes, EncryptDrawsAFreshIvEachTimeAndRoundTrips) {
    // The lengths sit around the block border, where padding changes from one byte to a whole
    // block. The last string gives its length because it starts with a NUL, which would otherwise
    // end it at once.
    const std::string plains[] = {
        "", "a", std::string(15, 'x'), std::string(16, 'y'), std::string(1000, 'z'), std::string("\0\xff\x01", 3)};
    for (const std::string& plain : plains) {
        SCOPED_TRACE(plain.size());
        auto first = Crypto::AesEncrypt(kKey, plain);
        auto second = Crypto::AesEncrypt(kKey, plain);
        ASSERT_TRUE(first.Ok() && second.Ok());
        // IV plus padded text, and padding always adds at least one byte. 15 bytes give 16 + 16 =
        // 32, 16 bytes give 16 + 32 = 48, and 1000 bytes give 16 + 63 * 16 = 1024.
        EXPECT_EQ(first.Value().size(), 16 + (plain.size() / 16 + 1) * 16);
        // The first 16 bytes are the IV. A repeated IV under the same key would make equal
        // plaintexts encrypt alike.
        EXPECT_NE(first.Value().substr(0, 16), second.Value().substr(0, 16));
        EXPECT_NE(first.Value(), second.Value());
        auto back = Crypto::AesDecrypt(kKey, first.Value());
        ASSERT_TRUE(back.Ok()) << back.ErrorMessage();
        EXPECT_EQ(back.Value(), plain);
    }
}

TEST(CryptoAes, RefusesBadKeysAndInputs) {
    const std::string good = kIv + FromHex(kFixtures[0].cipherHex);
    std::string flippedLast = good;
    // Changing one bit of a ciphertext block garbles the whole block on decryption. The inputs are
    // fixed, so the outcome repeats; with random ones, a garbled block would now and then end in
    // valid padding by chance.
    flippedLast.back() ^= 0x01;  // corrupts the padding byte after decryption
    struct Case {
        const char* name;
        std::string key;
        std::string input;
        const char* fragment;
    };
    // The checks are told apart by message. For instance, the IV plus 20 bytes is long enough to
    // pass the "too short" check, but 20 is not a multiple of 16.
    const Case cases[] = {
        {"empty key", "", good, "key must be 16 bytes, got 0"},
        {"15-byte key", kKey.substr(0, 15), good, "key must be 16 bytes, got 15"},
        {"17-byte key", kKey + "!", good, "key must be 16 bytes, got 17"},
        {"no input", kKey, "", "too short"},
        {"IV alone", kKey, kIv, "too short"},
        {"IV plus a partial block", kKey, kIv + std::string(20, 'a'), "multiple of 16"},
        {"corrupt last block", kKey, flippedLast, "bad padding"},
        {"wrong key", "AnotherStoreKey2", good, "bad padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Crypto::AesDecrypt(c.key, c.input);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.ErrorMessage().find(c.fragment), std::string::npos) << result.ErrorMessage();
        // Searching for an empty string succeeds at position 0 in any text, so the empty-key case
        // looks for a control byte instead.
        EXPECT_EQ(result.ErrorMessage().find(c.key.empty() ? "\x01" : c.key), std::string::npos)
            << "no key material in the message";
    }
    // 32 bytes is a valid AES-256 key length, but only 16 is accepted here.
    for (const std::string& key : {std::string(), std::string(15, 'k'), std::string(32, 'k')}) {
        auto encrypted = Crypto::AesEncrypt(key, "data");
        EXPECT_FALSE(encrypted.Ok());
        EXPECT_NE(encrypted.ErrorMessage().find("key must be 16 bytes"), std::string::npos);
    }
    // The IV must fill one block, and this one has 8 bytes.
    EXPECT_FALSE(Crypto::AesEncryptWithIv(kKey, "short iv", "data").Ok());
}

TEST(CryptoHmac, MatchesKnownAnswers) {
    // RFC 4231 test case 2.
    EXPECT_EQ(ToHex(Crypto::HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // An HS256 signature as a JWT carries it, from `openssl dgst -sha256 -hmac secret -binary | base64` with
    // the URL-safe substitutions and no padding.
    EXPECT_EQ(
        Base64::EncodeUrl(Crypto::HmacSha256("secret", "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJleHAiOjE3MDAwMDAwfQ")),
        "FluWltFRyAmqLYuegekJM9NRdaLglYp4RKZkH9044zo");
    // SHA-256 gives 32 raw bytes whatever the lengths of key and message, even when both are
    // empty.
    EXPECT_EQ(Crypto::HmacSha256("", "").size(), 32u);
}

TEST(CryptoRandom, BytesAndGuidsAreFreshAndWellFormed) {
    EXPECT_EQ(Crypto::RandomBytes(0), "");
    EXPECT_EQ(Crypto::RandomBytes(64).size(), 64u);
    // Two honest draws of 16 bytes match with a chance of 1 in 2^128, so a match means the
    // generator repeats itself.
    EXPECT_NE(Crypto::RandomBytes(16), Crypto::RandomBytes(16));
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string guid = Crypto::NewGuid();
        ASSERT_EQ(guid.size(), 36u);
        for (std::size_t k = 0; k < guid.size(); ++k) {
            // The hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(guid[k], '-');
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[k])) && !std::isupper(guid[k])) << guid;
        }
        // The third group starts with the version digit, 4 for a random GUID.
        EXPECT_EQ(guid[14], '4') << guid;
        // The fourth group starts with the variant, whose top two bits are 10, which leaves 8, 9,
        // a or b.
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace qb
