// Whole matches played out on the manual clock: the player's character on the autopilot, the NPCs on their
// graphs, the revive offer answered by a policy, and a summary of how the match went (who fell when, how,
// credited to whom), for the seeded-match and balance checks.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "MatchTestWorld.h"
#include "gameplay/Autopilot.h"
#include "gameplay/BattlePlatform.h"
#include "gameplay/InputReader.h"

namespace quorble::test {

struct MatchRunOptions {
    float maxSeconds = 300.0f;  // game seconds after the countdown
    bool breaking = true;       // off: the arena never breaks
    bool acceptRevive = false;  // the answer to the one revive offer
    float frame = 1.0f / 60.0f;
};

struct Fall {
    std::string name;         // the character's object name ("NPC (3)", "Player")
    float seconds = 0;        // game seconds after the countdown
    std::string cause;        // "ball" (knocked up by a ball or a blast), "bump", or "edge" (no knocker)
    std::string killer;       // the credited knocker's object name, empty for none
    bool eliminated = false;  // false: sent back by a spare life or the revive
    float sinceKnock = -1;    // seconds since its last knock-up began (ball or blast), -1 for none
    float knockSpeed = 0;     // the fastest it flew after that knock-up, m/s
};

struct MatchSummary {
    bool started = false;
    float endSeconds = -1;      // when the match manager ended the match (the player's result)
    float lastOneSeconds = -1;  // when at most one character was left
    bool playerWon = false;
    int playerPlace = 0;
    std::vector<Fall> falls;
    std::vector<std::string> board;  // the leader board, last place first
    bool killsCredited = true;       // every knocker's kill count matches the falls credited to it
    std::string arena;
};

// Plays one match in `world` (already prepared with PrepareMatchWorld) and sums it up.
inline MatchSummary PlayMatch(qb::test::TestWorld& world, const MatchRunOptions& options) {
    MatchSummary summary;
    LevelManager* manager = LevelManager::I();
    qb::Task<void> build = manager->CreateBattleField();
    if (!world.StepUntil([&] { return build.IsCompleted(); }, 3000)) return summary;
    build.Result();
    qb::Task<void> enter = manager->EnterBattlefield();
    if (!world.StepUntil([&] { return enter.IsCompleted(); }, 3000)) return summary;
    enter.Result();
    summary.started = true;
    if (BattlePlatform* arena = MapManager::I()->CurrentBattlefield()) {
        summary.arena = arena->gameObject().Name();
        if (!options.breaking) arena->BeginBreak(1e9f, 1e9f);  // replaces the breaking StartGame began
    }
    PlayerControl* player = manager->Player();
    Autopilot& pilot = qb::GameObject::Create("Autopilot").AddComponent<Autopilot>();
    pilot.player = player;
    pilot.output = [](const qb::Vector2& stick) { InputReader::Asset()->OnMove(stick); };

    std::vector<qb::Ref<BaseCharacter>> everyone = manager->EnemyList();
    std::map<const BaseCharacter*, bool> wasDead;
    std::map<const BaseCharacter*, bool> wasReviving;
    std::map<const BaseCharacter*, float> lastThrown;
    std::map<const BaseCharacter*, float> knockStart;
    std::map<const BaseCharacter*, float> knockSpeed;
    std::map<const BaseCharacter*, bool> wasThrown;
    std::map<const BaseCharacter*, int> credited;
    const float start = qb::Time::TimeSinceStart();
    bool answered = false;
    while (qb::Time::TimeSinceStart() - start < options.maxSeconds) {
        world.Step(options.frame);
        const float now = qb::Time::TimeSinceStart() - start;
        // A knocker that falls in the same frame as its victim is credited or not by the order the two
        // falls ran in: its kill count tells which.
        const std::map<const BaseCharacter*, bool> deadBefore = wasDead;
        for (const qb::Ref<BaseCharacter>& ref : everyone) {
            BaseCharacter* c = ref.Get();
            if (!c) continue;
            const bool thrownNow = c->IsStatus(CharacterStatus::ThrowingUp);
            if (thrownNow) lastThrown[c] = now;
            if (thrownNow && !wasThrown[c]) {
                knockStart[c] = now;
                knockSpeed[c] = 0;
            }
            wasThrown[c] = thrownNow;
            if (knockStart.count(c) && now - knockStart[c] < 1.0f)
                if (SimpleMovement* mover = c->MoveController())
                    if (qb::Rigidbody* body = mover->Rigidbody())
                        knockSpeed[c] = std::max(knockSpeed[c], glm::length(body->Velocity()));
            const bool dead = c->IsStatus(CharacterStatus::Dead) || !c->IsStatus(CharacterStatus::Ready);
            const bool inMatch = [&] {
                for (const auto& r : manager->EnemyList())
                    if (r == ref) return true;
                return false;
            }();
            // A spare life sends a character back within the frame it fell: its revive protection tells.
            const bool reviving = c->IsStatus(CharacterStatus::Revive) && c->ReviveTime() > 2.9f;
            const bool sentBack = reviving && !wasReviving[c] && !wasDead[c];
            wasReviving[c] = c->IsStatus(CharacterStatus::Revive);
            if (sentBack || (dead && !wasDead[c] && c->IsStatus(CharacterStatus::Dead))) {
                Fall fall;
                fall.name = c->gameObject().Name();
                fall.seconds = now;
                BaseCharacter* killer = c->Killer();
                auto thrown = lastThrown.find(c);
                if (!killer)
                    fall.cause = "edge";
                else if (thrown != lastThrown.end() && now - thrown->second < 3.0f)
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
                const bool creditable = killer && !(deadBefore.count(killer) && deadBefore.at(killer)) &&
                                        (!fellThisFrame(killer) || killsNow(killer) > credited[killer]);
                if (creditable) {
                    fall.killer = killer->gameObject().Name();
                    ++credited[killer];
                }
                fall.eliminated = !inMatch;
                if (knockStart.count(c)) {
                    fall.sinceKnock = now - knockStart[c];
                    fall.knockSpeed = knockSpeed[c];
                }
                summary.falls.push_back(fall);
            }
            wasDead[c] = c->IsStatus(CharacterStatus::Dead);
        }
        if (manager->IsReviveOfferOpen() && TestReviveDialog::receiver && !answered) {
            answered = true;
            TestReviveDialog::receiver(options.acceptRevive);
        }
        if (manager->IsEnded() && summary.endSeconds < 0) summary.endSeconds = now;
        if (manager->EnemyList().size() <= 1) {
            summary.lastOneSeconds = now;
            break;
        }
    }
    // A fall noticed as eliminated only when the list changed after it: settle from the board.
    for (Fall& fall : summary.falls) fall.eliminated = false;
    for (const qb::Ref<BaseCharacter>& ref : manager->LeaderBoard()) {
        if (!ref) continue;
        summary.board.push_back(ref->gameObject().Name());
        // The one left standing is on the board too, but its last fall was one a spare life sent back.
        const auto& left = manager->EnemyList();
        if (std::find(left.begin(), left.end(), ref) != left.end()) continue;
        for (auto it = summary.falls.rbegin(); it != summary.falls.rend(); ++it)
            if (it->name == ref->gameObject().Name()) {
                it->eliminated = true;
                break;
            }
    }
    for (const qb::Ref<BaseCharacter>& ref : everyone)
        if (BaseCharacter* c = ref.Get();
            c && c->GetStatSystem() && c->GetStatSystem()->GetKill() != credited[c])
            summary.killsCredited = false;
    for (std::size_t i = 0; i < manager->LeaderBoard().size(); ++i)
        if (manager->LeaderBoard()[i].Get() == player)
            summary.playerPlace = manager->TotalPlayer() - static_cast<int>(i);
    summary.playerWon = summary.playerPlace == 1;
    return summary;
}

}  // namespace quorble::test
