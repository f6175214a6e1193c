// The self-check's panel: its buttons bound to the services SDK's self-check components.
#include "SelfCheckPanel.h"

#include <functional>
#include <utility>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallSimulation.h"

namespace quorble::app {
namespace {

// A full-screen advert or an offer wall that the person must be able to see and close.
bool SomethingOnScreen() {
    return qb::AdNetwork::IsShowing() || qb::OfferWallSimulation::IsOpen(qb::OfferWallKind::Tapjoy) ||
           qb::OfferWallSimulation::IsOpen(qb::OfferWallKind::Fyber);
}

}  // namespace

// Clear of the banner strips at the top and the bottom of the screen (an eighth of the width high each).
SelfCheckPanel::SelfCheckPanel(const korvex::SelfCheckWaits& waits)
    : panel_(qb::ToolPanelDef{.title = Title, .top = 0.09f, .height = 0.82f}) {
    unitTest_.waits = waits;
    // Awaited work runs on by itself; a failure reaches the error log.
    auto start = [](std::function<qb::Task<void>()> work) { return [work] { work().Forget(); }; };
    struct Button {
        const char* label;
        std::function<void()> action;
    };
    const Button buttons[] = {
        {"AnalyticsTest.SendEvent()", start([this] { return analytics_.SendEvent(); })},
        {"KorvexFyberTest.Show()", start([this] { return fyber_.Show(); })},
        {"KorvexTapjoyTest.Login()", start([this] { return tapjoy_.Login(); })},
        {"KorvexTapjoyTest.ShowOfferWall()", start([this] { return tapjoy_.ShowOfferWall(); })},
        {"Test.test()", [this] { notification_.test(); }},
        {"TestIronsource.Login()", start([this] { return ironsource_.Login(); })},
        {"TestIronsource.ShowISVideo()", start([this] { return ironsource_.ShowISVideo(); })},
        {"TestIronsource.ShowUser()", [this] { ironsource_.ShowUser(); }},
        {"TestIronsource.ReceivedReward()", start([this] { return ironsource_.ReceivedReward(); })},
        {"TestIronsource.GetData()", [this] { ironsource_.GetData(); }},
        {"TestIronsource.SetData()", [this] { ironsource_.SetData(); }},
        {"TestIronsource.GetAdsId()", start([this] { return ironsource_.GetAdsId(); })},
        {"TestIronsource.ShowToken()", [this] { ironsource_.ShowToken(); }},
        {"TestIronsource.ShowBanner()", [this] { ironsource_.ShowBanner(); }},
        {"TestIronsource.ShowInterstitial()", start([this] { return ironsource_.ShowInterstitial(); })},
        {"TestIronsource.HideBanner()", [this] { ironsource_.HideBanner(); }},
        {"UnitTestIronsource.Test()", [this] { StartScriptedRun(); }},
        {"UnitTestIronsource.TestGameConfig()", [this] { unitTest_.TestGameConfig(); }},
    };
    for (const Button& button : buttons) panel_.AddButton(button.label, button.action);
    panel_.AddHeading("Report");
    panel_.AddLabel([this] { return ironsource_.text; });
}

void SelfCheckPanel::Frame() {
    if (!started_) {
        started_ = true;
        fyber_.Start();
    }
    panel_.SetVisible(!SomethingOnScreen());
    panel_.RunClicked();
}

void SelfCheckPanel::StartScriptedRun() {
    if (ScriptedRunGoing()) {
        qb::Log::Info("UnitTestIronsource.Test(): the scripted run is still going");
        return;
    }
    run_ = unitTest_.Test();
}

}  // namespace quorble::app
