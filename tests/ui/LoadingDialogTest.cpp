// The loading overlay: its dots follow real time (also at a time scale of 0), it keeps itself on top of its
// layer, and Hide closes it.
#include <gtest/gtest.h>

#include <cmath>

#include "PopupTestWorld.h"
#include "platform/time/Time.h"
#include "support/ui/UIDriver.h"
#include "support/ui/UITestObjects.h"
#include "ui/LoadingDialog.h"

namespace quorble::test {
namespace {

TEST(LoadingDialogText, CyclesOneTwoThreeDotsEveryThreeSeconds) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "Loading.  "}, {0.5f, "Loading.  "}, {0.99f, "Loading.  "}, {1.0f, "Loading.. "},   {1.5f, "Loading.. "},
        {2.0f, "Loading..."}, {2.5f, "Loading..."}, {3.2f, "Loading.  "},  {301.6f, "Loading.. "},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadingDialog::WaitText("Loading", c.seconds), c.text) << c.seconds;
}

class LoadingDialogTest : public PopupTest {
protected:
    // Runs frames until real time is `phase` seconds into a 3-second cycle.
    void StepToPhase(float phase) {
        float wait = phase - std::fmod(qb::Time::UnscaledTime(), 3.0f);
        if (wait < 0) wait += 3.0f;
        world.StepSeconds(wait);
    }
};

TEST_F(LoadingDialogTest, DotsFollowRealTimeUntilHidden) {
    qb::Time::SetTimeScale(0);  // the overlay runs while the game stands still
    auto* loading = Push<LoadingDialog>("LoadingDialog");
    ASSERT_NE(loading, nullptr);
    qb::test::UIDriver ui(world);
    for (auto [phase, text] :
         {std::pair{0.5f, "Loading.  "}, {1.5f, "Loading.. "}, {2.5f, "Loading..."}, {0.5f, "Loading.  "}}) {
        StepToPhase(phase);
        EXPECT_EQ(loading->waitText->GetText(), text) << phase;
    }

    ASSERT_NE(loading->transform().Parent(), nullptr);
    qb::GameObject& layer = loading->transform().Parent()->gameObject();
    qb::test::MakeImage(layer, "Later", {100, 100});
    loading->transform().SetAsFirstSibling();
    world.Step();
    EXPECT_EQ(loading->transform().GetSiblingIndex(), static_cast<int>(layer.transform().ChildCount()) - 1)
        << "back on top of its layer";

    qb::Task<void> hide = loading->Hide();
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("LoadingDialog"), nullptr) << "off its layer within the call";
    RunToEnd(hide);
    EXPECT_FALSE(loading->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace quorble::test
