// IndicatorCanvas: the arrow pools, the limits, the one-in-six re-targeting and the screen projection.
#include "ui/IndicatorCanvas.h"

#include <algorithm>
#include <cmath>

#include "gameplay/BaseCharacter.h"
#include "gameplay/CameraControl.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "ui/HeadIndicator.h"
#include "ui/Indicator.h"

namespace quorble {
namespace {

// How far in front of the camera plane a point behind it is put at the least (world units).
constexpr float MinProjectionDepth = 1e-3f;

// Keeps a list of lent arrows, each paired with a name tag, and drives them from Update. RequestUI
// takes a pair from the pools and lists the arrow; ReturnUI and ClearAll take it off again. Update
// alternates between smoothing frames and a re-targeting frame, which asks ComputeAnchorPoint
// where each character falls on screen. That answer depends on the limits Show computes, which are
// all zero until then.
bool IsFinite(qb::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

IndicatorCanvas::IndicatorCanvas() { isUnique = true; }

void IndicatorCanvas::Awake() { I = this; }

qb::Task<void> IndicatorCanvas::Init(const UIParameters* /*parameters*/) {
    indicatorPool = ObjectPool::CachePool(indicatorPrefab, PoolSize);
    headIndicatorPool = ObjectPool::CachePool(headIndicatorPrefab, PoolSize);
    co_return;
}

qb::Task<void> IndicatorCanvas::Show() {
    ComputeLimits();
    co_return;
}

qb::Task<void> IndicatorCanvas::Hide() { co_await qb::Tasks::NextFrame(); }

void IndicatorCanvas::ComputeLimits() {
    qb::Vector2 size = containerRect ? containerRect->Size() : qb::Vector2(0);
    float w = size.x;
    float h = size.y;
    limitScreenLeft = -w / 2;
    limitScreenRight = w / 2;
    limitScreenBottom = -h / 2;
    limitScreenTop = h / 2;
    // These limits are for the arrow's centre, so half its size comes off each side along with the
    // padding. A container 1080 wide and an arrow 96 wide without padding give -492 to 492, inside
    // screen limits of -540 to 540; a paddingLeft of 20 moves the left limit to -472.
    limitItemLeft = paddingLeft - (w - itemSize.x) / 2;
    limitItemRight = (w - itemSize.x) / 2 - paddingRight;
    limitItemBottom = paddingBottom - (h - itemSize.y) / 2;
    limitItemTop = (h - itemSize.y) / 2 - paddingTop;
}

Indicator* IndicatorCanvas::RequestUI(BaseCharacter& character) {
    if (!indicatorPool) indicatorPool = ObjectPool::GetPool(indicatorPrefab);
    if (!headIndicatorPool) headIndicatorPool = ObjectPool::GetPool(headIndicatorPrefab);
    Indicator* arrow = indicatorPool->GetObject<Indicator>();
    HeadIndicator* tag = headIndicatorPool->GetObject<HeadIndicator>();
    if (!arrow || !tag) {
        qb::Log::Error("IndicatorCanvas: no indicator for '{0}' (the templates '{1}' and '{2}' give none)",
                       character.Name(), indicatorPrefab, headIndicatorPrefab);
        // With only half a pair, the object that was obtained goes back, as nothing would list it
        // for a later return.
        if (arrow) arrow->ReturnToPool();
        if (tag) tag->ReturnToPool();
        return nullptr;
    }
    if (qb::RectTransform* container = containerRect.Get()) {
        if (qb::RectTransform* rect = arrow->cachedRect.Get())
            rect->SetParent(container, false);
        else
            arrow->transform().SetParent(&container->transform(), false);
    }
    arrow->DoInitialize(character, *tag);
    activedIndicator.push_back(arrow);
    return arrow;
}

void IndicatorCanvas::ReturnUI(Indicator& alertUI) {
    // Drops dead references along with this arrow, so the list can shrink by more than one entry.
    // Loops that call ReturnUI must allow for that.
    std::erase_if(activedIndicator, [&](const qb::Ref<Indicator>& r) { return r.Get() == &alertUI || !r.IsValid(); });
    alertUI.HideAlert(true);
    if (ObjectPool* pool = indicatorPool.Get()) alertUI.transform().SetParent(&pool->transform(), true);
}

void IndicatorCanvas::ClearAll() {
    // Runs backward so that removing entry i shifts only entries already handled.
    for (std::size_t i = activedIndicator.size(); i-- > 0;) {
        // Needed because ReturnUI also sweeps dead entries. With four entries of which 0 and 1 are
        // dead, returning entry 3 leaves one, the old entry 2, now at index 0: i = 2 and i = 1 are
        // skipped and i = 0 reaches it.
        if (i >= activedIndicator.size()) continue;
        if (Indicator* arrow = activedIndicator[i].Get())
            ReturnUI(*arrow);
        else
            activedIndicator.erase(activedIndicator.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

qb::Vector2 IndicatorCanvas::WorldToScreenPointProjected(const qb::Camera& camera, const qb::Vector3& worldPos) {
    const qb::Transform& cam = camera.transform();
    qb::Vector3 forward = cam.Forward();
    qb::Vector3 point = worldPos;
    // The signed distance ahead of the camera plane; negative means behind it.
    float g = glm::dot(forward, point - cam.Position());
    if (g <= 0) {
        // Just in front of the camera plane (1% of the way back, as far as behind), and never on the plane itself,
        // where the projection divides by zero.
        float depth = std::max(-g * 0.01f, MinProjectionDepth);
        // For g = -5 the depth is 0.05, so the point moves 5.05 forward and ends 0.05 in front,
        // its sideways offset unchanged. For g = 0 the minimum of 0.001 applies.
        point += forward * (depth - g);
    }
    qb::Vector3 screen = camera.WorldToScreenPoint(point);
    return {screen.x, screen.y};
}

IndicatorCanvas::AnchorPoint IndicatorCanvas::ComputeAnchorPoint(const qb::Vector3& worldPos) const {
    // The default says visible, so each early return below makes Update hide the arrow instead of
    // placing it at an unusable point.
    AnchorPoint result;
    qb::Camera* camera = CameraControl::ActiveCam.Get();
    qb::RectTransform* container = containerRect.Get();
    if (!camera || !container) return result;
    qb::Vector2 screen = WorldToScreenPointProjected(*camera, worldPos);
    if (!IsFinite(screen)) return result;
    std::optional<qb::Vector2> local = container->ScreenPointToLocal(screen);
    if (!local || !IsFinite(*local)) return result;
    qb::Vector2 a = *local;
    // The limits are centred on the local origin, so the point itself serves as the direction from
    // the centre.
    result.direction = a;
    if (a.x >= limitScreenLeft && a.x <= limitScreenRight && a.y >= limitScreenBottom && a.y <= limitScreenTop)
        return result;
    result.visible = false;
    // std::clamp needs lo <= hi; a container smaller than an arrow puts it at the centre line.
    auto clamp = [](float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2; };
    // In a 1080 by 1920 container with 96-unit arrows and no padding, a point at (900, 300) gives
    // the anchor (492, 300): the right edge, level with the character.
    result.anchor = {clamp(a.x, limitItemLeft, limitItemRight), clamp(a.y, limitItemBottom, limitItemTop)};
    return result;
}

void IndicatorCanvas::Update() {
    // The counter starts at 0, so the first frame re-targets at once; the next five each take a
    // smoothing step while it counts from 5 back to 0.
    if (delayFrameUpdate > 0) {
        // At 60 frames per second this is 0.05, so five steps close about 23% of the gap before
        // the next re-targeting.
        float lerpSpeed = qb::Time::DeltaTime() * 3;
        for (const auto& ref : activedIndicator)
            if (Indicator* arrow = ref.Get(); arrow && arrow->IsActived()) arrow->UpdateAnchorPoint(lerpSpeed);
        --delayFrameUpdate;
        return;
    }
    delayFrameUpdate = SmoothingFrames;
    for (std::size_t i = activedIndicator.size(); i-- > 0;) {
        if (i >= activedIndicator.size()) continue;
        Indicator* arrow = activedIndicator[i].Get();
        if (!arrow) {
            activedIndicator.erase(activedIndicator.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        BaseCharacter* character = arrow->Character();
        if (!character || !character->gameObject().ActiveInHierarchy()) {
            ReturnUI(*arrow);
            continue;
        }
        if (character->IsStatus(CharacterStatus::Invisible)) {
            arrow->HideAlert(false);
            // HideAlert(false) does not touch the tag, so without this line the name would keep
            // floating over an Invisible character.
            if (HeadIndicator* tag = arrow->HeadIndicator()) tag->gameObject().SetActive(false);
            continue;
        }
        AnchorPoint point = ComputeAnchorPoint(character->transform().Position());
        if (point.visible)
            arrow->HideAlert(false);
        else
            arrow->ShowAlert(point.anchor, point.direction);
    }
}

}  // namespace quorble
