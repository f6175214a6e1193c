// Text: the label's draw command.
#include "platform/ui/Text.h"

#include "platform/base/RichText.h"

namespace qb {

std::string Text::PlainText() const { return richText_ ? RichText::Strip(text_) : text_; }

void Text::AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const {
    if (text_.empty()) return;
    UIDrawCommand c = base;
    c.kind = UIDrawCommand::Kind::Text;
    if (richText_) {
        // Tags give the colour; the label's and the groups' alpha still apply to every run.
        c.runs = RichText::Parse(text_, Color(base.color.r, base.color.g, base.color.b, 1.0f));
        for (TextRun& run : c.runs) run.color.a *= base.color.a;
    } else {
        c.runs = {TextRun{text_, base.color}};
    }
    c.fontSize = fontSize_;
    c.alignment = alignment_;
    list.commands.push_back(std::move(c));
}

}  // namespace qb
