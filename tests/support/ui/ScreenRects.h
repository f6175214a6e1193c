// Where the parts of an open screen lie: their screen rectangles after a layout pass, and containment with
// half a pixel of rounding, for the tests that check layouts on phone screens.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/scene/GameObject.h"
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

}  // namespace qb::test
