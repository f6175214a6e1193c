// TestIronsource: the services SDK's developer buttons for the user record and the rewarded video, each
// reporting in the log and in `text`, the label beside them:
//
//   TestIronsource buttons;
//   buttons.ShowUser();                       label = the record's text form; "No user" logged without one
//   co_await buttons.ReceivedReward();        the receipt of the reward held from the last video
//
// A button's failure stops that operation only (logged). The token's text is never shown. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/tasks/Task.h"
#include "services/KorvexResutlAds.h"

namespace korvex {

class TestIronsource {
public:
    std::string text;                         // the label
    std::optional<KorvexResutlAds> adResutl;  // the last successful rewarded video's result

    // The logged-in user record's text form in the label; without a record "No user" in the log.
    void ShowUser();
    // The receipt of the reward held in adResutl: "Nhận thưởng thành công!" or "Nhận thưởng thất bại!" in the
    // log and the label; nothing held, or a result without a reward record, reports the failure.
    qb::Task<void> ReceivedReward();
    // Whether a bearer token is held, in the label.
    void ShowToken();
};

}  // namespace korvex
