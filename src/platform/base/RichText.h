// RichText: the colour tags of UI labels and log lines, "<color=yellow>…</color>" and "<color=#RRGGBB[AA]>…</color>".
//
//   RichText::Parse(text, baseColor)   the text in coloured runs, tags removed; tags nest
//   RichText::Strip(text)              the text without its colour tags
//   RichText::ToAnsi(text)             the text with its tags as terminal colours (24-bit SGR escapes), the
//                                      terminal's own colour outside them
//   RichText::ParseColor("#ff0")       a colour from "#RGB", "#RRGGBB", "#RRGGBBAA" or a name, or none
// A tag that is not a well-formed colour tag (unknown colour, unclosed bracket, a closing tag with nothing
// open) is kept as literal text, so a bad tag never loses characters. The log keeps its lines' tags as text;
// the places that show them (the console sink, the in-game log console) apply them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace qb {

// One coloured piece of a text (colour tags already applied and removed).
struct TextRun {
    std::string text;
    Color color{1};
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text, const Color& baseColor);
    static std::string Strip(std::string_view text);
    static std::string ToAnsi(std::string_view text);
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace qb
