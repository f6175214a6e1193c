// RichText: the colour tags of UI labels, "<color=yellow>…</color>" and "<color=#RRGGBB[AA]>…</color>".
//
//   RichText::Parse(text, baseColor)   the text in coloured runs, tags removed; tags nest
//   RichText::Strip(text)              the text without its colour tags
//   RichText::ParseColor("#ff0")       a colour from "#RGB", "#RRGGBB", "#RRGGBBAA" or a name, or none
// A tag that is not a well-formed colour tag (unknown colour, unclosed bracket, a closing tag with nothing
// open) is kept as literal text, so a bad tag never loses characters. Log lines keep their tags as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UIDrawData.h"

namespace qb {

class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text, const Color& baseColor);
    static std::string Strip(std::string_view text);
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace qb
