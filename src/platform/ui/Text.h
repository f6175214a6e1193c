// Text: a label: its text, font size, colour and alignment; "<color>" tags colour parts of it.
//
// The text is kept exactly as set, tags included (SetRichText(false) draws the tags as written); PlainText()
// is what a reader sees. Font size is in canvas units (default 36). Measuring and glyphs belong to the
// drawing backend.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace qb {

class Text final : public Graphic {
    QB_COMPONENT(Text)
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) { text_ = text; }
    // The text as shown: colour tags removed when rich text is on.
    std::string PlainText() const;
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
    UIAlignment Alignment() const { return alignment_; }
    void SetAlignment(UIAlignment alignment) { alignment_ = alignment; }
    bool RichTextEnabled() const { return richText_; }
    void SetRichText(bool enabled) { richText_ = enabled; }

    void AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const override;

private:
    std::string text_;
    int fontSize_ = 36;
    UIAlignment alignment_ = UIAlignment::MiddleCenter;
    bool richText_ = true;
};

}  // namespace qb
