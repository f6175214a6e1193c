// Module-private helpers of the ui module (not part of its public interface).
#pragma once

namespace qb {
class RectTransform;
}

namespace qb::ui_detail {

// True while UISystem::UpdateLayout walks the tree: setters then update only their own element, since the
// pass visits the children right after.
bool InLayoutPass();
void SetInLayoutPass(bool inPass);

// Every RectTransform of the running engine (each registers itself from Awake to its end), so the layout
// pass sees a reparenting without walking the trees.
struct RectRegistry {
    static void Add(RectTransform& rect);
    static void Remove(RectTransform& rect);
};

}  // namespace qb::ui_detail
