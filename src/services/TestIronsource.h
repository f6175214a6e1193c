// TestIronsource: the services SDK's developer buttons for the login, the user record, the adverts and the
// banner, each reporting in the log or in `text`, the label beside them:
//
//   TestIronsource buttons;
//   buttons.Login();                          "Đăng nhập thành công" or "Đăng nhập thất bại" in the log
//   buttons.ShowISVideo();                    label = the result's text form; the result held in adResutl
//   buttons.ShowUser();                       label = the record's text form; "No user" logged without one
//   buttons.ReceivedReward();                 the receipt of the reward held from the last video
//
// The awaited ones return at once and run on (their Task may be dropped). A button's failure stops that
// operation only (logged at error level); one that needs the user record logs an error without one and leaves
// the label. The token's text is never shown. Main thread only.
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

    // The login itself (not the facade's): "Đăng nhập thành công" or "Đăng nhập thất bại" in the log.
    qb::Task<void> Login();
    // The facade's rewarded video at Normal: on success the label shows the result's text form and adResutl
    // holds it; otherwise "Không có phần thưởng" in the log.
    qb::Task<void> ShowISVideo();
    // The logged-in user record's text form in the label; without a record "No user" in the log.
    void ShowUser();
    // The receipt of the reward held in adResutl: "Nhận thưởng thành công!" or "Nhận thưởng thất bại!" in the
    // log and the label; nothing held, or a result without a reward record, reports the failure.
    qb::Task<void> ReceivedReward();
    // The user record's game data text in the label.
    void GetData();
    // The user record's game data set to "mmmmmmmmmm" (stored, and pushed later as every setter does):
    // "Save Data Success" in the label and the log.
    void SetData();
    // The device's advertising identifier in the label (the label unchanged and "No advertising ID" logged
    // when the platform has none).
    qb::Task<void> GetAdsId();
    // Whether a bearer token is held, in the label.
    void ShowToken();
    // The facade's banner at the top.
    void ShowBanner();
    // The facade's interstitial: "ShowInterstitial success" or "ShowInterstitial fail" in the log.
    qb::Task<void> ShowInterstitial();
    // The facade's banner hidden.
    void HideBanner();
};

}  // namespace korvex
