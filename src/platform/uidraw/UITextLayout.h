// UITextLayout: a label's coloured runs broken into lines that fit its box and aligned in it, as glyph quads in
// the label's own frame (x right and y down from the box's top-left corner, in the label's units).
//
//   UITextLayoutResult r = UITextLayout::Layout(command.runs, font, 36, {400, 100}, UIAlignment::MiddleCenter);
//
// Lines break at "\n" and, where a line would be wider than the box, after its last space; a word wider than
// the box is broken between characters. A box without width never wraps. The line height is the font size;
// lines beyond the box's height overflow it, so no text is lost. Tabs advance four spaces, "\r" is ignored,
// characters the font lacks (and bad UTF-8) draw its fallback glyph. Glyph metrics are the baked font's,
// scaled from its size to `fontSize`.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/UIDrawData.h"

struct ImFont;

namespace qb {

struct UIGlyphQuad {
    Vector2 min{0};  // top-left in the label's frame
    Vector2 max{0};  // bottom-right
    Vector2 uvMin{0};
    Vector2 uvMax{0};
    Color color{1};
};

struct UITextLayoutResult {
    std::vector<UIGlyphQuad> glyphs;  // visible glyphs only, in reading order
    int lineCount = 0;
    Vector2 size{0};  // the widest line and the lines' total height
};

class UITextLayout {
public:
    static UITextLayoutResult Layout(const std::vector<TextRun>& runs, const ImFont& font, float fontSize, Vector2 box,
                                     UIAlignment alignment);
};

}  // namespace qb
