// The play session's choices on the revive offer and the result screen when it watches adverts, and the notes
// of the adverts it watched.
#include "flow/AdvertWatcher.h"

#include "data/GameSave.h"
#include "flow/ShownScreen.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/time/Time.h"
#include "platform/ui/UILayoutReader.h"
#include "services/KorvexSupport.h"
#include "ui/ResultDialog.h"
#include "ui/ReviveDialog.h"

namespace quorble {
namespace {

// Chooses the button to tap on the revive offer and the result screen, and turns those taps into
// notes. A choice method stores the buttons it found and Tapped compares addresses with them, so
// the choice must come before its tap. A tap that counts is kept as a Watch holding the number of
// adverts shown so far and the record's revives or coins. MatchNotes later compares these with the
// current values, so BeginMatch has to reset them first for each match.
ResultDialog* OpenResult() { return dynamic_cast<ResultDialog*>(ShownScreen(eUIID::ResultDialog)); }

bool Shown(const qb::GameObject* button) { return button && button->ActiveInHierarchy(); }

// An early close is tested first, so it decides the text whatever the outcome says.
const char* OutcomeText(const qb::AdShowRecord& show) {
    if (show.closedEarly) return "closed before the end";
    switch (show.outcome) {
        case qb::AdShowOutcome::Watched: return "watched";
        case qb::AdShowOutcome::ClosedBeforeReward: return "closed before the reward";
        case qb::AdShowOutcome::RewardAfterClose: return "rewarded after the close";
        case qb::AdShowOutcome::Failed: return "failed to show";
    }
    return "unknown";
}

}  // namespace

void AdvertWatcher::BeginMatch() {
    matchStart_ = qb::Time::TimeSinceStart();
    watches_.clear();
    reviveTried_ = false;
    doubleTried_ = false;
    doubleSettled_ = false;
    // Drops the last match's buttons, so that a stale address cannot match a tap in this one.
    reviveButton_ = closeButton_ = doubleButton_ = collectButton_ = nullptr;
    // The starting point for interstitials when the match ends without a tap on the result screen.
    showsAtResultTap_ = qb::AdNetwork::Shows().size();
}

qb::GameObject* AdvertWatcher::ReviveChoice(ReviveDialog& offer) {
    qb::GameObject* close = qb::UILayoutReader::FindPath(offer.gameObject(), "CloseButton");
    qb::GameObject* revive = qb::UILayoutReader::FindPath(offer.gameObject(), "Panel/ReviveButton");
    closeButton_ = close;
    reviveButton_ = revive;
    // The advert is taken only when all four conditions hold; otherwise the close button is the
    // answer, and it may be null.
    if (enabled_ && !reviveTried_ && Shown(revive) && korvex::KorvexSupport::IsRewardedVideoAvailable()) return revive;
    return close;
}

qb::GameObject* AdvertWatcher::ResultChoice(ResultDialog& result) {
    qb::GameObject* collect = result.freeCoinButton.Get();
    qb::GameObject* twice = result.doubleCoinButton.Get();
    collectButton_ = collect;
    doubleButton_ = twice;
    if (enabled_ && !doubleTried_ && Shown(twice) && korvex::KorvexSupport::IsRewardedVideoAvailable()) return twice;
    return collect;
}

void AdvertWatcher::Tapped(const qb::GameObject& button) {
    if (!enabled_) return;
    GameSave* save = GameSave::I();
    Watch watch;
    watch.at = qb::Time::TimeSinceStart() - matchStart_;
    watch.showsBefore = qb::AdNetwork::Shows().size();
    // Closing the offer while an untried revive button is visible means that no advert was
    // available, so it is noted too, with available false. Closing it after a try adds no second
    // note.
    if (&button == reviveButton_ || (&button == closeButton_ && !reviveTried_ && Shown(reviveButton_))) {
        watch.kind = AdvertNote::Kind::Revive;
        watch.available = &button == reviveButton_;
        watch.before = save->ReviveCount();
        reviveTried_ = true;
        watches_.push_back(watch);
    } else if (&button == doubleButton_ || (&button == collectButton_ && !doubleTried_ && Shown(doubleButton_))) {
        watch.kind = AdvertNote::Kind::DoubleReward;
        watch.available = &button == doubleButton_;
        watch.before = save->Coin();
        doubleTried_ = true;
        // Without an advert there is nothing to wait for, so AwaitingDouble answers false at once.
        doubleSettled_ = !watch.available;
        watches_.push_back(watch);
    }
    // Stands outside the branches above so that a plain collect after a tried double also moves
    // the mark. MatchNotes then counts only interstitials shown after the last tap on this screen.
    if (&button == doubleButton_ || &button == collectButton_) showsAtResultTap_ = qb::AdNetwork::Shows().size();
}

bool AdvertWatcher::AwaitingDouble() {
    if (!doubleTried_ || doubleSettled_) return false;
    ResultDialog* result = OpenResult();
    // Once set, the flag stays set until the next double tap or match, so later calls no longer
    // look at the screen.
    if (!result || !result->Decided()) doubleSettled_ = true;  // gone home doubled, or usable again
    return !doubleSettled_;
}

bool AdvertWatcher::ResultUsable() {
    ResultDialog* result = OpenResult();
    return result && !result->Decided();
}

std::string AdvertWatcher::Outcome(const Watch& watch) const {
    const std::vector<qb::AdShowRecord>& shows = qb::AdNetwork::Shows();
    // Takes the first rewarded show since the tap. With showsBefore 4, an interstitial at index 4
    // is passed over and a rewarded video at index 5 gives the text.
    for (std::size_t i = watch.showsBefore; i < shows.size(); ++i)
        if (shows[i].unit == qb::AdUnit::RewardedVideo) return OutcomeText(shows[i]);
    return "not shown";
}

std::vector<AdvertNote> AdvertWatcher::MatchNotes() {
    std::vector<AdvertNote> notes;
    if (!enabled_) return notes;
    GameSave* save = GameSave::I();
    for (const Watch& watch : watches_) {
        AdvertNote note;
        note.kind = watch.kind;
        note.at = watch.at;
        note.available = watch.available;
        if (watch.available) {
            note.outcome = Outcome(watch);
            note.revive = watch.kind == AdvertNote::Kind::Revive && save->ReviveCount() > watch.before;
            // The gain is measured now, not when the advert closed: 300 coins at the tap and 450
            // here give 150. An equal or lower total leaves coins at 0.
            if (watch.kind == AdvertNote::Kind::DoubleReward && save->Coin() > watch.before)
                note.coins = save->Coin() - watch.before;
        }
        notes.push_back(note);
    }
    const std::vector<qb::AdShowRecord>& shows = qb::AdNetwork::Shows();
    // Interstitial notes follow the tapped ones and keep the default time of 0.
    for (std::size_t i = showsAtResultTap_; i < shows.size(); ++i)
        if (shows[i].unit == qb::AdUnit::Interstitial) {
            AdvertNote note;
            note.kind = AdvertNote::Kind::Interstitial;
            note.outcome = OutcomeText(shows[i]);
            notes.push_back(note);
        }
    watches_.clear();
    return notes;
}

}  // namespace quorble
