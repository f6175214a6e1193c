// ScrollSnap: a horizontal pager: one page per live child of its content, each page the viewport's size,
// always coming to rest with one page centred.
//
// Pages are the children of Content that are not being destroyed, counted afresh at every use, so pages
// deleted this frame (DeleteAllChild before a rebuild) are already gone from the count. The pager lays them
// out side by side (Spacing apart) in the layout pass.
//   GoToPanel(i)                move to page i (clamped to the pages there are)
//   GoToNextPanel() / GoToPreviousPanel()   one page on or back from the page being moved to
//   drag                        the pages follow the pointer; on release the pager goes one page on or back
//                               when the drag went SwipeThreshold of a page width (default 0.2), else it
//                               settles on the nearest page
//   onPanelCentered(centred, selected)   when the pager comes to rest on a page after a move: the page now
//                               centred, and the page that was selected as the move's target (the same page,
//                               unless a listener selected another)
//   Pagination                  a transform whose descendant toggles are the page dots: dot i is switched on
//                               when page i is centred (join them to one ToggleGroup): when the pager comes
//                               to rest on it, and when pages or dots are made while it rests (the page it
//                               rests on is then centred; no event for that); no dot is lit before that
// Moves run at SnapSpeed page widths per second of real time (default 4), so they also run while the game
// is paused.
#pragma once

#include <vector>

#include "platform/scene/Transform.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace qb {

class ScrollSnap final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public ILayoutController {
    QB_COMPONENT(ScrollSnap)
public:
    Event<int, int> onPanelCentered{kUIEventRules};

    Ref<RectTransform> Content() const { return content_; }
    void SetContent(Ref<RectTransform> content) { content_ = content; }
    // The viewport; the content's parent when none is set.
    RectTransform* Viewport() const;
    void SetViewport(Ref<RectTransform> viewport) { viewport_ = viewport; }
    void SetPagination(Transform* pagination) {
        pagination_ = pagination ? Ref<GameObject>(pagination->gameObject()) : Ref<GameObject>();
    }
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    float SnapSpeed() const { return snapSpeed_; }
    void SetSnapSpeed(float pagesPerSecond) { snapSpeed_ = pagesPerSecond > 0 ? pagesPerSecond : 4.0f; }
    float SwipeThreshold() const { return swipeThreshold_; }
    void SetSwipeThreshold(float fraction) { swipeThreshold_ = fraction; }

    // The live pages, in child order.
    std::vector<RectTransform*> Pages() const;
    int PageCount() const { return static_cast<int>(Pages().size()); }
    // The page nearest the centre now, and the page being moved to (or at rest on); -1 without pages.
    int CenteredPanel() const;
    int SelectedPanel() const { return PageCount() == 0 ? -1 : std::min(target_, PageCount() - 1); }
    bool IsMoving() const { return moving_; }
    bool IsDragging() const { return dragging_; }
    // The scroll offset in canvas units (0: the first page centred).
    float Offset() const { return offset_; }

    void GoToPanel(int index);
    void GoToNextPanel() { GoToPanel(SelectedPanel() + 1); }
    void GoToPreviousPanel() { GoToPanel(SelectedPanel() - 1); }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void ApplyLayout() override;

protected:
    void Update() override;

private:
    float PageStride() const;
    float MaxOffset() const;
    void ApplyOffset();
    void Arrive();
    void ShowDots(int page);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<GameObject> pagination_;
    float spacing_ = 0;
    float snapSpeed_ = 4;
    float swipeThreshold_ = 0.2f;
    float offset_ = 0;
    float dragStartOffset_ = 0;
    int target_ = 0;
    int dragStartPage_ = 0;
    bool moving_ = false;
    bool dragging_ = false;
    int litPages_ = 0;  // the pages and dots there were when a dot was last lit at rest
    std::size_t litDots_ = 0;
};

}  // namespace qb
