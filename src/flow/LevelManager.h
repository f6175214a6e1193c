// LevelManager: the match manager, a scene singleton for the whole run. It builds the battlefield, places the
// player's character and eight NPCs, starts the match after the get-ready countdown, handles every fall into
// the water (a respawn on a spare life, an elimination with a place on the leader board, the player's one
// revive offer), and ends the match with the rewards and statistics of the player's place and the win-or-loss
// report, and takes the game back home with the interstitial pacing. It also lends the match's balls and mines,
// plays the hit, splash and revive effects, answers the NPCs' target searches and names the NPCs.
//
// One match (the main menu's calls):
//   co_await LevelManager::I()->CreateBattleField();   home scenery off, MapManager::InitBattlefield
//   co_await LevelManager::I()->EnterBattlefield();    HUD and indicator screens, the match camera, the line-up
//                                                      (player and the definition's npcCount NPCs, NPC_COUNT
//                                                      in the game, on distinct spawn points),
//                                                      then StartGame: countdown, Ready, input layer, breaking
//   ... falls reach RemoveCharacter; the match ends in EndGame(won), which opens the result screen ...
//   LevelManager::I()->ReturnHome(doubled).Forget();   the result screen's closing callback: back to the menu
//
// At creation (Awake): the six pools are made from the definition's templates (ball 10, mine 10, NPC 10, hit
// effect 10, water splash 5, revive effect 3); the NPC name generator is built over the name list with its own
// generator seeded once from one draw of the shared generator, which the game seeds from the clock and tests
// and headless runs from the run's seed (same seed, same names); the battlefield's calls (BattlefieldHooks:
// balls, falls, effects, emotions, the knock-away panel, the movement input), the NPCs' (EnemyHooks: the player,
// names, target searches), the skills' (SkillServices: mines, effects) and the knock-away panel's player
// (BlowStateUI::PlayerSource) are pointed here, and taken back when the manager goes.
// The match screens are reached through their instances (GameplayUI::I, IndicatorCanvas::I, InputCanvas::I);
// while one is not open its calls are skipped (no HUD: no countdown).
//
// Queries and services:
//   GetBall(), GetMine()                       lent from the pools (null when the template cannot be built)
//   PlayBallHit(p), PlayWaterSplash(p, s)      pooled effects played once and returned (real time)
//   PlayRevive(target)                         the revive effect on the target and the sound "revive"
//   GetRandomName()                            a first name of a random sex, a blank and a last name
//   IsAcceptableTarget(team, shooter, target, range)   TargetQueries (TargetQueries.h) with throwBlockLayer
//   FindTargetInRangeWithDir(team, shooter, angle, findRange, minRange)   TargetQueries over enemyList
//
// Falls, RemoveCharacter(c): the player's fall plays "death". A spare life (BonusLife() >= 1) puts it back on
// a random usable spawn point, revived, one life fewer. Otherwise it leaves enemyList and takes its place on
// the leader board (SetRank: last place first, RankChanged [int place, qb::Ref<BaseCharacter>]; when one is
// left, that one is placed 1st at once). An NPC is unloaded to its pool, then 2 left: "final_battle" (unless the player is dead),
// 1 left: EndGame(that one is the player), none: EndGame(false). The player: after its revive, or once the
// match has ended, it is unloaded and the match is lost; otherwise the revive offer opens (RevivePlayer).
// Every dead character is respawned or placed, so every match ends: a respawn without any usable spawn point
// (the arena's own list is the last fallback) is an elimination instead.
//
// Revive offer: the player's input is blocked, the HUD hidden and the offer pushed with [std::function<void(bool)>
// answer receiver] (CheckRevive). An offer that cannot open counts as declined; an answer after the match has ended, or a
// second answer, is ignored. CheckRevive(true) counts the revive (reviveCount), takes the player's and the
// 1st place's entries off the board, revives it on a usable spawn point and lets the match go on.
//
// EndGame(won), once per match: music off, an open revive offer hidden (one still opening as soon as it has
// opened, so it never comes up over later screens; the waiting player unloaded, so its skill leaves nothing behind), input blocked, HUD hidden, waiting knock-aways credited; place = TotalPlayer − the player's board index;
// coins = floor((bonusCoin / 100 + 1) × coinRewards[place − 1]) in 32-bit float; the record gets playCount,
// kills, best kills, best place, experience (scoreRewards[place − 1]), coins and the distance run; a win adds
// winCount, "victory" and the confetti; the services user's SetWinLoseAsync(won) runs unawaited; the result
// screen is pushed (unawaited) with [std::function<void(bool)> closing callback (ReturnHome), std::function<void()>
// double reward (credits the coins once more, once), int exp before, int exp after, int coins]. Screens that cannot open (no template yet) fail cleanly with the screen manager's error line.
// Bad table rows (a rank without a reward for the place) are logged and reward 0.
//
// ReturnHome(doubleReward), started by the result screen's closing callback and not awaited: active mines back
// to their pool; the characters still in the match unloaded (NPCs back to their pool); unless the reward was
// doubled, the interstitial when CanShowInterstitial() holds (GameManager::ShowInterstitialAds, not awaited,
// started before the screens close); every indicator back, then the input layer, the indicator screen and the
// HUD closed; MapManager::InitHome, the battlefield and its camera off, the main menu back
// (MainMenuUI::ReturnMainUI), the player's object off at the world origin; MapManager::LoadSkin, then
// RatingManager::CheckRate. Thrown balls still rolling end and go back to their pool as the battlefield goes
// off (switched off with it they would never end, and go with the arena while lent); the leader board and the
// character list stay until the next line-up.
// CanShowInterstitial(), with playCount the lifetime count of finished matches (this one included): true when
// adsConfig's LevelHasAds holds playCount, or when playCount > LevelIntervalStart and (playCount −
// LevelIntervalStart) is a multiple of AdsLevelInterval; an AdsLevelInterval of 0 or less turns the interval
// rule off (logged once) instead of dividing by it. Without a schedule (adsConfig unset) never.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
#include "gameplay/RandomNameGenerator.h"
#include "platform/base/Math.h"
#include "platform/random/Random.h"
#include "platform/tasks/Task.h"

namespace quorble {

class Ball;
class BaseCharacter;
class Mine;
class ParticleEffect;
class PlayerControl;

// What the match manager is made from: the templates of its pools and their sizes, and the content it reads.
struct LevelManagerDef {
    std::string ballPrefab = "Ball";
    std::string minePrefab = "Mine";
    std::string enemyPrefab = "Enemy";
    std::string playerTemplate = "Player";  // made once when the scene gives no player's character
    std::string hitEffectPrefab = "HitEffect";
    std::string waterSplashEffectPrefab = "WaterSplash";
    std::string reviveEffectPrefab = "ReviveEffect";
    std::string confettiTemplate = "Confetti";  // the victory confetti, one scene object (not pooled)
    int ballPoolSize = 10;
    int minePoolSize = 10;
    int enemyPoolSize = 10;
    int hitEffectPoolSize = 10;
    int waterSplashPoolSize = 5;
    int reviveEffectPoolSize = 3;
    int npcCount = 8;  // NPCs in the line-up: LevelManager::NPC_COUNT in the game, crowds in benchmarks
    std::string nameAsset = "NpcNames.json";                // built-in resource with "boys", "girls", "last"
    std::string playerConfigKey = "PlayerCharacterConfig";  // loaded when playerConfig was not given
    std::optional<CharacterConfig> playerConfig;
    std::string adsConfigKey = "AdsConfig";  // the interstitial schedule, loaded at start-up when not given
    std::optional<AdsConfig> adsConfig;
    // Layers that block an NPC's line of fire. None by default: the line runs at foot height, so the arena
    // floor ("Battlefield") would block every shot, and the arenas have no raised obstacles.
    std::uint32_t throwBlockLayer = 0;
};

class LevelManager : public SingletonComponent<LevelManager> {
    QB_COMPONENT(LevelManager)
public:
    static constexpr int NPC_COUNT = 8;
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
    qb::Task<void> DoInitialize();
    qb::Task<void> CreateBattleField();
    qb::Task<void> EnterBattlefield();
    qb::Task<void> StartGame();
    void RemoveCharacter(BaseCharacter& character);
    void SetRank(BaseCharacter& ranker);
    void RemoveFromRank(BaseCharacter& ranker);
    void EndGame(bool won);
    // Back to the main menu after a match; the result screen starts it and does not await it.
    qb::Task<void> ReturnHome(bool doubleReward);
    void BlockPlayerMovement(bool block);

    // --- Services of the battlefield ---
    Ball* GetBall();
    Mine* GetMine();
    void PlayBallHit(const qb::Vector3& position);
    void PlayWaterSplash(const qb::Vector3& position, float scale);
    void PlayRevive(BaseCharacter& target);
    std::string GetRandomName();
    bool IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                            float range) const;
    BaseCharacter* FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                            float findRange, float minRange) const;

    // --- State ---
    PlayerControl* Player() const;
    // The characters in order of elimination: last place first, the winner last.
    const std::vector<qb::Ref<BaseCharacter>>& LeaderBoard() const { return leaderBoard; }
    int TotalPlayer() const { return totalPlayer; }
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
    // NPC skins for `listCount` characters from the skin table: the must-have skin first, then per further
    // entry a draw in [0, 1]: below MustHaveSpawnRate (compared as it is, not as a percentage) and while fewer
    // than MustHaveSkinRange.y copies are in, the must-have skin again, else a random other skin.
    // The table's must-have row missing: other skins stand in; only the must-have row: it is repeated (both
    // logged), so the list always holds `listCount` entries and the draw always ends.
    std::vector<const SkinData*> GetEnemySkin(int listCount) const;
    static std::vector<const SkinData*> GetEnemySkin(const SkinConfig& table, int listCount);
    void RevivePlayer();
    void CheckRevive(bool revive);
    // The configurations of the line-up rows for a rank, one per unit of count (loaded by key).
    qb::Task<std::vector<CharacterConfig>> LoadLineUp(eRank rank);
    // The coin reward of a place: floor((bonusCoin / 100 + 1) × rowReward), in 32-bit float.
    static int CoinReward(float bonusCoin, int rowReward);
    // Whether the interstitial is due after this match (see the top of this file).
    bool CanShowInterstitial() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void InstallHooks();
    void RemoveHooks();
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
    qb::Ref<ObjectPool> ballPool, minePool, enemyPool, hitEffectPool, waterSplashPool, reviveEffectPool;
    std::vector<qb::Ref<BaseCharacter>> enemyList;
    qb::RandomGenerator nameRandom;
    std::unique_ptr<RandomNameGenerator> nameGenerator;
    bool isEnded = false;
    bool isContinued = false;
    bool reviveOfferOpen = false;
    bool reviveOfferOpening = false;  // its screen is being pushed
    unsigned reviveOffer = 0;         // the serial of the offer whose answer is awaited
    qb::Vector3 revivePosition{0};    // the revive effect template's own local pose
    qb::Vector3 reviveRotation{0};
    int lastCoinReward = 0;
    int returningHome = 0;  // return homes under way
    mutable bool intervalWarned = false;
};

}  // namespace quorble
