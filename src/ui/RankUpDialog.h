// RankUpDialog: presents a rank change (eUIID RankUpDialog), opened by the rank bar, and closes itself.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::RankUpDialog), UIParameters{oldRank, newRank});
//
// Init([RankData old, RankData new]): the old rank's icon (rank icon atlas of SpriteManager) and name, the new
// rank's icon and name; the effect object of the old rank's tier (rank / 3, clamped to the effects there are)
// is the one active (an empty effects list is harmless); rankUp = new rank above old; then a frame. Parameters
// that are not two RankData are an invalid cast (std::bad_any_cast).
// Show: plays "new_skin_unlock", plays the animator state "Show" to its end (game time; its length is how long
// the dialog stays), then Hide. Hide pops it, then waits a frame. PlaySound ("rank_up" when rankUp, else
// "rank_down") is called by the "Show" clip's "PlaySound" event. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class RankUpDialog final : public BaseUIComp {
    QB_COMPONENT(RankUpDialog)
public:
    static constexpr std::string_view ShowState = "Show";
    // The animation event of the "Show" clip that calls PlaySound.
    static constexpr std::string_view PlaySoundEvent = "PlaySound";

    RankUpDialog();

    // Template data.
    qb::Ref<qb::Animator> animator;
    qb::Ref<qb::Image> lastRankIcon;
    qb::Ref<qb::Text> lastRankText;
    qb::Ref<qb::Image> newRankIcon;
    qb::Ref<qb::Text> newRankText;
    std::vector<qb::Ref<qb::GameObject>> effects;  // one per rank tier, lowest first
    // The change goes upward.
    bool rankUp = false;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void PlaySound();

    // The effect index for a rank before the change with `effectCount` effects (-1 when there are none).
    static int TierOf(int rank, int effectCount);
};

}  // namespace quorble
