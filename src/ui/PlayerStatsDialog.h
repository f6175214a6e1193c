// PlayerStatsDialog: the player's lifetime statistics (eUIID PlayerStatsDialog), one StatItem row each, opened
// from the main menu without parameters.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::PlayerStatsDialog));
//
// Init: decided cleared; every child of statsContainer is destroyed and eleven rows are made from the
// statItemPrefab template (RequestItem), in this order, from the progress record (GameSave):
//   "Rank"                                   the rank row's rankName (RankConfig::GetRankByType; "" without one)
//   "Number of plays"                        PlayCount
//   "Highest Rank"                           "Unranked" while HighestRank is the largest int (no finished
//                                            match yet), else that place
//   "Number of wins", "Total EXP", "Total kills", "Max kills in one game"
//                                            WinCount, Exp, TotalKill, MaxKillInOneGame
//   "Max size of a quorble", "Total distance you moved", "Max distance you launched an enemy",
//   "Total distance you launched an enemy"   MaxQuorbleSize, TotalMoveDistance, MaxBlowDistance,
//                                            TotalBlowDistance as DistanceText ("{0:0.00}m")
// Integers in plain decimal. Then a frame. Show: a frame. Hide: pops, then a frame. OnClickButtonClose (the
// close button) is ignored while decided is set, else sets it and hides. A template that makes no StatItem is
// logged and its row left out. The rows are rebuilt at every opening; the instance is reused. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/RectTransform.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class PlayerStatsDialog final : public BaseUIComp {
    QB_COMPONENT(PlayerStatsDialog)
public:
    static constexpr std::string_view UnrankedText = "Unranked";

    PlayerStatsDialog();

    // Template data.
    qb::Ref<qb::RectTransform> statsContainer;
    std::string statItemPrefab;  // the row's template name

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonClose();

    bool Decided() const { return decided; }

private:
    void RequestItem(std::string_view title, const std::string& stat);
    static qb::Task<void> Close(qb::Ref<PlayerStatsDialog> self);

    bool decided = false;
};

}  // namespace quorble
