// Small builders for UI tests.
#include "support/ui/UITestObjects.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace qb::test {

// Builds UI objects in layers: MakeCanvas creates a root, MakeRect hangs a sized child below a
// given parent, and MakeImage adds an Image to what MakeRect returns.
GameObject& MakeCanvas(std::string_view name, int sortingOrder) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    return go;
}

GameObject& MakeRect(GameObject& parent, std::string_view name, Vector2 size, Vector2 position) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent.transform(), false);
    RectTransform& rect = go.AddComponent<RectTransform>();
    // Anchors and pivot are left at their defaults, so these two values alone decide the widget's
    // size and place.
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return go;
}

GameObject& MakeImage(GameObject& parent, std::string_view name, Vector2 size, Vector2 position) {
    GameObject& go = MakeRect(parent, name, size, position);
    go.AddComponent<Image>();
    return go;
}

}  // namespace qb::test
