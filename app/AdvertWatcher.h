// AdvertWatcher: the headless runner's player with --watch-adverts. When a rewarded advert is available it
// takes the revive offer (the offer's revive button) and the double reward (the result screen's double
// button) by watching it, once per offer and once per result screen; otherwise, or after an advert that
// brought nothing, it chooses as the runner's player always does (the offer's close button, collect). It notes
// what each advert did, and the match report gets one line per advert after its figures:
//
//   advert: revive at 41.27 s: watched, credited a revive
//   advert: double reward at 63.05 s: watched, credited coins=+35
//   advert: interstitial on the way home: watched
//   advert: revive at 20.02 s: none available
//
// "at" is game seconds since the match's countdown ended; the outcome is the advert network's show ("watched",
// "closed before the reward", "rewarded after the close", "failed to show", or "not shown" when no advert
// started); the credit is what the player's record gained: a revive, coins, or nothing. Switched off, it
// chooses as always and reports nothing. Main thread only.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace qb {
class GameObject;
}

namespace quorble {
class ReviveDialog;
class ResultDialog;
}  // namespace quorble

namespace quorble::app {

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
    // Back home: the match's advert lines on `out` (none when switched off).
    void Report(std::ostream& out);

private:
    enum class Kind { Revive, Double };
    struct Watch {
        Kind kind = Kind::Revive;
        double at = 0;                // game seconds since the countdown
        bool available = true;        // false: the player had no advert to watch
        std::size_t showsBefore = 0;  // the advert network's shows when it was tapped
        int before = 0;               // the record's revives or coins then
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

}  // namespace quorble::app
