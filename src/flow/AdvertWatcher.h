// AdvertWatcher: the play session's player when it watches adverts (PlaySessionDef::watchAdverts). When a
// rewarded advert is available it takes the revive offer (the offer's revive button) and the double reward (the
// result screen's double button) by watching it, once per offer and once per result screen; otherwise, or after
// an advert that brought nothing, it chooses as the session's player always does (the offer's close button,
// collect). It notes what each advert did, one AdvertNote per advert, for the match's report:
//   the revive or the double reward: when it was tapped ("at", game seconds since the match's countdown ended),
//   whether an advert was available, the advert network's show ("watched", "closed before the reward",
//   "rewarded after the close", "closed before the end", "failed to show", or "not shown" when no advert
//   started), and what the player's record gained (a revive, coins, or nothing);
//   an interstitial on the way home: the network's show.
// Switched off, it chooses as always and notes nothing. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qb {
class GameObject;
}

namespace quorble {

class ReviveDialog;
class ResultDialog;

// What one advert of a match did (see the top of this file).
struct AdvertNote {
    enum class Kind { Revive, DoubleReward, Interstitial };
    Kind kind = Kind::Revive;
    double at = 0;          // game seconds since the countdown; not for an interstitial
    bool available = true;  // false: the player had no advert to watch (the rest is then unset)
    std::string outcome;    // the advert network's show
    bool revive = false;    // credited a revive
    int coins = 0;          // coins credited
};

class AdvertWatcher {
public:
    explicit AdvertWatcher(bool enabled = false) : enabled_(enabled) {}
    bool Enabled() const { return enabled_; }

    // A new match began (its countdown just ended).
    void BeginMatch();

    // The button the player taps on the revive offer now (null when it has none).
    qb::GameObject* ReviveChoice(ReviveDialog& offer);
    // The button the player taps on the result screen now (null when it has none).
    qb::GameObject* ResultChoice(ResultDialog& result);
    // The player tapped `button`, one that a choice above gave.
    void Tapped(const qb::GameObject& button);
    // A double reward was tapped and the result screen still waits for its advert.
    bool AwaitingDouble();
    // The result screen is open and takes taps (after a double reward that brought nothing).
    static bool ResultUsable();
    // Back home: what the match's adverts did (none when switched off).
    std::vector<AdvertNote> MatchNotes();

private:
    struct Watch {
        AdvertNote::Kind kind = AdvertNote::Kind::Revive;  // the revive or the double reward
        double at = 0;                                     // game seconds since the countdown
        bool available = true;                             // false: the player had no advert to watch
        std::size_t showsBefore = 0;                       // the advert network's shows when it was tapped
        int before = 0;                                    // the record's revives or coins then
    };
    std::string Outcome(const Watch& watch) const;

    bool enabled_ = false;
    double matchStart_ = 0;
    std::vector<Watch> watches_;
    bool reviveTried_ = false;
    bool doubleTried_ = false;
    bool doubleSettled_ = false;
    const qb::GameObject* reviveButton_ = nullptr;  // of the offer on screen
    const qb::GameObject* closeButton_ = nullptr;
    const qb::GameObject* doubleButton_ = nullptr;  // of the result screen on screen
    const qb::GameObject* collectButton_ = nullptr;
    std::size_t showsAtResultTap_ = 0;  // the advert network's shows at the last tap on the result screen
};

}  // namespace quorble
