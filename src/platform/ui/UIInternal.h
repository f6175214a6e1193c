// Module-private helpers of the ui module (not part of its public interface).
#pragma once

namespace qb::ui_detail {

// True while UISystem::UpdateLayout walks the tree: setters then update only their own element, since the
// pass visits the children right after.
bool InLayoutPass();
void SetInLayoutPass(bool inPass);

}  // namespace qb::ui_detail
