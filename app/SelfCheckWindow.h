// SelfCheckWindow: the self-check mode in a window (`quorble --self-check --window`): the "SDK self-check"
// panel (SelfCheckPanel.h) drawn with Dear ImGui's own widgets over an empty screen, for a person to press the
// self-check's buttons one at a time and read the report label; the buttons' log lines go to standard error.
//
//   int code = SelfCheckWindow::Run({.backend = "", .window = true});
//
// The same sandbox as the headless mode (a fresh temporary data folder, removed at the end, so the player's
// progress is never touched), the same services settings (SelfCheckRun::ServicesConfig: the offline backend
// with its advert side and the simulated services, or def.backend) and the same waits (def.waitScale). A
// 540 x 960 portrait window, the real clock, no sound; adverts and offer walls show as panels a person can watch
// and close, with the self-check panel stepping aside meanwhile. Events come from the window's frame loop:
// the frame is drawn, then the clicked buttons start. Closing the window (or Ctrl+C) ends it.
// Exit codes: 0 once the window closed; 1 when the UI cannot be drawn; NoDisplayExitCode without a display.
// Main thread only; never beside a game.
#pragma once

#include "SelfCheckRun.h"

namespace quorble::app {

class SelfCheckWindow {
public:
    static constexpr int NoDisplayExitCode = 3;
    static constexpr const char* WindowTitle = "Quorble SDK self-check";

    static int Run(const SelfCheckDef& def);
};

}  // namespace quorble::app
