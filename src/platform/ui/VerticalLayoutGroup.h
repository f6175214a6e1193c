// VerticalLayoutGroup: children in a column, top to bottom (see LinearLayoutGroup).
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace qb {

class VerticalLayoutGroup final : public LinearLayoutGroup {
    QB_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace qb
