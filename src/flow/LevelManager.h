// LevelManager: the match manager, a scene singleton for the whole run, that plays a match from the line-up to
// the return home and lends the battlefield its balls, mines, effects, NPC names and target searches.
//
//   co_await LevelManager::I()->CreateBattleField();
//   co_await LevelManager::I()->EnterBattlefield();   // falls reach RemoveCharacter; the last one calls EndGame
//   LevelManager::I()->ReturnHome(doubled).Forget();  // the result screen's closing callback
//
// It is the engine's IMatchManager (gameplay/MatchServices.h) from Awake to OnDestroy.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ObjectPool.h"
#include "core/SingletonComponent.h"
#include "data/AdsConfig.h"
#include "data/CharacterConfig.h"
#include "data/CharacterStats.h"
#include "data/RankData.h"
#include "data/SkinConfig.h"
#include "data/SkinData.h"
#include "gameplay/MatchEffects.h"
#include "gameplay/MatchServices.h"
#include "gameplay/NpcNameSource.h"
#include "platform/base/Math.h"
#include "platform/tasks/Task.h"

namespace quorble {

class Ball;
class BaseCharacter;
class Mine;
class ParticleEffect;
class PlayerControl;

// NPCs in a match's line-up besides the player (LevelManager::NPC_COUNT).
inline constexpr int kNpcCount = 8;

// What the match manager is made from: the templates of its pools and their sizes, and the content it reads.
struct LevelManagerDef {
    std::string ballPrefab = "Ball";
    std::string minePrefab = "Mine";
    std::string enemyPrefab = "Enemy";
    std::string playerTemplate = "Player";      // made once when the scene gives no player's character
    std::string confettiTemplate = "Confetti";  // the victory confetti, one scene object (not pooled)
    int ballPoolSize = 10;
    int minePoolSize = 10;
    int enemyPoolSize = 10;
    MatchEffectsDef effects;
    int npcCount = kNpcCount;  // NPCs in the line-up: LevelManager::NPC_COUNT in the game, crowds in benchmarks
    std::string nameAsset = "NpcNames.json";                // built-in resource with "boys", "girls", "last"
    std::string playerConfigKey = "PlayerCharacterConfig";  // loaded when playerConfig was not given
    std::optional<CharacterConfig> playerConfig;
    std::string adsConfigKey = "AdsConfig";  // the interstitial schedule, loaded at start-up when not given
    std::optional<AdsConfig> adsConfig;
    // Layers that block an NPC's line of fire. None by default: the line runs at foot height, so the arena
    // floor ("Battlefield") would block every shot, and the arenas have no raised obstacles.
    std::uint32_t throwBlockLayer = 0;
};

class LevelManager : public SingletonComponent<LevelManager>, public IMatchManager {
    QB_COMPONENT(LevelManager)
public:
    static constexpr int NPC_COUNT = kNpcCount;
    // Where the confetti made by the manager plays: high above the arena's centre.
    static constexpr float ConfettiHeight = 6.0f;

    explicit LevelManager(LevelManagerDef def = {});
    ~LevelManager() override;

    // Scene references (the scene sets them; a manager made by I() alone makes the player's character from
    // the definition's template at the first line-up).
    qb::Ref<qb::GameObject> playerObject;
    qb::Ref<PlayerControl> playerControl;
    qb::Ref<ParticleEffect> confettiEffect;
    std::uint32_t throwBlockLayer = 0;
    // The interstitial schedule (from the definition, else loaded by DoInitialize or the first return home).
    std::optional<AdsConfig> adsConfig;
    // Told when the result screen closes, as the return home starts (true when the reward was doubled).
    std::function<void(bool doubleReward)> onReturnHome;

    // --- Start-up and the match flow ---
    // The start-up warm-up of the effects, then the interstitial schedule when it was not given.
    qb::Task<void> DoInitialize();
    // The home scenery off, the arena built.
    qb::Task<void> CreateBattleField();
    // The match screens, the camera, the line-up, then StartGame.
    qb::Task<void> EnterBattlefield();
    // The countdown, every character ready, the input layer, the arena starts breaking.
    qb::Task<void> StartGame();
    // A character fell into the water: a respawn on a spare life, else an elimination (or the revive offer).
    void RemoveCharacter(BaseCharacter& character) override;
    // Puts a character on the leader board's next place (RankChanged [int place, qb::Ref<BaseCharacter>]), and
    // the last one left 1st.
    void SetRank(BaseCharacter& ranker);
    void RemoveFromRank(BaseCharacter& ranker);
    // Once per match: the rewards and statistics of the player's place, then the result screen.
    void EndGame(bool won);
    // Back to the main menu after a match; the result screen starts it and does not await it.
    qb::Task<void> ReturnHome(bool doubleReward);
    void BlockPlayerMovement(bool block);

    // --- Services of the battlefield (IMatchManager) ---
    // Lent from the pools (null when the template cannot be built).
    Ball* GetBall() override;
    Mine* GetMine() override;
    // The match's effects (MatchEffects).
    void PlayBallHit(const qb::Vector3& position) override;
    void PlayWaterSplash(const qb::Vector3& position, float scale) override;
    void PlayRevive(BaseCharacter& target) override;
    void ShowEmotion(BaseCharacter& target, const qb::Vector3& offset, Personality personality,
                     EmotionCase emotionCase) override;
    void ShowBlowState(BaseCharacter& target) override;
    // The input reader's movement event.
    int SubscribeMove(std::function<void(const qb::Vector2& moveInput)> listener) override;
    void UnsubscribeMove(int token) override;
    SkillEffects& Effects() override;
    // A first name of a random sex, a blank and a last name, from the run-seeded name generator.
    std::string GetRandomName() override;
    // TargetQueries with throwBlockLayer, the second over the characters still in the match.
    bool IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                            float range) const override;
    BaseCharacter* FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                            float findRange, float minRange) const override;

    // --- State ---
    PlayerControl* Player() const override;
    // The characters in order of elimination: last place first, the winner last.
    const std::vector<qb::Ref<BaseCharacter>>& LeaderBoard() const override { return leaderBoard; }
    int TotalPlayer() const override { return totalPlayer; }
    // The characters still in the match, the player first.
    const std::vector<qb::Ref<BaseCharacter>>& EnemyList() const { return enemyList; }
    bool IsEnded() const { return isEnded; }
    bool IsContinued() const { return isContinued; }
    bool IsReviveOfferOpen() const { return reviveOfferOpen; }
    // Whether a return home is under way (from its start until its last step).
    bool IsReturningHome() const { return returningHome > 0; }
    // The coin reward of the last EndGame (0 before one).
    int LastCoinReward() const { return lastCoinReward; }

    // --- Steps, public for tests ---
    qb::Task<void> PlaceCharacters();
    // GameRules::ChooseEnemySkins over the skin table (the shared generator draws), its problems logged.
    std::vector<const SkinData*> GetEnemySkin(int listCount) const;
    static std::vector<const SkinData*> GetEnemySkin(const SkinConfig& table, int listCount);
    // Opens the revive offer; its answer reaches CheckRevive.
    void RevivePlayer();
    // The offer's answer; one after the match has ended, or a second one, is ignored.
    void CheckRevive(bool revive);
    // The configurations of the line-up rows for a rank, one per unit of count (loaded by key).
    qb::Task<std::vector<CharacterConfig>> LoadLineUp(eRank rank);
    // GameRules::CheckInterstitial at the record's play count; never without a schedule.
    bool CanShowInterstitial() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static qb::Task<void> PushScreen(std::string identifier);
    static qb::Task<void> OpenReviveOffer(qb::Ref<LevelManager> self, unsigned offer);
    static qb::Task<void> PlaceCharactersFlow(qb::Ref<LevelManager> self);
    static qb::Task<void> StartGameFlow(qb::Ref<LevelManager> self);
    static qb::Task<void> EnterFlow(qb::Ref<LevelManager> self);
    static qb::Task<void> ReturnHomeFlow(qb::Ref<LevelManager> self, bool doubleReward);
    static qb::Task<void> LoadAdsConfig(qb::Ref<LevelManager> self);
    // A random usable spawn point for a respawn or revive (the arena's fallbacks, then its own list), or none.
    std::optional<qb::Vector3> RespawnPoint() const;
    PlayerControl* EnsurePlayer();
    void ShowGameplay(bool active);
    void RequestIndicators(BaseCharacter& character);
    void OpenResultScreen(int oldExp, int newExp, int coinReward);
    bool IsPlayer(const BaseCharacter& character) const;

    LevelManagerDef def;
    CharacterConfig playerConfig;
    bool playerConfigLoaded = false;
    std::vector<qb::Ref<BaseCharacter>> leaderBoard;
    int totalPlayer = 0;
    qb::Ref<ObjectPool> ballPool, minePool, enemyPool;
    qb::Ref<MatchEffects> effects;
    std::vector<qb::Ref<BaseCharacter>> enemyList;
    NpcNameSource npcNames;
    bool isEnded = false;
    bool isContinued = false;
    bool reviveOfferOpen = false;
    bool reviveOfferOpening = false;  // its screen is being pushed
    unsigned reviveOffer = 0;         // the serial of the offer whose answer is awaited
    int lastCoinReward = 0;
    int returningHome = 0;  // return homes under way
    mutable bool intervalWarned = false;
};

}  // namespace quorble
