// RankHUD: rank lookups on the rank table and the bar's tweens across gains, losses and rank changes.
#include "ui/RankHUD.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "data/DataTableManager.h"
#include "flow/GameManager.h"
#include "gameplay/ParticleEffect.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "ui/CanvasManager.h"
#include "ui/PopupLayouts.h"
#include "ui/eUIID.h"

namespace quorble {
namespace {

// Turns an experience total into a rank row, a position inside that rank and a bar length, and
// moves the bar and its label there. LoadUI does so at once, while IncreaseExp and DescreaseExp
// share MoveExp, which tweens within the rank or, when the rank differs, runs the bar to its end
// and lets ChangeRank continue from the completion callback. The state is refreshed in a fixed
// order, currentRankData, then RetrieveData, then RetrieveExp, as each step reads what the earlier
// ones set. Tween callbacks hold a handle and look the widget up again, so they do nothing once it
// is gone.
const RankConfig* RankTable() {
    DataTableManager* tables = DataTableManager::I();
    return tables ? &tables->RankConfig() : nullptr;
}

// Copies the row, so the widget's fields do not point into the table; a null row becomes an empty
// optional.
std::optional<RankData> Row(const RankData* row) {
    if (!row) return std::nullopt;
    return *row;
}

}  // namespace

RankHUD& RankHUD::Create(qb::Transform& parent) {
    qb::GameObject& root = PopupLayouts::Build(Layout, &parent, "RankHUD");
    return Attach(root);
}

RankHUD& RankHUD::Attach(qb::GameObject& root) {
    RankHUD& hud = root.AddComponent<RankHUD>();
    hud.iconImage = PopupLayouts::Find<qb::Image>(root, "Icon", Layout);
    hud.rankText = PopupLayouts::Find<qb::Text>(root, "RankText", Layout);
    hud.expProgress = PopupLayouts::Find<qb::Slider>(root, "ExpBar", Layout);
    hud.expText = PopupLayouts::Find<qb::Text>(root, "ExpBar/ExpText", Layout);
    return hud;
}

std::string_view RankHUD::Label() const {
    const qb::Text* text = expText.Get();
    return text ? std::string_view(text->GetText()) : std::string_view();
}

void RankHUD::OnDisable() {
    KillTweens();
    if (ParticleEffect* effect = rankUpEffect.Get()) effect->gameObject().SetActive(false);
}

void RankHUD::KillTweens() {
    addTween.Kill();
    // A leftover label count would overwrite what the next call shows.
    countTween.Kill();
}

std::optional<RankData> RankHUD::RankOf(int totalExp) const {
    const RankConfig* table = RankTable();
    const RankData* row = table ? table->GetRankByPoint(totalExp) : nullptr;
    if (!row) qb::Log::Warning("RankHUD: the rank table is empty; the rank bar shows nothing");
    return Row(row);
}

void RankHUD::RetrieveData() {
    // Cleared before the early return, so a neighbour of the previously shown rank can never be
    // left behind and spoil the bar length.
    previousRankData.reset();
    nextRankData.reset();
    const RankConfig* table = RankTable();
    if (!table || !currentRankData) return;
    const int rank = static_cast<int>(currentRankData->rank);
    // Neighbours are found by adding or subtracting one from the rank's number, which relies on
    // the eRank values being consecutive.
    auto neighbour = [table](int wanted) {
        std::optional<RankData> row = Row(table->GetRankByType(static_cast<eRank>(wanted)));
        if (!row)
            qb::Log::Warning("RankHUD: the rank table has no row for rank {0}; the bar is measured without it", wanted);
        return row;
    };
    if (rank > static_cast<int>(FirstRank)) previousRankData = neighbour(rank - 1);
    // The top rank has no next rank (there is no row past it).
    if (rank < static_cast<int>(LastRank)) nextRankData = neighbour(rank + 1);
}

// With ranks starting at 100 and 250 points, a total of 180 gives currentExp 80 and a bar length
// of 150. If 250 starts the top rank, its bar is also 150 long, and a total of 500 gives
// currentExp 250, which is more than the bar. With no neighbour at all the length is 0.
void RankHUD::RetrieveExp(int totalExp) {
    if (!currentRankData) return;
    currentExp = totalExp - currentRankData->point;
    if (nextRankData)
        nextRankExp = nextRankData->point - currentRankData->point;
    else if (previousRankData)
        nextRankExp = currentRankData->point - previousRankData->point;  // the top rank's bar: as long as the one below
    else
        nextRankExp = 0;
}

void RankHUD::ShowRank() {
    if (!currentRankData) return;
    if (qb::Image* icon = iconImage.Get()) icon->SetSprite(PopupLayouts::RankIcon(currentRankData->iconName));
    if (qb::Text* name = rankText.Get()) name->SetText(currentRankData->rankName);
}

void RankHUD::WriteLabel(int value) {
    if (qb::Text* text = expText.Get()) text->SetText(qb::Format("{0}/{1}", value, nextRankExp));
}

// Time is proportional to the distance: 50 points on a bar of 150 take 50 / 150 x 3 = 1 second.
// The sign of the distance does not matter.
float RankHUD::Duration(float distance) const {
    const qb::Slider* bar = expProgress.Get();
    const float maximum = bar ? bar->MaxValue() : 0.0f;
    // A bar without length (bad table data) jumps instead of dividing by zero.
    if (!(maximum > 0.0f)) return 0.0f;
    return std::abs(distance) / maximum * TIME;
}

void RankHUD::LoadUI(int exp) {
    KillTweens();
    // The rank is looked up before any field is changed, so an empty table leaves the shown state
    // alone, though the running tweens are already stopped.
    std::optional<RankData> rank = RankOf(exp);
    if (!rank) return;
    currentRankData = std::move(rank);
    RetrieveData();
    RetrieveExp(exp);
    ShowRank();
    if (qb::Slider* bar = expProgress.Get()) {
        // The range is set before the value, so the value is applied to the new rank's length and
        // not to the old one. The lower bound of 0 keeps the range from turning negative if the
        // table's points do not rise.
        bar->SetRange(0, static_cast<float>(std::max(nextRankExp, 0)));
        bar->SetValueWithoutNotify(static_cast<float>(currentExp));
    }
    WriteLabel(currentExp);
}

qb::Tween RankHUD::TweenBar(float to, qb::Ease ease, std::function<void()> onDone) {
    qb::Slider* bar = expProgress.Get();
    if (!bar) {
        // Without a bar there is nothing to wait for, so the completion runs at once; a rank
        // change then still reaches ChangeRank.
        if (onDone) onDone();
        return {};
    }
    const float from = bar->Value();
    // Clamped because currentExp may exceed the bar at the top rank: 250 on a bar of 150 stops at
    // 150. The duration below uses this clamped distance.
    const float target = std::clamp(to, bar->MinValue(), bar->MaxValue());
    qb::Ref<RankHUD> self = this;
    qb::Tween tween = qb::Tweens::Float(from, target, Duration(target - from), [self](float v) {
        RankHUD* hud = self.Get();
        qb::Slider* slider = hud ? hud->expProgress.Get() : nullptr;
        if (!slider) return;
        // Rounded to whole points, and the label is read back from the slider, so the bar and the
        // number agree in each frame.
        slider->SetValue(std::round(v));
        hud->WriteLabel(static_cast<int>(std::lround(slider->Value())));
    });
    tween.SetEase(ease).SetTarget(gameObject());
    if (onDone) tween.OnComplete(std::move(onDone));
    return tween;
}

// Moves the label alone and leaves the slider untouched, for totals the bar can no longer show.
void RankHUD::CountLabel(int from, int to, float duration) {
    qb::Ref<RankHUD> self = this;
    countTween = qb::Tweens::Float(static_cast<float>(from), static_cast<float>(to), std::max(duration, 0.0f),
                                   [self](float v) {
                                       if (RankHUD* hud = self.Get()) hud->WriteLabel(static_cast<int>(std::lround(v)));
                                   })
                     .SetEase(qb::Ease::Linear)
                     .SetTarget(gameObject());
}

void RankHUD::ChangeRank(const RankData& newRank, int exp, bool upward) {
    // currentRankData must be set here. The old row is copied first because the next line
    // overwrites it and the dialog needs both.
    RankData oldRank = *currentRankData;
    currentRankData = newRank;
    RetrieveData();
    RetrieveExp(exp);

    if (GameManager* manager = GameManager::I()) {
        UIParameters parameters{std::any(oldRank), std::any(newRank)};
        CanvasManager::Push(manager->GetUIString(eUIID::RankUpDialog), std::move(parameters)).Forget();
    }

    ShowRank();
    if (qb::Slider* bar = expProgress.Get()) {
        bar->SetRange(0, static_cast<float>(std::max(nextRankExp, 0)));
        // A gain enters the new rank from an empty bar, a loss from a full one; the label below
        // starts at the same end.
        bar->SetValueWithoutNotify(upward ? 0.0f : static_cast<float>(nextRankExp));
    }
    WriteLabel(upward ? 0 : nextRankExp);
    qb::Ref<RankHUD> self = this;
    // The closing write uses the unclamped currentExp, so at the top rank the label can end on
    // 250/150 while the bar stops at 150.
    addTween = TweenBar(static_cast<float>(currentExp), qb::Ease::Linear, [self] {
        if (RankHUD* hud = self.Get()) hud->WriteLabel(hud->currentExp);
    });
}

void RankHUD::IncreaseExp(int previousExp, int exp) { MoveExp(previousExp, exp, true); }

void RankHUD::DescreaseExp(int previousExp, int exp) { MoveExp(previousExp, exp, false); }

// `upward` selects the easing and the end of the bar to run to; it is not checked against the two
// totals. The bar tween starts from the slider's present value, so `previousExp` matters only for
// a first load and for the label count.
void RankHUD::MoveExp(int previousExp, int exp, bool upward) {
    KillTweens();
    if (!currentRankData) LoadUI(previousExp);  // never loaded: start from what the caller says the bar shows
    std::optional<RankData> newRank = RankOf(exp);
    if (!newRank || !currentRankData) return;
    // Still measured against the old rank. If the rank is about to change, currentExp may be
    // negative or longer than the bar for now; ChangeRank computes it again for the new rank.
    RetrieveExp(exp);
    qb::Slider* bar = expProgress.Get();
    const float maximum = bar ? bar->MaxValue() : 0.0f;
    const qb::Ease ease = upward ? qb::Ease::InSine : qb::Ease::OutSine;
    qb::Ref<RankHUD> self = this;

    if (newRank->rank == currentRankData->rank) {
        // Top rank, past its bar: the bar stays full and the label counts.
        const bool pastBar = bar && maximum < static_cast<float>(currentExp) && (!upward || bar->Value() >= maximum);
        // Example with a top rank from 250 and a bar of 150: going from 450 to 500 with the bar
        // full counts the label from 200 to 250 in 1 second. Going from 390 to 500 finds the bar
        // at 140, so the tween below fills it to 150 and its completion writes 250.
        if (pastBar) {
            CountLabel(previousExp - currentRankData->point, currentExp,
                       Duration(static_cast<float>(upward ? exp - previousExp : previousExp - exp)));
            return;
        }
        addTween = TweenBar(static_cast<float>(currentExp), ease, [self] {
            if (RankHUD* hud = self.Get()) hud->WriteLabel(hud->currentExp);
        });
        return;
    }
    // Copied into the callback because newRank is local to this call, while the callback runs when
    // the bar reaches its end.
    RankData target = *newRank;
    // From 180 to 300, with ranks at 100 and 250, the bar first runs from 80 to 150 in 1.4
    // seconds; ChangeRank then starts it at 0 and fills it to 50. Until that callback runs,
    // currentRankData is still the old rank.
    addTween = TweenBar(upward ? static_cast<float>(nextRankExp) : 0.0f, ease, [self, target, exp, upward] {
        if (RankHUD* hud = self.Get()) hud->ChangeRank(target, exp, upward);
    });
}

}  // namespace quorble
