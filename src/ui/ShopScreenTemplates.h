// ShopScreenTemplates: the templates of the shops and their purchase confirmation, built from their content
// layouts (content/ui/), each registered under the identifier the UI theme (UITheme.json) gives its eUIID.
// Laid out for a portrait phone (1080 x 1920 reference units).
//   SpendCurrencyDialog   "SpendCurrencyDialog.json": "Panel/ButtonCoin" and "Panel/ButtonDiamond", each with
//                         its "Price" text, and "Panel/ButtonClose"
//   UpgradePlayerDialog   "UpgradePlayerDialog.json": rows "Panel/Speed" and "Panel/Mass" with their "Current"
//                         and "Next" texts, "Panel/ButtonUpgrade" with its "Label", "Panel/ButtonClose"
//   SkillDialog           "SkillDialog.json": the pager "Panel/Pager" (its pages "SkillItem.json"), the dots
//                         "Panel/Dots/Content" ("PaginationDot.json", joined to its toggle group), the buttons
//                         "Panel/ButtonPrevious", "ButtonNext", "ButtonUpgrade", "ButtonSelect", "ButtonClose";
//                         its "skill" section {"upgradeEffect": effect template name, "effectView": {...}}:
//                         the effect plays in the 3D view "Panel/EffectView" over the pages, framed by
//                         "effectView" {"objectOffset", "objectEuler", "cameraDistance", "fieldOfView"}
//   SkinDialog            "SkinDialog.json": tabs "Panel/Tabs/ButtonSkin" and "ButtonFreeReward" (each with its
//                         "Marker"), the skins tab "Panel/Skins" (pager, dots, previous, next, buy, select; pages
//                         "SkinItem.json" with their 3D view set from the "skin" section's "preview"
//                         {"objectOffset", "objectEuler", "cameraDistance", "fieldOfView"}), the free-rewards tab
//                         "Panel/FreeRewards" (ButtonFreeCoin with its "Amount", ButtonDiamondAds, ButtonTapjoy,
//                         ButtonFyber), "Panel/ButtonClose"
//
//   ShopScreenTemplates::RegisterTemplates();   idempotent; false (logged) when a layout cannot be read
//
// Main thread only.
#pragma once

#include <string_view>

namespace quorble {

class ShopScreenTemplates {
public:
    static constexpr std::string_view SkillItemTemplate = "SkillItem";
    static constexpr std::string_view PaginationDotTemplate = "PaginationDot";
    static constexpr std::string_view SkinItemTemplate = "SkinItem";

    static bool RegisterTemplates();
};

}  // namespace quorble
