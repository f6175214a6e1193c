// RecordingMatchManager: a match manager for tests that records what the battlefield, its skills and the match
// screens ask of it and answers what the test scripts. It is registered for the current engine from its
// construction to its destruction, so a fixture keeps it as a member (made after the engine, gone before it).
//
//   RecordingMatchManager match;
//   match.lendBall = PooledBall;             GetBall: from the "Ball" template's pool
//   match.player = &player;                  Player()
//   match.characters = {&npc, &player};      the target searches: TargetQueries over these, no layer blocking
//   ... run ...
//   EXPECT_EQ(match.removed.size(), 1u);     the falls reported
//
// Unscripted answers are the null manager's: no ball or mine, no player, names "" once `names` is used up, no
// characters to find, an empty leader board; skill effects are carried out by BasicSkillEffects.
// Header only: the programs that include it link the game library.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ObjectPool.h"
#include "gameplay/Ball.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/MatchServices.h"
#include "gameplay/Mine.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SkillEffects.h"
#include "gameplay/TargetQueries.h"

namespace quorble::test {

// A ball from the "Ball" template's pool, as the match manager lends them.
inline Ball* PooledBall() { return ObjectPool::GetPool(Ball::TemplateName)->GetObject<Ball>(); }

class RecordingMatchManager final : public IMatchManager {
public:
    struct Emotion {
        qb::Ref<BaseCharacter> target;
        EmotionCase emotionCase;
    };

    RecordingMatchManager() { MatchServices::Register(*this); }
    ~RecordingMatchManager() override { MatchServices::Unregister(*this); }
    RecordingMatchManager(const RecordingMatchManager&) = delete;
    RecordingMatchManager& operator=(const RecordingMatchManager&) = delete;

    // --- Scripted answers
    std::function<Ball*()> lendBall;               // GetBall (unset: none)
    std::function<Mine*()> lendMine;               // GetMine (unset: none)
    std::function<void(BaseCharacter&)> onRemove;  // runs after a fall is recorded (a respawn, say)
    qb::Ref<PlayerControl> player;
    std::vector<std::string> names;                  // GetRandomName hands them out in turn
    std::vector<qb::Ref<BaseCharacter>> characters;  // the match's characters, in the order searches walk them
    std::vector<qb::Ref<BaseCharacter>> leaderBoard;
    int totalPlayer = 0;
    bool takesMoveListeners = true;  // false: as before any input reader, SubscribeMove keeps nothing

    // --- Recorded calls
    std::vector<qb::Ref<Mine>> minesLent;
    std::vector<qb::Ref<BaseCharacter>> removed;
    std::vector<qb::Vector3> ballHits;
    std::vector<std::pair<qb::Vector3, float>> splashes;
    std::vector<qb::Ref<BaseCharacter>> revived;
    std::vector<Emotion> emotions;
    std::vector<qb::Ref<BaseCharacter>> blowStates;
    std::function<void(const qb::Vector2&)> moveListener;  // the one subscribed now
    int subscriptions = 0;
    int unsubscriptions = 0;

    // Forgets the recorded calls; the subscribed listener, the count of names given and the scripted answers stay.
    void ClearRecord() {
        minesLent.clear();
        removed.clear();
        ballHits.clear();
        splashes.clear();
        revived.clear();
        emotions.clear();
        blowStates.clear();
        subscriptions = 0;
        unsubscriptions = 0;
    }

    int EmotionsOf(const BaseCharacter& c, EmotionCase emotionCase) const {
        int n = 0;
        for (const Emotion& e : emotions) n += (e.target.Get() == &c && e.emotionCase == emotionCase) ? 1 : 0;
        return n;
    }

    // --- IMatchManager
    Ball* GetBall() override { return lendBall ? lendBall() : nullptr; }
    Mine* GetMine() override {
        Mine* mine = lendMine ? lendMine() : nullptr;
        if (mine) minesLent.emplace_back(mine);
        return mine;
    }
    void RemoveCharacter(BaseCharacter& character) override {
        removed.emplace_back(character);
        if (onRemove) onRemove(character);
    }
    void PlayBallHit(const qb::Vector3& position) override { ballHits.push_back(position); }
    void PlayWaterSplash(const qb::Vector3& position, float scale) override { splashes.emplace_back(position, scale); }
    void PlayRevive(BaseCharacter& target) override { revived.emplace_back(target); }
    void ShowEmotion(BaseCharacter& target, const qb::Vector3&, Personality, EmotionCase emotionCase) override {
        emotions.push_back({target, emotionCase});
    }
    void ShowBlowState(BaseCharacter& target) override { blowStates.emplace_back(target); }
    int SubscribeMove(std::function<void(const qb::Vector2&)> listener) override {
        if (!takesMoveListeners) return 0;
        moveListener = std::move(listener);
        return ++subscriptions;
    }
    void UnsubscribeMove(int) override {
        moveListener = nullptr;
        ++unsubscriptions;
    }
    PlayerControl* Player() const override { return player.Get(); }
    std::string GetRandomName() override {
        const std::size_t next = static_cast<std::size_t>(namesGiven_++);
        return next < names.size() ? names[next] : std::string();
    }
    bool IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                            float range) const override {
        return TargetQueries::IsAcceptableTarget(targetTeam, shooter, target, range, 0);
    }
    BaseCharacter* FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                            float findRange, float minRange) const override {
        std::vector<BaseCharacter*> candidates;
        for (const qb::Ref<BaseCharacter>& ref : characters)
            if (BaseCharacter* candidate = ref.Get()) candidates.push_back(candidate);
        return TargetQueries::FindTargetInRangeWithDir(targetTeam, shooter, angleRange, findRange, minRange, candidates,
                                                       0);
    }
    const std::vector<qb::Ref<BaseCharacter>>& LeaderBoard() const override { return leaderBoard; }
    int TotalPlayer() const override { return totalPlayer; }
    SkillEffects& Effects() override { return basicEffects_; }

private:
    BasicSkillEffects basicEffects_;
    int namesGiven_ = 0;
};

}  // namespace quorble::test
