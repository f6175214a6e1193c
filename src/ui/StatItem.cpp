// StatItem: a statistics row's two texts.
#include "ui/StatItem.h"

namespace quorble {

void StatItem::DoInitialize(std::string_view title, std::string_view stat) {
    if (qb::Text* text = titleText.Get()) text->SetText(title);
    if (qb::Text* text = statText.Get()) text->SetText(stat);
}

}  // namespace quorble
