// UpgradePlayerDialog: the character upgrade (eUIID UpgradePlayerDialog), opened from the main menu without
// parameters: the speed and mass of the player's upgrade level and of the next one, and the upgrade button.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::UpgradePlayerDialog));
//
// Init: decided cleared, ReloadUI, a frame. Show: a frame. Hide: pops.
// ReloadUI: rows L = GameSave::UpgradeLevel and L + 1 of UpgradeCharacterConfig; the current texts show row L's
// speed and mass; with a next row the button is enabled, reads "Upgrade" and the next texts show its values;
// without, the button is disabled and it and both next texts read "MAX".
// OnClickButtonUpgrade: ignored once decided, without a next row, or while a diamond spend is in flight; else the
// purchase confirmation (SpendCurrencyDialog) opens with the next row's cost and diamondCost, an action for each
// price above 0. The action pays through ShopPayment; once paid the level goes up by one, "upgrade" plays, the
// main menu plays its upgrade effect and ReloadUI runs: the dialog stays open for the next level.
// OnClickButtonClose: ignored once decided; else decided and Hide. The instance is reused. Main thread only.
#pragma once

#include "data/UpgradeCharacterData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"
#include "ui/ShopPayment.h"

namespace quorble {

class UpgradePlayerDialog final : public BaseUIComp {
    QB_COMPONENT(UpgradePlayerDialog)
public:
    static constexpr const char* UpgradeLabel = "Upgrade";
    static constexpr const char* MaxLabel = "MAX";

    UpgradePlayerDialog();

    // Template data.
    qb::Ref<qb::Button> upgradeButton;
    qb::Ref<qb::Text> upgradeText;
    qb::Ref<qb::Text> currentSpeedText;
    qb::Ref<qb::Text> currentMassText;
    qb::Ref<qb::Text> nextSpeedText;
    qb::Ref<qb::Text> nextMassText;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonUpgrade();
    void OnClickButtonClose();

    bool Decided() const { return decided; }
    // The rows shown (copies; next none at the highest level).
    const std::optional<UpgradeCharacterData>& CurrentPlayerData() const { return currentPlayerData; }
    const std::optional<UpgradeCharacterData>& NextPlayerData() const { return nextPlayerData; }

private:
    void ReloadUI();
    static qb::Task<void> Close(qb::Ref<UpgradePlayerDialog> self);

    std::optional<UpgradeCharacterData> currentPlayerData;
    std::optional<UpgradeCharacterData> nextPlayerData;
    bool decided = false;
};

}  // namespace quorble
