// Screen classes by height over width, and RatioScale's one-time adaptation.
#include <gtest/gtest.h>

#include "core/DeviceInfo.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "ui/RatioScale.h"

namespace quorble {
namespace {

// Checks how a screen's height over width picks its class, and how RatioScale uses that class to
// adapt an element's scale or a canvas scaler's match value. The class is settled at the first
// reading of DeviceInfo, so a case sets the screen size before it adds a RatioScale. The
// adaptation happens on adding the component, which is gone after the next frame.
class ScreenScalingTest : public qb::test::EngineTest {};

TEST_F(ScreenScalingTest, ScreenClassesByHeightOverWidth) {
    struct Case {
        float width, height;
        ScreenType type;
    };
    // Both limits are tested on the value itself: 2.0 already counts as tall, while 1.613 still
    // counts as a tablet and 1.614 is normal.
    const Case cases[] = {
        {1080, 2400, ScreenType::TallPhone},  // 2.22
        {1080, 2160, ScreenType::TallPhone},  // exactly 2.0
        {1080, 1920, ScreenType::Normal},     // 1.78
        {1000, 1614, ScreenType::Normal},     // just above 1.613
        {1000, 1613, ScreenType::Tablet},     // 1.613 itself
        {1536, 2048, ScreenType::Tablet},     // 1.33
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceInfo::Classify(c.height / c.width), c.type) << c.width << "x" << c.height;

    qb::UISystem::SetScreenSize({1536, 2048});
    EXPECT_EQ(DeviceInfo::DeviceType(), ScreenType::Tablet);
    // This size alone would give 2400 / 1080 = 2.22, a tall phone. The class and the ratio both
    // stay at the first reading.
    qb::UISystem::SetScreenSize({1080, 2400});  // the screen turns: the class stays for the run
    EXPECT_EQ(DeviceInfo::DeviceType(), ScreenType::Tablet);
    EXPECT_NEAR(DeviceInfo::Ratio(), 2048.0f / 1536.0f, 1e-5f);
}

TEST_F(ScreenScalingTest, RatioScaleScalesOrMatchesOnceAndRemovesItself) {
    qb::UISystem::SetScreenSize({1080, 2400});  // TallPhone
    qb::GameObject& element = qb::GameObject::Create("Panel");
    element.transform().SetLocalScale({2, 2, 2});
    // The factor multiplies the scale already there: x becomes 2 * 0.5 = 1, y and z stay at 2, and
    // the 1.2 plays no part on this screen.
    element.AddComponent<RatioScale>(RatioScale::Def{false, 0.5f, 1.2f, true, false});
    EXPECT_EQ(element.transform().LocalScale(), qb::Vector3(1, 2, 2)) << "x only, by the tall-phone scale";

    qb::GameObject& canvas = qb::GameObject::Create("Canvas");
    auto& scaler = canvas.AddComponent<qb::CanvasScaler>();
    // With the first field true, the component sets the scaler's match value instead of scaling
    // the element.
    canvas.AddComponent<RatioScale>(RatioScale::Def{true, 1.0f, 0.0f, false, false});
    EXPECT_EQ(scaler.MatchWidthOrHeight(), 1.0f);
    world.Step();
    EXPECT_EQ(element.GetComponent<RatioScale>(), nullptr);
    EXPECT_EQ(canvas.GetComponent<RatioScale>(), nullptr);
}

TEST_F(ScreenScalingTest, NormalScreensMatchWidthOrKeepTheirScale) {
    qb::UISystem::SetScreenSize({1080, 1920});
    qb::GameObject& canvas = qb::GameObject::Create("Canvas");
    auto& scaler = canvas.AddComponent<qb::CanvasScaler>();
    // Starts away from 0, so the 0 expected below must have been written by RatioScale.
    scaler.SetMatchWidthOrHeight(0.7f);
    canvas.AddComponent<RatioScale>(RatioScale::Def{true, 1.0f, 1.0f, false, false});
    EXPECT_EQ(scaler.MatchWidthOrHeight(), 0.0f);
    qb::GameObject& element = qb::GameObject::Create("Panel");
    // Both factors are 0.5, so either one being applied on a normal screen would show in the
    // scale.
    element.AddComponent<RatioScale>(RatioScale::Def{false, 0.5f, 0.5f, true, true});
    EXPECT_EQ(element.transform().LocalScale(), qb::Vector3(1, 1, 1));
}

}  // namespace
}  // namespace quorble
