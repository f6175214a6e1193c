// UpgradePlayerDialog: the rows of the upgrade table around the player's level, and the pay-and-raise step.
#include "ui/UpgradePlayerDialog.h"

#include <functional>
#include <string>

#include "core/SoundManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "platform/base/Format.h"
#include "platform/tasks/Tasks.h"
#include "ui/CanvasManager.h"
#include "ui/MainMenuUI.h"

namespace quorble {
namespace {

void Write(const qb::Ref<qb::Text>& text, const std::string& value) {
    if (qb::Text* t = text.Get()) t->SetText(value);
}

// Copies the row, so the dialog holds its own values rather than a pointer into the table; a level
// without a row gives nullopt.
std::optional<UpgradeCharacterData> Row(int level) {
    const UpgradeCharacterData* row = DataTableManager::I()->UpgradeCharacterConfig().GetCharacterData(level);
    return row ? std::optional<UpgradeCharacterData>(*row) : std::nullopt;
}

}  // namespace

UpgradePlayerDialog::UpgradePlayerDialog() { isUnique = true; }

qb::Task<void> UpgradePlayerDialog::Init(const UIParameters* /*parameters*/) {
    decided = false;
    ReloadUI();
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> UpgradePlayerDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> UpgradePlayerDialog::Hide() {
    Pop();
    co_return;
}

// At level 3 this reads rows 3 and 4. A missing row 4 is what marks the top level; no separate
// maximum is kept. Init runs it on opening and the purchase action runs it again after each raise.
void UpgradePlayerDialog::ReloadUI() {
    const int level = GameSave::I()->UpgradeLevel();
    currentPlayerData = Row(level);
    nextPlayerData = Row(level + 1);
    // Without a row for the current level the text is blanked, so a reused dialog shows no old
    // value.
    Write(currentSpeedText, currentPlayerData ? qb::Format("{0}", currentPlayerData->speed) : std::string());
    Write(currentMassText, currentPlayerData ? qb::Format("{0}", currentPlayerData->mass) : std::string());
    if (nextPlayerData) {
        if (qb::Button* button = upgradeButton.Get()) button->SetInteractable(true);
        Write(upgradeText, UpgradeLabel);
        Write(nextSpeedText, qb::Format("{0}", nextPlayerData->speed));
        Write(nextMassText, qb::Format("{0}", nextPlayerData->mass));
    } else {
        if (qb::Button* button = upgradeButton.Get()) button->SetInteractable(false);
        Write(upgradeText, MaxLabel);
        Write(nextSpeedText, MaxLabel);
        Write(nextMassText, MaxLabel);
    }
}

void UpgradePlayerDialog::OnClickButtonUpgrade() {
    // The nextPlayerData test also guards the dereference below, and InFlight keeps a second offer
    // from starting while a payment runs. decided stays false here, so the dialog remains usable
    // for the next upgrade.
    if (decided || !nextPlayerData || ShopPayment::InFlight()) return;
    // The action can outlive the dialog, so it holds a Ref instead of this. If the dialog is gone,
    // the level is still raised and just the refresh is skipped.
    qb::Ref<UpgradePlayerDialog> self = this;
    std::function<void()> grant = [self] {
        GameSave* save = GameSave::I();
        // The level is read when the action runs, not captured when the button is tapped.
        save->SetUpgradeLevel(save->UpgradeLevel() + 1);
        SoundManager::I()->PlaySound("upgrade");
        if (MainMenuUI* menu = MainMenuUI::I.Get()) menu->ShowUpgradeEffect();
        // Moves the rows on by one level, so the next tap offers the following row's prices.
        if (UpgradePlayerDialog* dialog = self.Get()) dialog->ReloadUI();
    };
    ShopPayment::Offer(nextPlayerData->cost, nextPlayerData->diamondCost, std::move(grant)).Forget();
}

void UpgradePlayerDialog::OnClickButtonClose() {
    if (decided) return;
    // Blocks further close and upgrade taps until Init clears it on the next opening.
    decided = true;
    Close(this).Forget();
}

qb::Task<void> UpgradePlayerDialog::Close(qb::Ref<UpgradePlayerDialog> self) {
    if (UpgradePlayerDialog* dialog = self.Get()) co_await dialog->Hide();
}

}  // namespace quorble
