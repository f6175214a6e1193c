// The self-check's sandbox: its data folder, preferences and services.
#include "SelfCheckSandbox.h"

#include <ostream>

#include "SelfCheckRun.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "services/KorvexConfig.h"
#include "services/KorvexCore.h"

namespace quorble::app {

// Points the program's data folder at a temporary one and installs the mode's services settings on
// request. The constructor sets the path before it resets the preferences. StartServices puts the
// settings in place first, then runs the start-up hooks.
SelfCheckSandbox::SelfCheckSandbox(const std::string& backend, std::ostream& notes)
    : folder_("quorble-self-check"), backend_(backend) {
    notes << "self-check " << folder_.Note() << "\n";
    notes << "self-check backend: " << (backend.empty() ? std::string("offline") : backend) << "\n";
    qb::DataFolder::SetPath(folder_.Path());
    qb::Preferences::Reset();
}

// The body runs before folder_ is destroyed, so the preferences are reset first.
SelfCheckSandbox::~SelfCheckSandbox() { qb::Preferences::Reset(); }

void SelfCheckSandbox::StartServices() const {
    korvex::KorvexConfig::SetInstance(SelfCheckRun::ServicesConfig(backend_));
    korvex::KorvexCore::RunStartupHooks();
}

}  // namespace quorble::app
