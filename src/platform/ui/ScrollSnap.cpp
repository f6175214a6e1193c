// ScrollSnap: the pager's layout, moves and snapping.
#include "platform/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Toggle.h"

namespace qb {

RectTransform* ScrollSnap::Viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    RectTransform* content = content_.Get();
    return content ? content->ParentRect() : nullptr;
}

std::vector<RectTransform*> ScrollSnap::Pages() const {
    std::vector<RectTransform*> pages;
    RectTransform* content = content_.Get();
    if (!content) return pages;
    for (Transform* child : content->transform().Children()) {
        GameObject& go = child->gameObject();
        if (go.IsDestroyRequested()) continue;
        // A child without a RectTransform is no page, while an inactive one is counted and keeps
        // its slot.
        if (RectTransform* rect = RectTransform::Of(go)) pages.push_back(rect);
    }
    return pages;
}

float ScrollSnap::PageStride() const {
    RectTransform* view = Viewport();
    // The distance between neighbouring pages: a 300 wide viewport with a spacing of 20 gives 320.
    return view ? view->Size().x + spacing_ : 0.0f;
}

// The offset that centres the last page: 3 × 320 = 960 for four pages, 0 for one page or none.
float ScrollSnap::MaxOffset() const { return std::max(0, PageCount() - 1) * PageStride(); }

int ScrollSnap::CenteredPanel() const {
    int count = PageCount();
    if (count == 0) return -1;
    float stride = PageStride();
    if (stride <= 0) return 0;
    // An offset of 500 with a stride of 320 is 1.56 pages, so page 2. The clamp matters when pages
    // have gone since the offset was set.
    return std::clamp(static_cast<int>(std::lround(offset_ / stride)), 0, count - 1);
}

void ScrollSnap::ApplyLayout() {
    RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!view || !content) return;
    auto pages = Pages();
    Vector2 pageSize = view->Size();
    float stride = pageSize.x + spacing_;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        RectTransform* page = pages[i];
        page->SetAnchors({0, 0.5f}, {0, 0.5f});
        page->SetPivot({0.5f, 0.5f});
        page->SetSizeDelta(pageSize);
        // The pivot is the page's middle, so half a width is added: page 1 sits at 320 + 150 = 470
        // from the content's left edge.
        page->SetAnchoredPosition({static_cast<float>(i) * stride + pageSize.x * 0.5f, 0});
    }
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    // No gap follows the last page: 4 × 320 - 20 = 1260.
    float width = pages.empty() ? 0.0f : static_cast<float>(pages.size()) * stride - spacing_;
    content->SetSizeDelta({width, pageSize.y});
    // Pages may have gone: keep the target and the offset inside what is left.
    int count = static_cast<int>(pages.size());
    if (count > 0 && target_ > count - 1) {
        target_ = count - 1;
        // Sends Update to the new last page, where Arrive lights its dot and raises the event.
        // During a drag the release starts the move instead.
        if (!dragging_) moving_ = true;
    }
    offset_ = std::clamp(offset_, 0.0f, MaxOffset());
    ApplyOffset();
    // New pages or dots while at rest: the page at rest is the centred one, so its dot is lit.
    GameObject* dots = pagination_.Get();
    const std::size_t dotCount = dots ? dots->transform().ChildCount() : 0;
    if (count > 0 && !moving_ && !dragging_ && (count != litPages_ || dotCount != litDots_)) {
        // Remembering both counts keeps later passes from switching the dot on again while nothing
        // has changed.
        litPages_ = count;
        litDots_ = dotCount;
        ShowDots(SelectedPanel());
    }
}

void ScrollSnap::ApplyOffset() {
    RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!view || !content) return;
    // Anchored at the viewport's left edge: the content's left edge sits there minus the offset.
    content->SetAnchoredPosition({-offset_, content->AnchoredPosition().y});
}

void ScrollSnap::GoToPanel(int index) {
    int count = PageCount();
    if (count == 0) return;
    target_ = std::clamp(index, 0, count - 1);
    // Also set when the pager already rests on that page, so the next Update arrives at once and
    // raises the event. During a drag only the target is stored, and the release chooses a new
    // one.
    if (!dragging_) moving_ = true;
}

void ScrollSnap::Update() {
    if (!moving_ || dragging_) return;
    float stride = PageStride();
    float goal = static_cast<float>(SelectedPanel()) * stride;
    // At speed 4, stride 320 and a frame of 0.016 s the step is 20.48 units. The minimum of 1
    // keeps the step above zero for a pager without width.
    float step = snapSpeed_ * std::max(stride, 1.0f) * Time::UnscaledDeltaTime();
    if (std::abs(goal - offset_) <= step) {
        // Landing exactly on the goal keeps the last step from overshooting and swinging back.
        offset_ = goal;
        ApplyOffset();
        Arrive();
    } else {
        offset_ += goal > offset_ ? step : -step;
        ApplyOffset();
    }
}

void ScrollSnap::Arrive() {
    // Cleared before the listeners run, so a GoToPanel called from one starts a new move that is
    // not cancelled here.
    moving_ = false;
    int page = SelectedPanel();
    if (page < 0) return;
    ShowDots(page);
    onPanelCentered.Invoke(CenteredPanel(), SelectedPanel());
}

void ScrollSnap::ShowDots(int page) {
    GameObject* dots = pagination_.Get();
    if (!dots) return;
    std::vector<Toggle*> toggles;
    for (Toggle* t : dots->GetComponentsInChildren<Toggle>(true))
        if (!t->IsDestroyRequested() && !t->gameObject().IsDestroyRequested()) toggles.push_back(t);
    // Callers pass a page of 0 or more; a page beyond the last live dot lights none.
    if (page < static_cast<int>(toggles.size())) toggles[static_cast<std::size_t>(page)]->SetIsOn(true);
}

void ScrollSnap::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    moving_ = false;
    dragStartOffset_ = offset_;
    // The page being moved to, not the nearest one: a second swipe during a move from page 0 to 1
    // leads on to page 2.
    dragStartPage_ = SelectedPanel();
}

void ScrollSnap::OnDrag(const PointerEventData& data) {
    RectTransform* view = Viewport();
    if (!view) return;
    float scale = view->transform().LossyScale().x;
    if (std::abs(scale) < 1e-6f) return;
    // The pointer's delta is in pixels, the offset in canvas units: 64 pixels to the left at scale
    // 2 add 32. The clamp stops the pages at both ends.
    offset_ = std::clamp(offset_ - data.delta.x / scale, 0.0f, MaxOffset());
    ApplyOffset();
}

void ScrollSnap::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    int count = PageCount();
    if (count == 0) return;
    float stride = PageStride();
    float moved = offset_ - dragStartOffset_;
    int page = CenteredPanel();
    if (stride > 0 && std::abs(moved) >= swipeThreshold_ * stride) {
        // At least one page on in the drag's direction; a longer drag keeps the page it reached.
        int next = std::clamp(dragStartPage_ + (moved > 0 ? 1 : -1), 0, count - 1);
        // With a stride of 320, a drag of 70 from page 0 passes the threshold of 64 and goes to
        // page 1, though page 0 is nearer; a drag of 700 has reached page 2 and stays there.
        page = moved > 0 ? std::max(next, page) : std::min(next, page);
    }
    target_ = page;
    moving_ = true;
}

}  // namespace qb
