// PopupScreenTemplates: the templates of the small popups, built from their content layouts (content/ui/):
// LoadingDialog, NewSkinDialog, RankUpDialog (with its "Show" clip) and NotifyDialog (with "Show" and "Hide"),
// each registered under the identifier the game's UI theme (UITheme.json) gives its eUIID. The rank bar
// (RankHUD::Create), the money flight (FlyMoneyUI::Create) and the forced notice (ForceNotifyDialog::Create) are
// widgets the other screens and the application manager build themselves. Laid out for a portrait phone
// (1080 x 1920 reference units).
//
//   PopupScreenTemplates::RegisterTemplates();   idempotent; false (logged) when a layout or clip cannot be read
//
// Main thread only.
#pragma once

namespace quorble {

class PopupScreenTemplates {
public:
    static bool RegisterTemplates();
};

}  // namespace quorble
