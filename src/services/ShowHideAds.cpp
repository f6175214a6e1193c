// ShowHideAds: an advert button shown only while the user record has advert keys.
#include "services/ShowHideAds.h"

#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex {

void ShowHideAds::OnEnable() {
    // With a record the check is done at once: it may switch the object off inside OnEnable, where no routine
    // could be started.
    if (KorvexLoginSupport::User()) {
        Apply();
        return;
    }
    qb::Tasks::StartRoutine(*this, Check(this));
}

qb::Task<void> ShowHideAds::Check(qb::Ref<ShowHideAds> self) {
    co_await qb::Tasks::WaitUntil([] { return KorvexLoginSupport::User() != nullptr; });
    if (ShowHideAds* component = self.Get()) component->Apply();
}

void ShowHideAds::Apply() {
    const bool shown = KorvexSupport::IsHasAds();
    if (gameObject().ActiveSelf() != shown) gameObject().SetActive(shown);
}

}  // namespace korvex
