// ShowHideAds: put on the root of an advert button, it keeps the button shown only while the services user
// record carries advert keys. Each time it is enabled it waits, checking once per frame, until a user record
// exists, then sets its own object active exactly when KorvexSupport::IsHasAds() holds; an object it switched
// off stays off until something enables it again. Main thread only.
#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace korvex {

class ShowHideAds final : public qb::Component {
    QB_COMPONENT(ShowHideAds)
protected:
    void OnEnable() override;

private:
    static qb::Task<void> Check(qb::Ref<ShowHideAds> self);
    // Shows or hides the object by the user record's advert keys.
    void Apply();
};

}  // namespace korvex
