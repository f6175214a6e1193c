// RichText: a small parser of colour tags.
#include "platform/base/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace qb {
namespace {

// Turns tagged text into runs of one colour each, using a stack whose bottom is the base colour
// and whose top is the colour in force. Parse asks ReadTag about each '<' and, when a tag is
// accepted, flushes the pending piece through Append before changing the stack. Strip and ToAnsi
// both build on Parse and differ in the base colour they pass and in what they do with the runs.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    Color color;
};

// The names the game's texts use, plus the common ones.
const std::array<NamedColor, 15> kNames{{
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"clear", {0, 0, 0, 0}},
}};

// A colour tag starting at text[i] ("<color=...>" or "</color>"): its length and, for an opening tag, the colour.
struct Tag {
    std::size_t length = 0;
    bool closing = false;
    Color color{1};
};

std::optional<Tag> ReadTag(std::string_view text, std::size_t i) {
    constexpr std::string_view open = "<color=";
    constexpr std::string_view close = "</color>";
    // compare cuts its range at the end of the text, so a remainder shorter than the tag simply
    // does not match.
    if (text.compare(i, close.size(), close) == 0) return Tag{close.size(), true, {}};
    if (text.compare(i, open.size(), open) != 0) return std::nullopt;
    std::size_t end = text.find('>', i + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = text.substr(i + open.size(), end - i - open.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    auto color = RichText::ParseColor(value);
    if (!color) return std::nullopt;
    // The length runs from '<' through '>': for "<color=red>" end is i + 10, which gives 11.
    return Tag{end + 1 - i, false, *color};
}

void Append(std::vector<TextRun>& runs, std::string_view piece, const Color& color) {
    if (piece.empty()) return;
    // Neighbouring pieces of equal colour merge, so "a<color=red></color>b" comes out as the
    // single run "ab".
    if (!runs.empty() && runs.back().color == color)
        runs.back().text += piece;
    else
        runs.push_back({std::string(piece), color});
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        std::string_view hex = value.substr(1);
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        auto byte = [&](std::size_t at) { return (HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1])) / 255.0f; };
        if (hex.size() == 3 || hex.size() == 4) {
            Color c{1};
            // Times 17 repeats the digit: f gives 15 * 17 = 255, and 8 gives 136, the same as 88
            // in the long form.
            for (std::size_t k = 0; k < hex.size(); ++k) c[static_cast<int>(k)] = HexDigit(hex[k]) * 17 / 255.0f;
            return c;
        }
        if (hex.size() == 6) return Color{byte(0), byte(2), byte(4), 1};
        if (hex.size() == 8) return Color{byte(0), byte(2), byte(4), byte(6)};
        return std::nullopt;
    }
    std::string lower(value);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNames)
        if (n.name == lower) return n.color;
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text, const Color& baseColor) {
    std::vector<TextRun> runs;
    // The base colour is never popped, because a closing tag is refused while it stands alone;
    // back() therefore always has an entry.
    std::vector<Color> stack{baseColor};
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        auto tag = ReadTag(text, i);
        // start stays where it was, so the refused tag's characters go out with the next piece.
        if (!tag || (tag->closing && stack.size() == 1)) continue;  // literal text
        Append(runs, text.substr(start, i - start), stack.back());
        if (tag->closing)
            stack.pop_back();
        else
            stack.push_back(tag->color);
        // This lands on the tag's '>', and the loop's own ++i then moves past it.
        i += tag->length - 1;
        start = i + 1;
    }
    // Tags still open at the end need no closing; the tail takes the innermost colour.
    Append(runs, text.substr(start), stack.back());
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    // Only the texts are joined, so the base colour has no effect on the result.
    for (const TextRun& run : Parse(text, Color{1})) out += run.text;
    return out;
}

std::string RichText::ToAnsi(std::string_view text) {
    // No tag yields a negative colour: runs of this one are outside every tag.
    const Color outside{-1};
    std::vector<TextRun> runs = Parse(text, outside);
    std::string out;
    bool coloured = false;
    for (const TextRun& run : runs) {
        if (run.color == outside) {
            if (coloured) out += "\x1b[39m";  // the terminal's own foreground colour
            coloured = false;
        } else {
            auto channel = [](float v) {
                return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
            };
            // Each tagged run sets its colour outright, so going from an inner tag back to an
            // outer one needs no reset. Alpha is not written. A channel of 0.5 becomes 127.5,
            // rounded to 128.
            out += "\x1b[38;2;" + channel(run.color.r) + ";" + channel(run.color.g) + ";" + channel(run.color.b) + "m";
            coloured = true;
        }
        out += run.text;
    }
    // Without this, a text ending inside a tag would colour whatever the terminal prints next.
    if (coloured) out += "\x1b[39m";
    return out;
}

}  // namespace qb
