// Base64 encoding and strict decoding, standard and URL-safe.
#include "platform/crypto/Base64.h"

#include <array>
#include <cstdint>

#include "platform/base/Format.h"

namespace qb {
namespace {

// Encoding splits each three bytes into four 6-bit indexes, and decoding joins them again through
// a table built at compile time from the same alphabet, so the two directions cannot drift apart.
// The URL forms are wrappers: EncodeUrl rewrites what Encode returns, and DecodeUrl restores the
// standard form and leaves the checking to Decode.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // -1 marks a byte outside the alphabet. '=' is one of them, so padding in the wrong place
    // fails as an invalid character.
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                          (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    std::size_t rest = bytes.size() - i;
    // One leftover byte fills two characters, the second ending in four zero bits: "f" (0x66)
    // splits into 25 and 32, giving "Zg==".
    if (rest == 1) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        // Two leftover bytes fill three characters, the last ending in two zero bits: "fo" gives
        // "Zm8=".
        std::uint32_t n =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

Result<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return Error{Format("Base64: length {0} is not a multiple of 4", text.size())};
    std::size_t padding = 0;
    // At most two are counted, so "A===" is refused at index 1, where the extra '=' is looked up
    // as data.
    if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool lastQuad = i + 4 == text.size();
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            bool isPad = lastQuad && k >= 4 - padding;
            if (isPad) {
                if (c != '=') return Error{Format("Base64: bad padding at {0}", i + k)};
                // Padding shifts in six zero bits, so the real bytes sit at the same positions in
                // n as in a full group.
                n <<= 6;
                continue;
            }
            std::int8_t v = kDecode[static_cast<unsigned char>(c)];
            if (v < 0) return Error{Format("Base64: invalid character at {0}", i + k)};
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<char>((n >> 16) & 0xFF));
        // The last group gives 3 - padding bytes: "Zg==" yields only 0x66.
        if (!lastQuad || padding < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (!lastQuad || padding < 1) out.push_back(static_cast<char>(n & 0xFF));
    }
    return out;
}

std::string Base64::EncodeUrl(std::string_view bytes) {
    std::string text = Encode(bytes);
    // '=' is not in the alphabet, so the first one found starts the padding.
    if (auto pad = text.find('='); pad != std::string::npos) text.resize(pad);
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

Result<std::string> Base64::DecodeUrl(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    // The length tells the padding: two characters over hold one byte and three hold two, but a
    // single one carries six bits, too few for a byte.
    switch (standard.size() % 4) {
        case 2: standard += "=="; break;
        case 3: standard += "="; break;
        case 1: return Error{Format("Base64url: length {0} cannot be a Base64 text", text.size())};
        default: break;
    }
    // Character positions in Decode's errors still fit the caller's text, as replacements are one
    // for one and padding goes only at the end.
    return Decode(standard);
}

}  // namespace qb
