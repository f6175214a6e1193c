// StatItem: one row of the statistics dialog (PlayerStatsDialog): a title and its value.
//
//   row.DoInitialize("Total kills", "12");   writes both texts (a missing label is skipped)
#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace quorble {

class StatItem final : public qb::Component {
    QB_COMPONENT(StatItem)
public:
    // Template data.
    qb::Ref<qb::Text> titleText;
    qb::Ref<qb::Text> statText;

    void DoInitialize(std::string_view title, std::string_view stat);
};

}  // namespace quorble
