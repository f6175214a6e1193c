// Small builders for UI tests: a canvas over the test screen and widgets placed on it in a line each.
#pragma once

#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace qb::test {

// A root object with a Canvas (scale 1, the default 1080 x 1920 screen unless set).
GameObject& MakeCanvas(std::string_view name = "Canvas", int sortingOrder = 0);
// A child with a RectTransform: centre anchors and pivot, `size`, at `position` from the parent's centre.
GameObject& MakeRect(GameObject& parent, std::string_view name, Vector2 size = {100, 100}, Vector2 position = {0, 0});
// The same with an Image (a raycast target).
GameObject& MakeImage(GameObject& parent, std::string_view name, Vector2 size = {100, 100}, Vector2 position = {0, 0});

}  // namespace qb::test
