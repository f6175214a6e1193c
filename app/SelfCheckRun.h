// SelfCheckRun: the program's self-check mode (`quorble --self-check`): the services SDK's scripted check
// (korvex::UnitTestIronsource) run headless on the real clock, one line per check printed as it comes:
//
//   pass: TestLogin pass
//   note: TestLogin with Token Expried
//   FAIL: TestShowVideo fali
//   self-check: 41 passed, 1 failed
//
// It never touches the player's progress: the data folder is a fresh temporary one (removed at the end), so
// the preferences and the encrypted store are the run's own. Without a backend address it plays against the
// offline backend with its advert side and the simulated advert network, the offline backend serving the
// self-check's own game configuration; with one, against that backend with the shipped services settings.
// Exit code 0 when every check passed, 1 when one failed or the run could not start. With def.window the
// panel of SelfCheckWindow.h opens instead, on the same sandbox, backend and settings. Main thread only.
#pragma once

#include <iosfwd>
#include <string>

#include "services/KorvexConfig.h"

namespace quorble::app {

struct SelfCheckDef {
    std::string backend;            // "http://host[:port]", empty: the offline backend
    bool window = false;            // the panel in a window (SelfCheckWindow) instead of the scripted run
    float waitScale = 1;            // the scripted run's fixed waits times this (korvex::SelfCheckWaits::Scaled)
    std::ostream* out = nullptr;    // the check lines; null: standard output
    std::ostream* notes = nullptr;  // the data folder line and start-up failures; null: standard error
};

class SelfCheckRun {
public:
    static int Run(const SelfCheckDef& def);
    // The services settings of the mode: the shipped ones, offline with the advert side and the self-check's
    // game configuration unless `backend` names one.
    static korvex::KorvexConfig ServicesConfig(const std::string& backend);
};

}  // namespace quorble::app
