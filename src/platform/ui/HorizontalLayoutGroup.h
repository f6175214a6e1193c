// HorizontalLayoutGroup: children in a row, left to right (see LinearLayoutGroup).
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace qb {

class HorizontalLayoutGroup final : public LinearLayoutGroup {
    QB_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

}  // namespace qb
