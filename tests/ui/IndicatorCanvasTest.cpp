// The indicator overlay: arrows clamped inside the padded edge, the behind-camera and camera-plane cases, the
// one-in-six re-targeting with smoothing between, hiding and returning pairs, and name tags that follow and
// rise with their characters.
#include <gtest/gtest.h>

#include <cmath>

#include "MatchScreenTestWorld.h"
#include "gameplay/CameraControl.h"
#include "gameplay/StatSystem.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "ui/HeadIndicator.h"
#include "ui/Indicator.h"
#include "ui/IndicatorCanvas.h"

namespace quorble::test {
namespace {

// The overlay on a 1080 x 1920 screen at scale 1, seen by a camera at the origin looking along +z. The
// template's arrows are 96 x 96 with paddings top 110, bottom 40, left and right 16.
class IndicatorCanvasTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        camera = &qb::GameObject::Create("Camera").AddComponent<qb::Camera>();
        CameraControl::ActiveCam = camera;
        overlay = Open<IndicatorCanvas>("IndicatorCanvas");
        ASSERT_NE(overlay, nullptr);
    }
    // Runs frames until the next re-targeting has happened (it runs on one frame in six).
    void UntilRetargeted() {
        // One frame more than SmoothingFrames is a full cycle of six, so exactly one re-targeting
        // falls into it wherever the cycle stands. Up to five smoothing frames may follow it, so
        // callers check only what those leave unchanged.
        for (int i = 0; i <= IndicatorCanvas::SmoothingFrames; ++i) world.Step();
    }

    qb::Camera* camera = nullptr;
    IndicatorCanvas* overlay = nullptr;
};

TEST_F(IndicatorCanvasTest, OpeningFillsThePoolsAndComputesTheLimits) {
    EXPECT_EQ(IndicatorCanvas::I.Get(), overlay);
    ASSERT_NE(overlay->IndicatorPool(), nullptr);
    EXPECT_EQ(overlay->IndicatorPool()->IdleCount(), IndicatorCanvas::PoolSize);
    EXPECT_EQ(overlay->HeadIndicatorPool()->IdleCount(), IndicatorCanvas::PoolSize);
    IndicatorCanvas::Limits screen = overlay->ScreenLimits();
    EXPECT_FLOAT_EQ(screen.left, -540);
    EXPECT_FLOAT_EQ(screen.top, 960);
    IndicatorCanvas::Limits item = overlay->ItemLimits();
    // Positions are counted from the screen's centre, and the limits hold the arrow's centre: half
    // its 96 pixels is added to the padding, so its edge just meets the padding. That gives -476
    // and 476 across, -872 and 802 up and down, the numbers the tests below expect.
    EXPECT_FLOAT_EQ(item.left, -540 + 16 + 48);
    EXPECT_FLOAT_EQ(item.right, 540 - 16 - 48);
    EXPECT_FLOAT_EQ(item.bottom, -960 + 40 + 48);
    EXPECT_FLOAT_EQ(item.top, 960 - 110 - 48);
}

TEST_F(IndicatorCanvasTest, AnchorsAreClampedInsideThePaddedEdgeOnTheCharactersSide) {
    struct Case {
        const char* what;
        qb::Vector3 world;
        bool visible;
        // Expected centre of the arrow, from the screen's centre. For a visible point it is not
        // checked, since its arrow is hidden.
        qb::Vector2 anchor;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true, {0, 0}},
        {"above", {0, 100, 10}, false, {0, 802}},
        {"below", {0, -100, 10}, false, {0, -872}},
        {"left", {-100, 0, 10}, false, {-476, 0}},
        {"far up right", {300, 300, 10}, false, {476, 802}},
        {"behind, to the right", {5, 0, -10}, false, {476, 0}},
        {"behind, to the left", {-5, 0, -10}, false, {-476, 0}},
        {"on the camera plane, right", {5, 0, 0}, false, {476, 0}},
        {"at the camera", {0, 0, 0}, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndicatorCanvas::AnchorPoint p = overlay->ComputeAnchorPoint(c.world);
        EXPECT_EQ(p.visible, c.visible);
        // Checked before the visible cases leave the loop, so that it also covers the point at the
        // camera, whose direction has no length and would become NaN if divided by it.
        ASSERT_TRUE(std::isfinite(p.direction.x) && std::isfinite(p.direction.y)) << "never NaN";
        if (c.visible) continue;
        EXPECT_NEAR(p.anchor.x, c.anchor.x, 1e-2f);
        EXPECT_NEAR(p.anchor.y, c.anchor.y, 1e-2f);
        // The direction points from the centre toward the character, on its own side.
        if (c.anchor.x != 0) {
            // The sign is compared only for a non-zero coordinate: 0 and -0 have different sign
            // bits, so "above", with x 0, would pass or fail by chance.
            EXPECT_EQ(std::signbit(p.direction.x), std::signbit(c.anchor.x));
        }
        if (c.anchor.y != 0) {
            EXPECT_EQ(std::signbit(p.direction.y), std::signbit(c.anchor.y));
        }
    }
}

TEST_F(IndicatorCanvasTest, PointsBehindTheCameraAreMovedJustInFrontBeforeProjection) {
    qb::Vector2 centre(540, 960);
    // The depth here is -10, and dividing by it would flip the sign of x and throw the point to
    // the left. Moved to a small positive depth, 5 keeps its sign and lands far past the right
    // edge.
    qb::Vector2 behindRight = IndicatorCanvas::WorldToScreenPointProjected(*camera, {5, 0, -10});
    EXPECT_GT(behindRight.x, 1080) << "right of the screen, not mirrored to the left";
    // This point lies at depth 0, where the plain projection divides by zero; the upward offset of
    // 3 has to come out as a finite point above the screen.
    qb::Vector2 plane = IndicatorCanvas::WorldToScreenPointProjected(*camera, {0, 3, 0});
    EXPECT_TRUE(std::isfinite(plane.x) && std::isfinite(plane.y));
    EXPECT_GT(plane.y, 1920);
    qb::Vector2 ahead = IndicatorCanvas::WorldToScreenPointProjected(*camera, {0, 0, 5});
    EXPECT_NEAR(ahead.x, centre.x, 1e-3f);
    EXPECT_NEAR(ahead.y, centre.y, 1e-3f);
}

TEST_F(IndicatorCanvasTest, RequestHandsOutAPairForTheCharacter) {
    BaseCharacter& c = MakeCharacter("Ann", {0, 0, 10});
    Indicator* arrow = overlay->RequestUI(c);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Character(), &c);
    EXPECT_EQ(arrow->transform().Parent(), &overlay->containerRect->transform());
    EXPECT_EQ(arrow->nameText->GetText(), "Ann");
    EXPECT_FLOAT_EQ(arrow->indicatorImage->GetColor().a, 1);
    // The overlay hands out the arrow alone; its tag, from the second pool, is reached through it
    // and follows the same character.
    HeadIndicator* tag = arrow->HeadIndicator();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Character(), &c);
    EXPECT_EQ(tag->nameText->GetText(), "Ann");
    EXPECT_TRUE(tag->gameObject().ActiveSelf());
    EXPECT_EQ(overlay->ActivedIndicators().size(), 1u);
    EXPECT_EQ(overlay->IndicatorPool()->IdleCount(), IndicatorCanvas::PoolSize - 1);
}

TEST_F(IndicatorCanvasTest, OneFrameInSixRetargetsAndTheFiveBetweenSmooth) {
    BaseCharacter& c = MakeCharacter("Ann", {0, 100, 10});  // above the visible area
    Indicator* arrow = overlay->RequestUI(c);
    ASSERT_NE(arrow, nullptr);
    const qb::Vector2 start = arrow->Position();
    world.Step();  // re-targeting: the arrow was shown, so it is not moved
    EXPECT_TRUE(arrow->IsActived());
    EXPECT_NEAR(arrow->NextPoint().y, 802, 1e-2f);
    EXPECT_EQ(arrow->Position(), start);

    // The smoothing is recomputed here frame by frame: each frame covers DeltaTime * 3 of the gap
    // that is left. At 60 frames a second that is 5 percent, so a gap of 100 goes to 95, then
    // 90.25, and after five frames about 77. The arrow is thus still on its way when the next
    // target is set.
    qb::Vector2 expected = start;
    for (int i = 0; i < IndicatorCanvas::SmoothingFrames; ++i) {
        world.Step();
        expected += (arrow->NextPoint() - expected) * (qb::Time::DeltaTime() * 3);
        EXPECT_NEAR(arrow->Position().x, expected.x, 1e-3f);
        EXPECT_NEAR(arrow->Position().y, expected.y, 1e-3f);
    }
    c.transform().SetPosition({-100, 0, 10});  // now off to the left
    world.Step();                              // the sixth frame re-targets without moving
    EXPECT_NEAR(arrow->NextPoint().x, -476, 1e-2f);
    EXPECT_NEAR(arrow->Position().y, expected.y, 1e-3f);
    world.Step();
    EXPECT_LT(arrow->Position().x, expected.x) << "smoothing toward the new target";
}

TEST_F(IndicatorCanvasTest, AVisibleCharacterHidesItsArrowWhichReappearsAtItsNewTargetAtOnce) {
    BaseCharacter& c = MakeCharacter("Ann", {0, 0, 10});
    Indicator* arrow = overlay->RequestUI(c);
    world.Step();
    EXPECT_FALSE(arrow->gameObject().ActiveSelf());
    EXPECT_FALSE(arrow->IsActived());
    EXPECT_TRUE(arrow->HeadIndicator()->gameObject().ActiveSelf()) << "the tag stays";

    c.transform().SetPosition({-100, 0, 10});
    // The hidden arrow has to jump to its target: gliding there at 5 percent of the gap a frame
    // would take far longer than these six frames.
    UntilRetargeted();
    ASSERT_TRUE(arrow->gameObject().ActiveSelf());
    EXPECT_NEAR(arrow->Position().x, -476, 1e-2f);
    EXPECT_NEAR(arrow->Position().y, 0, 1e-2f);
    EXPECT_NEAR(arrow->RightAxis().x, -1, 1e-4f) << "pointing toward the character";
    EXPECT_NEAR(arrow->RightAxis().y, 0, 1e-4f);
    // The name is turned against the arrow: the arrow's right axis is (-1, 0), half a turn, and
    // the name's has to stay at (1, 0), or it would be upside down.
    qb::Vector3 nameRight = arrow->nameText->transform().Right();
    EXPECT_NEAR(nameRight.x, 1, 1e-4f) << "the name reads upright while the arrow points left";
    EXPECT_NEAR(nameRight.y, 0, 1e-4f);
}

TEST_F(IndicatorCanvasTest, AnInvisibleCharacterLosesArrowAndTagUntilItIsNextOffScreen) {
    BaseCharacter& c = MakeCharacter("Ann", {0, 100, 10});
    Indicator* arrow = overlay->RequestUI(c);
    world.Step();
    ASSERT_TRUE(arrow->gameObject().ActiveSelf());
    c.SetStatus(CharacterStatus::Invisible);
    UntilRetargeted();
    EXPECT_FALSE(arrow->gameObject().ActiveSelf());
    EXPECT_FALSE(arrow->HeadIndicator()->gameObject().ActiveSelf());

    c.RemoveStatus(CharacterStatus::Invisible);
    c.transform().SetPosition({0, 0, 10});  // visible: still no tag
    UntilRetargeted();
    EXPECT_FALSE(arrow->HeadIndicator()->gameObject().ActiveSelf());
    // Losing the status is not enough to bring the tag back; it is switched on by the re-targeting
    // that shows the arrow again, so the character first has to leave the screen.
    c.transform().SetPosition({0, -100, 10});
    UntilRetargeted();
    EXPECT_TRUE(arrow->gameObject().ActiveSelf());
    EXPECT_TRUE(arrow->HeadIndicator()->gameObject().ActiveSelf());
}

TEST_F(IndicatorCanvasTest, PairsOfGoneOrInactiveCharactersGoBackToThePools) {
    BaseCharacter& a = MakeCharacter("Ann", {0, 100, 10});
    BaseCharacter& b = MakeCharacter("Bob", {0, 100, 10});
    Indicator* arrowA = overlay->RequestUI(a);
    overlay->RequestUI(b);
    world.Step();
    // Nobody calls ReturnUI here; the overlay finds both pairs itself at the next re-targeting.
    // Two in one pass also covers taking entries out of the active list while going through it.
    a.gameObject().SetActive(false);
    qb::Destroy(b.gameObject());
    UntilRetargeted();
    EXPECT_TRUE(overlay->ActivedIndicators().empty());
    EXPECT_EQ(overlay->IndicatorPool()->IdleCount(), IndicatorCanvas::PoolSize);
    EXPECT_EQ(overlay->HeadIndicatorPool()->IdleCount(), IndicatorCanvas::PoolSize);
    EXPECT_EQ(arrowA->transform().Parent(), &overlay->IndicatorPool()->transform()) << "parked under its pool";
    EXPECT_FALSE(arrowA->HeadIndicator()->positionConstraint->IsConstraintActive());
}

TEST_F(IndicatorCanvasTest, TheNextRequestTakesTheLastReturnedArrowWithANewColour) {
    BaseCharacter& a = MakeCharacter("Ann", {0, 100, 10});
    BaseCharacter& b = MakeCharacter("Bob", {0, 100, 10});
    Indicator* first = overlay->RequestUI(a);
    // Copied, not referenced, because the next request recolours this same arrow.
    qb::Color colour = first->indicatorImage->GetColor();
    overlay->ReturnUI(*first);
    Indicator* again = overlay->RequestUI(b);
    EXPECT_EQ(again, first);
    EXPECT_NE(again->indicatorImage->GetColor(), colour);
    EXPECT_EQ(again->nameText->GetText(), "Bob");

    overlay->RequestUI(a);
    overlay->ClearAll();
    EXPECT_TRUE(overlay->ActivedIndicators().empty());
    EXPECT_EQ(overlay->IndicatorPool()->IdleCount(), IndicatorCanvas::PoolSize);
}

TEST_F(IndicatorCanvasTest, NameTagsFollowTheirCharactersAndRiseAsTheyGrow) {
    // Set before the request, because the tag takes the camera's tilt when it is handed out,
    // before any frame runs.
    camera->transform().SetEulerAngles({35, 0, 0});
    BaseCharacter& c = MakeCharacter("Ann", {2, 0, 8});
    Indicator* arrow = overlay->RequestUI(c);
    HeadIndicator* tag = arrow->HeadIndicator();
    EXPECT_NEAR(tag->transform().EulerAngles().x, 35, 1e-3f) << "faces the camera's tilt";
    world.Step();
    const qb::Vector3 offset = tag->offset;
    // Reads position and scale anew at each call, so the tag has to keep to the character's
    // position plus the offset plus the vertical scale: at y 1 with a scale of 1, that is 2 plus
    // the offset.
    auto expectAbove = [&](const char* when) {
        SCOPED_TRACE(when);
        qb::Vector3 expected = c.transform().Position() + offset + qb::Vector3(0, c.transform().LocalScale().y, 0);
        qb::Vector3 actual = tag->transform().Position();
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    };
    expectAbove("after hand-out");
    c.transform().SetPosition({-3, 1, 12});
    world.Step();
    expectAbove("after a move");
    const float before = tag->transform().Position().y;
    c.GetStatSystem()->SetScaleSize(1);  // a bare fighter starts without a size
    c.ScaleUp(1.0f);
    world.Step();
    // The formula alone would also hold if the character had not grown at all, so the rise is
    // checked on its own first.
    EXPECT_GT(tag->transform().Position().y, before);
    expectAbove("after growing");
}

}  // namespace
}  // namespace quorble::test
