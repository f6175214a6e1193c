// RankHUD: the rank bar the main menu and the result screen embed: the player's rank (icon and name) and the
// experience bar inside that rank with its "{0}/{1}" label, animated across a gain or a loss of experience.
//
//   RankHUD& bar = RankHUD::Create(container);    built from the widget layout "ui/RankHUD.json"
//   bar.LoadUI(save.exp);                         at once: rank of the total, bar = experience inside the rank
//   bar.IncreaseExp(before, after);               animates up from `before` (what the bar shows) to `after`
//   bar.DescreaseExp(before, after);              animates down (the name is spelled so)
//
// Ranks come from DataTableManager's rank table: the rank of a total is RankConfig::GetRankByPoint. The top
// rank has no next rank; its bar is as long as the one below it. A bar tween takes (distance / bar maximum) x
// TIME seconds of game time (a full bar 3 s; 0 s when the bar has no length) and writes the label every frame.
// A change across a rank boundary is one step, whatever the number of ranks crossed: the bar fills (empties),
// the rank-change dialog opens with [old RankData, new RankData] (not awaited), the new rank shows and the bar
// fills from 0 (empties from full) to the new total. At the top rank with the bar full, a gain counts the
// label's first number past the bar's length while the bar stays full.
// A new call kills the running animation; so does disabling the widget (which also hides rankUpEffect).
// An empty rank table logs one warning per call and leaves the widget as it is. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "data/RankData.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace qb {
class GameObject;
class Transform;
}  // namespace qb

namespace quorble {

class ParticleEffect;

class RankHUD final : public qb::Component {
    QB_COMPONENT(RankHUD)
public:
    // Seconds for a change of one full bar.
    static constexpr float TIME = 3.0f;
    // The widget's layout in the built-in resources.
    static constexpr std::string_view Layout = "ui/RankHUD.json";

    // Template-set references (rankUpEffect optional).
    qb::Ref<qb::Image> iconImage;
    qb::Ref<qb::Text> rankText;
    qb::Ref<qb::Slider> expProgress;
    qb::Ref<qb::Text> expText;
    qb::Ref<ParticleEffect> rankUpEffect;

    // The shown rank and its neighbours (none at the ends), copies of the table's rows.
    std::optional<RankData> currentRankData;
    std::optional<RankData> previousRankData;
    std::optional<RankData> nextRankData;
    // Experience inside the shown rank, and the length of its bar.
    int currentExp = 0;
    int nextRankExp = 0;
    // The running bar animation.
    qb::Tween addTween;

    // Builds the widget from Layout under `parent` and binds it; a missing layout gives a bare, logged widget.
    static RankHUD& Create(qb::Transform& parent);
    // Adds the widget to a tree built from Layout (or a node of another layout with the same child names:
    // "Icon", "RankText", "ExpBar", "ExpBar/ExpText"); missing parts are logged and left empty.
    static RankHUD& Attach(qb::GameObject& root);

    void LoadUI(int exp);
    void IncreaseExp(int previousExp, int exp);
    void DescreaseExp(int previousExp, int exp);

    // The label as shown now.
    std::string_view Label() const;

protected:
    void OnDisable() override;

private:
    void RetrieveData();
    void RetrieveExp(int totalExp);
    // The rank row of a total, none (and a warning) for an empty table.
    std::optional<RankData> RankOf(int totalExp) const;
    void ShowRank();
    void WriteLabel(int value);
    float Duration(float distance) const;
    qb::Tween TweenBar(float to, qb::Ease ease, std::function<void()> onDone);
    void CountLabel(int from, int to, float duration);
    void ChangeRank(const RankData& newRank, int exp, bool upward);
    void MoveExp(int previousExp, int exp, bool upward);  // the two animations above, up or down
    void KillTweens();

    // The label count at the top rank (kept apart from addTween, but killed with it).
    qb::Tween countTween;
};

}  // namespace quorble
