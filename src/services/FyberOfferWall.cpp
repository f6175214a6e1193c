// One Fyber opening: the callbacks it sets, the opening report and its time limit.
#include "services/FyberOfferWall.h"

#include <memory>

#include "platform/log/Log.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexConstants.h"
#include "services/KorvexFyberInit.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexSupport.h"

namespace korvex {
namespace {

struct Opening {
    qb::TaskCompletionSource<bool> done;
    bool isShowEvent = false;
};

std::shared_ptr<Opening>& Current() {
    static std::shared_ptr<Opening> opening;
    return opening;
}

qb::Task<void> FinishLater(qb::TaskCompletionSource<bool> done) {
    co_await qb::Tasks::NextFrame();
    done.TrySetResult(false);
}

qb::Task<void> LimitShowWait(std::shared_ptr<Opening> opening) {
    co_await qb::Tasks::Delay(FyberOfferWall::kShowLimitSeconds, qb::TimeKind::Real);
    if (opening->isShowEvent || opening->done.IsCompleted()) co_return;
    qb::Log::Warning("Fyber: the offer wall was not shown within {0} s; the opening ends",
                     FyberOfferWall::kShowLimitSeconds);
    opening->done.TrySetResult(false);
}

}  // namespace

FyberOfferWall& FyberOfferWall::Shared() {
    static FyberOfferWall wall;
    return wall;
}

bool FyberOfferWall::isHas() const {
    KorvexUser* user = KorvexSupport::GetUser();
    return user && user->fyber.has_value();
}

qb::Task<bool> FyberOfferWall::ShowAsync() {
    KorvexFyberInit* init = KorvexFyberInit::Instance();
    if (!init) {
        qb::Log::Error("Fyber: the offer wall's adapter does not exist; the wall cannot open");
        co_return false;
    }
    std::shared_ptr<Opening>& current = Current();
    if (current && !current->done.IsCompleted()) {
        qb::Log::Info("Fyber: a new opening replaces one still waiting; that one ends false");
        FinishLater(current->done).Forget();
    }
    auto opening = std::make_shared<Opening>();
    current = opening;
    init->OnOfwShownEvent = [opening] {
        KorvexHttpSupport::SendRequest(KorvexConstants::Http::fyberClick, "PUT", "").Forget();
        opening->isShowEvent = true;
    };
    init->OnOfwClosedEvent = [opening] {
        if (!opening->isShowEvent) qb::Log::Info("Fyber: the wall was closed without being shown");
        opening->done.TrySetResult(opening->isShowEvent);
    };
    init->OnOfwFailedToShowEvent = [opening] { opening->done.TrySetResult(false); };
    LimitShowWait(opening).Forget();
    init->Show();
    qb::TaskCompletionSource<bool> done = opening->done;
    co_return co_await done.GetTask();
}

}  // namespace korvex
