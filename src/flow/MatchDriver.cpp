// The match driver: frames, taps, and a running match played to its end with its falls noted.
#include "flow/MatchDriver.h"

#include <algorithm>
#include <map>

#include "flow/LevelManager.h"
#include "gameplay/Autopilot.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SimpleMovement.h"
#include "gameplay/StatSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "ui/BaseUIComp.h"

namespace quorble {
namespace {

// Walks the object's components, skipping inactive or disabled ones, and asks each by dynamic_cast
// whether it takes presses or clicks. One such component is enough.
bool IsPressHandler(const qb::GameObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (dynamic_cast<qb::IPointerDownHandler*>(c.get()) || dynamic_cast<qb::IPointerClickHandler*>(c.get()))
            return true;
    }
    return false;
}

// Notes each frame who fell, how and credited to whom, and sums the match up at its end.
class FallWatch {
public:
    // Copies the line-up as it stands now. The manager drops eliminated characters from its own
    // list, so a watch over that list would lose a character in the very frame it fell.
    FallWatch(LevelManager& manager, float start) : manager_(manager), start_(start), everyone_(manager.EnemyList()) {}

    // Compares each character's status with the one kept from the previous frame, so it has to run
    // once after every frame. A map entry that does not exist yet reads as false or 0, which makes
    // the first frame need no special case.
    void AfterFrame(std::vector<MatchFall>& falls) {
        const float now = qb::Time::TimeSinceStart() - start_;
        // A knocker that falls in the same frame as its victim is credited or not by the order the two
        // falls ran in: its kill count tells which.
        const std::map<const BaseCharacter*, bool> deadBefore = wasDead_;
        for (const qb::Ref<BaseCharacter>& ref : everyone_) {
            BaseCharacter* c = ref.Get();
            if (!c) continue;
            // Two times are kept for a knock-up: lastThrown_ moves on with every frame spent in
            // the air, while knockStart_ is set only in the first of them, when the top speed also
            // starts again from 0.
            const bool thrownNow = c->IsStatus(CharacterStatus::ThrowingUp);
            if (thrownNow) lastThrown_[c] = now;
            if (thrownNow && !wasThrown_[c]) {
                knockStart_[c] = now;
                knockSpeed_[c] = 0;
            }
            wasThrown_[c] = thrownNow;
            // The speed is sampled only during the first second after the knock-up began, so a
            // later slide or the drop into the water does not count. For a knock at 10.0 s the
            // last sample comes before 11.0 s.
            if (knockStart_.count(c) && now - knockStart_[c] < 1.0f)
                if (SimpleMovement* mover = c->MoveController())
                    if (qb::Rigidbody* body = mover->Rigidbody())
                        knockSpeed_[c] = std::max(knockSpeed_[c], glm::length(body->Velocity()));
            const bool dead = c->IsStatus(CharacterStatus::Dead) || !c->IsStatus(CharacterStatus::Ready);
            // Asks the manager's live list after the frame has run, by which time an elimination
            // in that frame may already have taken the character out.
            const bool inMatch = [&] {
                for (const auto& r : manager_.EnemyList())
                    if (r == ref) return true;
                return false;
            }();
            // A spare life sends a character back within the frame it fell: its revive protection tells.
            const bool reviving = c->IsStatus(CharacterStatus::Revive) && c->ReviveTime() > 2.9f;
            // Only the frame in which the protection first shows counts. A character already noted
            // as dead that is revived later has wasDead_ set, so its one fall is not entered
            // twice.
            const bool sentBack = reviving && !wasReviving_[c] && !wasDead_[c];
            wasReviving_[c] = c->IsStatus(CharacterStatus::Revive);
            if (sentBack || (dead && !wasDead_[c] && c->IsStatus(CharacterStatus::Dead))) {
                MatchFall fall;
                fall.name = c->gameObject().Name();
                fall.seconds = now;
                BaseCharacter* killer = c->Killer();
                auto thrown = lastThrown_.find(c);
                // Having no knocker decides first. Otherwise the time since the character was last
                // seen in the air tells a ball from a bump: last thrown at 12.0 s, a fall at 14.5
                // s is "ball" and one at 15.5 s is "bump".
                if (!killer)
                    fall.cause = "edge";
                else if (thrown != lastThrown_.end() && now - thrown->second < 3.0f)
                    fall.cause = "ball";
                else
                    fall.cause = "bump";
                const auto killsNow = [](const BaseCharacter* k) {
                    return k->GetStatSystem() ? k->GetStatSystem()->GetKill() : 0;
                };
                const auto fellThisFrame = [&](const BaseCharacter* k) {
                    return k->IsStatus(CharacterStatus::Dead) ||
                           (k->IsStatus(CharacterStatus::Revive) && k->ReviveTime() > 2.9f);
                };
                // A knocker that was dead before this frame gets no credit. One that fell in this
                // same frame gets it only if its own count is ahead of ours: with 2 falls credited
                // so far, a count of 3 means this fall was counted, and a count of 2 means it was
                // not.
                const bool creditable = killer && !(deadBefore.count(killer) && deadBefore.at(killer)) &&
                                        (!fellThisFrame(killer) || killsNow(killer) > credited_[killer]);
                if (creditable) {
                    fall.killer = killer->gameObject().Name();
                    ++credited_[killer];
                }
                // Provisional, since Sum clears this flag on every fall and sets it again from the
                // leader board.
                fall.eliminated = !inMatch;
                if (knockStart_.count(c)) {
                    // Measured from the start of the knock-up, not from the last frame in the air,
                    // so it includes the flight itself.
                    fall.sinceKnock = now - knockStart_[c];
                    fall.knockSpeed = knockSpeed_[c];
                }
                falls.push_back(fall);
            }
            // Written while the loop is still running, which is why the credit test above reads
            // the copy deadBefore: otherwise a knocker's answer would depend on whether it comes
            // before or after its victim in everyone_.
            wasDead_[c] = c->IsStatus(CharacterStatus::Dead);
        }
    }

    // Call it once, after the last AfterFrame: it appends to run.board and settles the eliminated
    // flags, the credit check and the player's place.
    void Sum(MatchRun& run) {
        // A fall noticed as eliminated only when the list changed after it: settle from the board.
        for (MatchFall& fall : run.falls) fall.eliminated = false;
        for (const qb::Ref<BaseCharacter>& ref : manager_.LeaderBoard()) {
            if (!ref) continue;
            run.board.push_back(ref->gameObject().Name());
            // The one left standing is on the board too, but its last fall was one a spare life sent back.
            const auto& left = manager_.EnemyList();
            if (std::find(left.begin(), left.end(), ref) != left.end()) continue;
            // Searches from the newest fall back and stops at the first match, because a character
            // may have fallen several times and only its last fall put it out. The earlier ones
            // stay marked as sent back.
            for (auto it = run.falls.rbegin(); it != run.falls.rend(); ++it)
                if (it->name == ref->gameObject().Name()) {
                    it->eliminated = true;
                    break;
                }
        }
        // Compares each character's own kill count with the falls credited to it here. One
        // difference is enough to clear the flag, which starts out true.
        for (const qb::Ref<BaseCharacter>& ref : everyone_)
            if (BaseCharacter* c = ref.Get(); c && c->GetStatSystem() && c->GetStatSystem()->GetKill() != credited_[c])
                run.killsCredited = false;
        const PlayerControl* player = manager_.Player();
        // The board runs from last place to first, so the place is the total less the index: among
        // 9 characters, index 0 is 9th and index 8 is 1st. A player not on the board yet keeps
        // place 0 and has not won.
        for (std::size_t i = 0; i < manager_.LeaderBoard().size(); ++i)
            if (manager_.LeaderBoard()[i].Get() == player)
                run.playerPlace = manager_.TotalPlayer() - static_cast<int>(i);
        run.playerWon = run.playerPlace == 1;
    }

private:
    LevelManager& manager_;
    const float start_;
    const std::vector<qb::Ref<BaseCharacter>> everyone_;
    // The maps below use the character's address only as a key and never follow it, so an entry
    // may outlive its character.
    std::map<const BaseCharacter*, bool> wasDead_;
    std::map<const BaseCharacter*, bool> wasReviving_;
    std::map<const BaseCharacter*, float> lastThrown_;
    std::map<const BaseCharacter*, float> knockStart_;
    std::map<const BaseCharacter*, float> knockSpeed_;
    std::map<const BaseCharacter*, bool> wasThrown_;
    std::map<const BaseCharacter*, int> credited_;
};

}  // namespace

MatchDriver::MatchDriver(MatchDriverDef def) : def_(std::move(def)) {}

// Tests the condition before the limit. A condition that already holds succeeds without running a
// frame, and one that came true in the last frame still counts although the time is up.
bool MatchDriver::RunUntil(const std::function<bool()>& done, double limit) {
    const double until = Now() + limit;
    while (!done()) {
        if (Now() >= until || Gone()) return false;
        Frame();
    }
    return true;
}

bool MatchDriver::TapWhenReady(const std::function<qb::GameObject*()>& target, double limit) {
    // A negative value means that nothing can be pressed at the moment, so the caller's clock must
    // not run below 0.
    double readySince = -1;
    return RunUntil(
        [&] {
            qb::GameObject* object = target();
            std::optional<qb::Vector2> point = object ? TapPoint(*object) : std::nullopt;
            if (!point) {
                // One frame hidden or covered starts the look over: pressable at 10.0 s, covered
                // at 10.3 s and free again at 10.4 s, the tap comes at 10.9 s at the earliest.
                readySince = -1;
                return false;
            }
            if (readySince < 0) readySince = Now();
            if (Now() - readySince < ReactionSeconds) return false;
            // Uses the point worked out in this very frame, so a button that is still sliding into
            // place is pressed where it is now.
            Tap(*point);
            Frame();  // the tap is handled in the next frame's input stage
            return true;
        },
        limit);
}

void MatchDriver::Tap(const qb::Vector2& point) {
    // Each tap gets a pointer id of its own, so no tap is taken for the continuation of an earlier
    // one.
    const int id = pointer_++;
    qb::UISystem::PointerDown(id, point);
    qb::UISystem::PointerUp(id, point);
}

std::optional<qb::Vector2> MatchDriver::TapPoint(qb::GameObject& target) {
    if (!target.ActiveInHierarchy() || target.IsDestroyRequested()) return std::nullopt;
    // A Selectable is optional: a target without one passes, and one that is present but not
    // usable rules the press out.
    if (const qb::Selectable* selectable = target.GetComponent<qb::Selectable>(); selectable && !selectable->IsUsable())
        return std::nullopt;
    const qb::RectTransform* rect = target.GetComponent<qb::RectTransform>();
    if (!rect) return std::nullopt;
    // The layout of the last frame is what the player sees; the next input stage lays out again before the press.
    const qb::Vector2 centre = rect->ScreenCenter();
    std::optional<qb::UIHit> hit = qb::UISystem::Raycast(centre);
    if (!hit || !hit->object.IsValid()) return std::nullopt;
    // The press goes up from what was hit to the first handler: that must be the target.
    for (qb::Transform* t = &hit->object->transform(); t; t = t->Parent()) {
        qb::GameObject& go = t->gameObject();
        // The target is compared before the handler test, since it is normally a handler itself. A
        // hit on a label inside a button climbs to the button and is accepted, while another
        // handler met on the way would take the press.
        if (&go == &target) return centre;
        if (IsPressHandler(go)) return std::nullopt;
    }
    // The climb reached the root without meeting the target, so something outside it lies on top
    // at that point.
    return std::nullopt;
}

// The autopilot is made at the first match and used again for later ones. keepPilot is read only
// at that moment, so a later play with another value does not change an existing pilot.
Autopilot& MatchDriver::Pilot(const MatchPlayDef& play) {
    if (!pilot_) {
        qb::GameObject& object = qb::GameObject::Create("Autopilot");
        if (play.keepPilot) qb::DontDestroyOnLoad(object);
        pilot_ = &object.AddComponent<Autopilot>();
    }
    return *pilot_;
}

// Expects a match that is already running. The manager and the map manager are used without a null
// check, while an arena that is absent only leaves its name empty.
MatchRun MatchDriver::PlayRunning(const MatchPlayDef& play) {
    MatchRun run;
    LevelManager* manager = LevelManager::I();
    run.started = true;
    if (BattlePlatform* arena = MapManager::I()->CurrentBattlefield()) {
        run.arena = arena->gameObject().Name();
        if (!play.breaking) arena->BeginBreak(1e9f, 1e9f);  // replaces the breaking StartGame began
    }
    Autopilot& pilot = Pilot(play);
    pilot.player = manager->Player();
    if (play.pilotOutput) pilot.output = play.pilotOutput;

    const double start = qb::Time::TimeSinceStart();
    if (play.begin) play.begin();
    // The caller's clock is read after begin, so time spent there does not use up the clock limit.
    // This second limit matters when game time stands still, because the first one would then
    // never be reached.
    const double startClock = Now();
    std::optional<FallWatch> falls;
    if (play.watchFalls) falls.emplace(*manager, qb::Time::TimeSinceStart());
    double offerSince = -1;
    while (!(play.end == MatchEnd::PlayerResult && manager->IsEnded())) {
        if (qb::Time::TimeSinceStart() - start >= play.gameSecondsLimit ||
            Now() - startClock > play.clockSecondsLimit) {
            run.timedOut = true;
            break;
        }
        if (BaseUIComp* offer = play.revive.offer ? play.revive.offer() : nullptr) {
            if (offerSince < 0) offerSince = Now();
            qb::GameObject* choice = play.revive.choice ? play.revive.choice(*offer) : nullptr;
            std::optional<qb::Vector2> point = choice ? TapPoint(*choice) : std::nullopt;
            // The wait counts from when the offer was first seen, not from when its button became
            // pressable, so a button that is uncovered after a second is tapped at once.
            if (point && Now() - offerSince >= ReactionSeconds) {
                Tap(*point);
                if (play.revive.tapped) play.revive.tapped(*choice);
                // Starts the wait over. If the offer is still open in the following frames, it is
                // tapped again only after another ReactionSeconds.
                offerSince = -1;
            }
        } else {
            offerSince = -1;
        }
        Frame();
        if (falls) falls->AfterFrame(run.falls);
        if (play.afterFrame) play.afterFrame();
        const float now = qb::Time::TimeSinceStart() - static_cast<float>(start);
        // Keeps the first frame in which the match was seen as ended. With LastOneLeft the loop
        // goes on after that, and later frames must not overwrite the time.
        if (manager->IsEnded() && run.endSeconds < 0) run.endSeconds = now;
        if (play.end == MatchEnd::LastOneLeft && manager->EnemyList().size() <= 1) {
            run.lastOneSeconds = now;
            break;
        }
    }
    run.gameSeconds = static_cast<float>(qb::Time::TimeSinceStart() - start);
    // Runs after a time-out as well, when the board holds only the characters placed so far.
    if (falls) falls->Sum(run);
    return run;
}

}  // namespace quorble
