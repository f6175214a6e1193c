// RankUpDialog: the old and new rank, the old rank's tier effect, and the self-closing "Show" animation.
#include "ui/RankUpDialog.h"

#include <algorithm>
#include <any>

#include "core/AnimatorExtensions.h"
#include "core/SoundManager.h"
#include "data/RankData.h"
#include "platform/tasks/Tasks.h"
#include "ui/PopupLayouts.h"

namespace quorble {
namespace {

void ShowRank(const RankData& rank, const qb::Ref<qb::Image>& icon, const qb::Ref<qb::Text>& text) {
    if (qb::Image* image = icon.Get()) image->SetSprite(PopupLayouts::RankIcon(rank.iconName));
    if (qb::Text* label = text.Get()) label->SetText(rank.rankName);
}

}  // namespace

RankUpDialog::RankUpDialog() { isUnique = true; }

// Three consecutive rank values share a tier: with 4 effects, rank 7 gives 2, and rank 14 gives 4,
// clamped to 3. The early return also keeps std::clamp from getting an upper bound below its lower
// one.
int RankUpDialog::TierOf(int rank, int effectCount) {
    if (effectCount <= 0) return -1;
    return std::clamp(rank / 3, 0, effectCount - 1);
}

qb::Task<void> RankUpDialog::Init(const UIParameters* parameters) {
    // Checked before the elements are read, so too short a list fails in the same way as a wrong
    // type and leaves the dialog's fields untouched.
    if (!parameters || parameters->size() < 2) throw std::bad_any_cast();
    const RankData oldRank = std::any_cast<RankData>((*parameters)[0]);
    const RankData newRank = std::any_cast<RankData>((*parameters)[1]);
    ShowRank(oldRank, lastRankIcon, lastRankText);
    ShowRank(newRank, newRankIcon, newRankText);
    // The tier follows the rank the player had before the change.
    const int tier = TierOf(static_cast<int>(oldRank.rank), static_cast<int>(effects.size()));
    // Each effect is set on or off, which clears one left active by an earlier showing. A tier of
    // -1 matches no index.
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (qb::GameObject* effect = effects[i].Get()) effect->SetActive(static_cast<int>(i) == tier);
    // Set here because the clip's sound event reads it during Show.
    rankUp = static_cast<int>(newRank.rank) > static_cast<int>(oldRank.rank);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> RankUpDialog::Show() {
    // The dialog may be destroyed while the clip plays, so it is reached through the reference
    // after the wait.
    qb::Ref<RankUpDialog> self = this;
    if (SoundManager* sound = SoundManager::I()) sound->PlaySound("new_skin_unlock");
    qb::Task<void> show = AnimatorExtensions::PlayAsync(animator, ShowState, 0, 0.0f);
    co_await show;
    if (RankUpDialog* dialog = self.Get()) co_await dialog->Hide();
}

qb::Task<void> RankUpDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

void RankUpDialog::PlaySound() {
    if (SoundManager* sound = SoundManager::I()) sound->PlaySound(rankUp ? "rank_up" : "rank_down");
}

}  // namespace quorble
