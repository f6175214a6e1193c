// Where the parts of an open screen lie: their screen rectangles after a layout pass, containment with half a
// pixel of rounding, and the first part outside a rectangle, for the tests that check layouts on phone screens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UISystem.h"

namespace qb::test {

// The screen rectangle of the object at `path` below `root` (a failed expectation and an empty rectangle when
// there is none).
inline UIRect ScreenRectOf(GameObject& root, std::string_view path) {
    GameObject* go = UILayoutReader::FindPath(root, path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {};
    UISystem::UpdateLayout();
    return go->GetComponent<RectTransform>()->ScreenRect();
}

inline bool RectInside(const UIRect& inner, const UIRect& outer) {
    return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
           inner.max.x <= outer.max.x + 0.5f && inner.max.y <= outer.max.y + 0.5f;
}

// The path (from `path`, the path of `node`) of the first active graphic below `node` outside `bounds`, or "".
// Below an object named `pager` nothing is checked: its pages lie off to the side, masked by the pager.
inline std::string FirstGraphicOutside(Transform& node, const UIRect& bounds, const std::string& path,
                                       std::string_view pager = {}) {
    for (Transform* child : node.Children()) {
        GameObject& go = child->gameObject();
        if (!go.ActiveInHierarchy()) continue;
        const std::string at = path + "/" + go.Name();
        if (go.GetComponent<Graphic>())
            if (RectTransform* rect = RectTransform::Of(go); rect && !RectInside(rect->ScreenRect(), bounds)) return at;
        if (!pager.empty() && go.Name() == pager) continue;
        std::string below = FirstGraphicOutside(*child, bounds, at, pager);
        if (!below.empty()) return below;
    }
    return {};
}

}  // namespace qb::test
