// IndicatorCanvas: the match's indicator overlay (eUIID IndicatorCanvas). Every character gets an arrow
// (Indicator) that sits at the screen edge and points toward it while it is off screen, and a name tag
// (HeadIndicator) that floats above its head; both come from pools.
//
//   Indicator* arrow = IndicatorCanvas::I->RequestUI(character);   a pair from the pools, for the character
//   IndicatorCanvas::I->ReturnUI(*arrow);                          the pair back to the pools
//   IndicatorCanvas::I->ClearAll();                                every pair back (the return home)
//
// Init fills both pools to 12 idle objects (parameters are not read); Show computes the limits from the
// container's size, itemSize and the paddings; Hide waits a frame (the match flow closes the overlay with
// CanvasManager::Pop). Per frame while active: one frame in six re-targets every arrow (last to first): a
// character gone or inactive returns its pair, an Invisible one hides its arrow and its tag, a visible one hides
// its arrow, one off screen shows it clamped inside the padded edge, pointing from the container's centre; the
// five frames between move each shown arrow 3 × frame time of the way to its target (direction twice as fast).
// Positions come through CameraControl::ActiveCam (no camera: every arrow hidden). I is the instance, set when
// it is created (empty before that and once it is gone: check it). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/base/Math.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class BaseCharacter;
class Indicator;

class IndicatorCanvas final : public BaseUIComp {
    QB_COMPONENT(IndicatorCanvas)
public:
    static constexpr int PoolSize = 12;
    static constexpr int SmoothingFrames = 5;  // frames between two re-targetings

    static inline qb::Ref<IndicatorCanvas> I;

    IndicatorCanvas();

    // Template-set fields.
    qb::Ref<qb::RectTransform> containerRect;  // arrow positions are local positions in it
    std::string indicatorPrefab = "Indicator";
    std::string headIndicatorPrefab = "HeadIndicator";
    qb::Vector2 itemSize{96, 96};
    float paddingTop = 0;
    float paddingBottom = 0;
    float paddingRight = 0;
    float paddingLeft = 0;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    // Null (logged) when the pools cannot make a pair.
    Indicator* RequestUI(BaseCharacter& character);
    void ReturnUI(Indicator& alertUI);
    void ClearAll();

    // The screen point of a world position; a point behind or on the camera plane is moved just in front of
    // it first, so it lands on its own side of the screen and never gives NaN.
    static qb::Vector2 WorldToScreenPointProjected(const qb::Camera& camera, const qb::Vector3& worldPos);

    // Where an arrow goes for a world position: `visible` (no arrow), else the clamped anchor and the
    // direction from the container's centre (not normalised).
    struct AnchorPoint {
        bool visible = true;
        qb::Vector2 anchor{0};
        qb::Vector2 direction{0};
    };
    AnchorPoint ComputeAnchorPoint(const qb::Vector3& worldPos) const;

    // Rectangles in container coordinates.
    struct Limits {
        float left = 0, right = 0, bottom = 0, top = 0;
    };
    Limits ScreenLimits() const { return {limitScreenLeft, limitScreenRight, limitScreenBottom, limitScreenTop}; }
    Limits ItemLimits() const { return {limitItemLeft, limitItemRight, limitItemBottom, limitItemTop}; }
    const std::vector<qb::Ref<Indicator>>& ActivedIndicators() const { return activedIndicator; }
    ObjectPool* IndicatorPool() const { return indicatorPool.Get(); }
    ObjectPool* HeadIndicatorPool() const { return headIndicatorPool.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void ComputeLimits();

    std::vector<qb::Ref<Indicator>> activedIndicator;
    float limitScreenLeft = 0, limitScreenRight = 0, limitScreenBottom = 0, limitScreenTop = 0;
    float limitItemLeft = 0, limitItemRight = 0, limitItemBottom = 0, limitItemTop = 0;
    int delayFrameUpdate = 0;
    qb::Ref<ObjectPool> indicatorPool;
    qb::Ref<ObjectPool> headIndicatorPool;
};

}  // namespace quorble
