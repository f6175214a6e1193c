// The services user record: the input is the "data" object of the backend's login answer. The record is made
// from it (merging with the encrypted store, then pushed to the offline backend), reloaded from it as a
// refresh would, and its configuration read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/json/Json.h"
#include "services/DataSave.h"
#include "services/KorvexConfig.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexUser.h"
#include "support/FuzzWorld.h"

namespace {

void ResetRunState() {
    korvex::KorvexLoginSupport::Reset();
    korvex::KorvexHttpSupport::Reset();
    korvex::DataSave::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = qb::json::Parse(qb::fuzz::Text(data, size));
    if (!parsed) return 0;

    qb::fuzz::FuzzWorld world;
    ResetRunState();
    korvex::KorvexConfig config;
    config.storeKey = "Fz4kVx2LmP9rT4wQ";
    config.isFakeServer = true;
    korvex::KorvexConfig::SetInstance(config);
    {
        auto user = korvex::KorvexUser::CreateFromData(parsed.Value());
        world.StepFrames(3);  // the offline backend answers the push one frame later
        user->LoadUser(parsed.Value());
        (void)user->ToString();
        (void)user->GetConfig<int>("maxLevel");
        (void)user->GetConfig<std::string>("notice");
        world.StepFrames(3);
    }
    ResetRunState();
    return 0;
}
