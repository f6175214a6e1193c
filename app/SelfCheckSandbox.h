// SelfCheckSandbox: the self-check's surroundings for as long as it lives, the same in both of its modes: a
// fresh temporary data folder (removed at the end) with its two notes lines, the preferences of that folder
// (reset as it begins and ends), and, once the engine stands, the mode's services settings and start-up hooks.
//
//   SelfCheckSandbox sandbox(def.backend, notes);   self-check data folder: /tmp/quorble-self-check-XXXXXX ...
//   qb::Engine engine(qb::EngineDef{});              ...
//   sandbox.StartServices();                         SelfCheckRun::ServicesConfig, KorvexCore::RunStartupHooks
//
// Main thread only.
#pragma once

#include <iosfwd>
#include <string>

#include "RunFolder.h"

namespace quorble::app {

class SelfCheckSandbox {
public:
    SelfCheckSandbox(const std::string& backend, std::ostream& notes);
    ~SelfCheckSandbox();
    SelfCheckSandbox(const SelfCheckSandbox&) = delete;
    SelfCheckSandbox& operator=(const SelfCheckSandbox&) = delete;

    // The mode's services settings (offline unless a backend was named) and the services' start-up hooks.
    void StartServices() const;

private:
    RunFolder folder_;
    std::string backend_;
};

}  // namespace quorble::app
