// SelfCheckPanel: the self-check's one screen, the "SDK self-check" panel: a button for each operation of the
// services SDK's self-check components, in their order, and the report label (TestIronsource's `text`).
//
//   SelfCheckPanel screen;                     the services started first (KorvexCore::RunStartupHooks)
//   ui.AddPanel(&screen.Panel());              drawn by the window's UI backend
//   ... each frame, after the window's frame: screen.Frame();
//   ui.RemovePanel(&screen.Panel());
//
// Buttons are labelled "<component>.<operation>()" (Panel().ButtonLabels()). A click starts the
// operation in the next Frame, outside the drawing; awaited work runs on in the frame loop and its failure is
// logged at error level, stopping that operation only. The first Frame also does the Fyber screen's first-frame
// login. While a full-screen advert or an offer wall is on screen the panel steps aside, so it can be watched
// and closed; it leaves the banner strips' places at the top and bottom free. "UnitTestIronsource.Test()" wipes the sandbox's store and runs the whole scripted run (lines in
// the log); a click while it runs is refused with a log line. Main thread only.
#pragma once

#include <string>

#include "platform/tasks/Task.h"
#include "platform/uidraw/ToolPanel.h"
#include "services/AnalyticsTest.h"
#include "services/KorvexFyberTest.h"
#include "services/KorvexTapjoyTest.h"
#include "services/Test.h"
#include "services/TestIronsource.h"
#include "services/UnitTestIronsource.h"

namespace quorble::app {

class SelfCheckPanel {
public:
    static constexpr const char* Title = "SDK self-check";

    explicit SelfCheckPanel(const korvex::SelfCheckWaits& waits = {});
    SelfCheckPanel(const SelfCheckPanel&) = delete;
    SelfCheckPanel& operator=(const SelfCheckPanel&) = delete;

    qb::ToolPanel& Panel() { return panel_; }
    // The report label's text.
    const std::string& Report() const { return ironsource_.text; }
    const korvex::UnitTestIronsource& ScriptedRun() const { return unitTest_; }
    bool ScriptedRunGoing() const { return run_.Valid() && !run_.IsCompleted(); }

    // Once a frame, outside the drawing: the first-frame work, the panel's place, then the clicked buttons.
    void Frame();

private:
    void StartScriptedRun();

    korvex::AnalyticsTest analytics_;
    korvex::KorvexFyberTest fyber_;
    korvex::KorvexTapjoyTest tapjoy_;
    korvex::Test notification_;
    korvex::TestIronsource ironsource_;
    korvex::UnitTestIronsource unitTest_;
    qb::Task<void> run_;
    bool started_ = false;
    qb::ToolPanel panel_;
};

}  // namespace quorble::app
