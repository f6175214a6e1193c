// ShowHideAds: an advert button shown only while the user record has advert keys.
#include "services/ShowHideAds.h"

#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"

namespace korvex {

void ShowHideAds::OnEnable() { qb::Tasks::StartRoutine(*this, Check(this)); }

qb::Task<void> ShowHideAds::Check(qb::Ref<ShowHideAds> self) {
    co_await qb::Tasks::WaitUntil([] { return KorvexLoginSupport::User() != nullptr; });
    ShowHideAds* component = self.Get();
    if (!component) co_return;
    const bool shown = KorvexSupport::IsHasAds();
    if (component->gameObject().ActiveSelf() != shown) component->gameObject().SetActive(shown);
}

}  // namespace korvex
