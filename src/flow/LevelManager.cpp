// The match manager: its pools, the line-up, the match start, falls, the leader board, the revive offer, the
// end of a match and the return home.
#include "flow/LevelManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/AddressablesManager.h"
#include "core/EventDispatcherExtension.h"
#include "core/SoundManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "flow/RatingManager.h"
#include "gameplay/Ball.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/CameraControl.h"
#include "gameplay/CharacterGraphs.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/EmotionManager.h"
#include "gameplay/Enemy.h"
#include "gameplay/InputReader.h"
#include "gameplay/MapManager.h"
#include "gameplay/MatchEffects.h"
#include "gameplay/Mine.h"
#include "gameplay/ParticleEffect.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/StatSystem.h"
#include "gameplay/TargetQueries.h"
#include "platform/base/Math.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexSupport.h"
#include "ui/CanvasManager.h"
#include "ui/GameplayUI.h"
#include "ui/IndicatorCanvas.h"
#include "ui/InputCanvas.h"
#include "ui/MainMenuUI.h"
#include "ui/eUIID.h"

namespace quorble {
namespace {

constexpr const char* kDeathSound = "death";
constexpr const char* kFinalBattleSound = "final_battle";
constexpr const char* kVictorySound = "victory";

// Falls back to the enum's own text when no GameManager exists, so a screen can still be named
// before or after the game object's life.
std::string ScreenId(eUIID id) {
    GameManager* game = GameManager::I();
    return game ? game->GetUIString(id) : ToString(id);
}

// Places a character at a point, its body with it (a respawn starts at rest).
void MoveTo(BaseCharacter& character, const qb::Vector3& point) {
    character.transform().SetPosition(point);
    // The body is moved as well as the transform, and only once it is in the physics world.
    // Without the zero velocity a character that fell would carry its falling speed to the new
    // point.
    if (auto* body = character.GetComponent<qb::Rigidbody>(); body && body->InWorld()) {
        body->SetPosition(point);
        body->SetVelocity(qb::Vector3(0));
    }
}

// A character config that runs when the configured one cannot be read (logged by the caller).
CharacterConfig FallbackConfig() {
    CharacterConfig config;
    CharacterStats& s = config.characterStats;
    s.speed = 5;
    s.mass = 200;  // on the scale of the shipped tables (the blast impulse is absolute)
    s.scaleSize = 1;
    s.detectRadius = 10;
    s.checkFallDistance = 2;
    s.chooseTarget = {{eTeam::Human, 1}, {eTeam::Npc, 2}};
    s.dodgeRate = 50;
    s.thinkInterval = {0.6f, 1.2f};
    return config;
}

// Runs a screen push that nobody awaits; a failure is logged, never thrown into the frame loop.
qb::Task<void> PushUnawaited(std::string identifier, UIParameters parameters) {
    // The catch sits inside the coroutine because the callers drop the task. Both parameters are
    // taken by value, so the name is still there for the log after the wait.
    try {
        qb::Ref<BaseUIComp> screen = co_await CanvasManager::Push(identifier, std::move(parameters));
        (void)screen;
    } catch (const std::exception& e) {
        qb::Log::Error("LevelManager: the screen '{0}' failed to open: {1}", identifier, e.what());
    }
}

}  // namespace

// Everything is read from def, since the parameter has been moved from. A definition that brings
// its own player configuration or interstitial schedule makes the later loads unnecessary:
// PlaceCharactersFlow checks playerConfigLoaded, LoadAdsConfig checks adsConfig.
LevelManager::LevelManager(LevelManagerDef definition) : def(std::move(definition)) {
    throwBlockLayer = def.throwBlockLayer;
    if (def.playerConfig) {
        playerConfig = *def.playerConfig;
        playerConfigLoaded = true;
    }
    adsConfig = def.adsConfig;
}

LevelManager::~LevelManager() = default;

void LevelManager::Awake() {
    // The templates the pools copy, made here when the start-up has not registered them yet.
    if (!qb::Templates::Has(EffectTemplates::HitEffect)) EffectTemplates::RegisterTemplates();
    if (!qb::Templates::Has(CharacterTemplates::BallTemplate)) CharacterTemplates::RegisterTemplates();
    if (!qb::Templates::Has(Mine::kTemplateName)) Mine::RegisterTemplate();
    if (!qb::Templates::Has(Enemy::TemplateName)) Enemy::RegisterTemplate();

    // The pools in this order: ball 10, mine 10, NPC 10, then the effects' (MatchEffectsDef).
    ballPool = ObjectPool::CachePoolOrEmpty("LevelManager", def.ballPrefab, def.ballPoolSize);
    minePool = ObjectPool::CachePoolOrEmpty("LevelManager", def.minePrefab, def.minePoolSize);
    enemyPool = ObjectPool::CachePoolOrEmpty("LevelManager", def.enemyPrefab, def.enemyPoolSize);
    effects = &gameObject().AddComponent<MatchEffects>(def.effects);

    if (!confettiEffect && qb::Templates::Has(def.confettiTemplate)) {
        if (qb::GameObject* confetti = qb::Templates::Instantiate(def.confettiTemplate, &transform())) {
            confetti->transform().SetLocalPosition(qb::Vector3(0, ConfettiHeight, 0));
            confettiEffect = confetti->GetComponent<ParticleEffect>();
            confetti->SetActive(false);
        }
    }

    // One seed for the run, drawn once from the shared generator: the same seed gives the same names.
    npcNames.Open(def.nameAsset, "LevelManager");

    MatchServices::Register(*this);
}

void LevelManager::OnDestroy() { MatchServices::Unregister(*this); }

// --- Start-up ---------------------------------------------------------------------------------------------

qb::Task<void> LevelManager::DoInitialize() {
    if (MatchEffects* fx = effects.Get()) fx->WarmUp();
    // Held by handle: the manager is reached only through `self` after a wait.
    qb::Ref<LevelManager> self = this;
    qb::Ref<ParticleEffect> confetti = confettiEffect;
    if (confetti) co_await confetti->CacheEffect(false);
    if (self) co_await LoadAdsConfig(self);
}

// Called at start-up and again on the way home. The schedule is tested before and after the wait,
// so when two calls overlap the first result stays and the second is dropped. The key is copied
// out first, so the load and the log do not lean on the manager's definition during the wait.
qb::Task<void> LevelManager::LoadAdsConfig(qb::Ref<LevelManager> self) {
    if (!self || self->adsConfig) co_return;
    const std::string key = self->def.adsConfigKey;
    std::shared_ptr<AdsConfig> loaded = co_await AddressablesManager::I()->Load<AdsConfig>(key);
    if (!self || self->adsConfig) co_return;
    if (loaded) {
        self->adsConfig = *loaded;
    } else {
        // An empty schedule: no interstitials, and no second try every match.
        qb::Log::Error("LevelManager: the interstitial schedule '{0}' did not load; no interstitials are shown", key);
        self->adsConfig = AdsConfig();
    }
}

// --- Services of the battlefield -------------------------------------------------------------------------

Ball* LevelManager::GetBall() {
    // Null when the pool is gone or hands out nothing, so callers have to test the result. GetMine
    // keeps the same rule.
    ObjectPool* pool = ballPool.Get();
    return pool ? pool->GetObject<Ball>() : nullptr;
}

Mine* LevelManager::GetMine() {
    ObjectPool* pool = minePool.Get();
    return pool ? pool->GetObject<Mine>() : nullptr;
}

void LevelManager::PlayBallHit(const qb::Vector3& position) {
    if (MatchEffects* fx = effects.Get()) fx->PlayBallHit(position);
}

void LevelManager::PlayWaterSplash(const qb::Vector3& position, float scale) {
    if (MatchEffects* fx = effects.Get()) fx->PlayWaterSplash(position, scale);
}

void LevelManager::PlayRevive(BaseCharacter& target) {
    if (MatchEffects* fx = effects.Get()) fx->PlayRevive(target);
}

void LevelManager::ShowEmotion(BaseCharacter& target, const qb::Vector3& offset, Personality personality,
                               EmotionCase emotionCase) {
    if (EmotionManager* emotions = EmotionManager::I())
        emotions->ShowEmotion(target.transform(), offset, personality, emotionCase);
}

void LevelManager::ShowBlowState(BaseCharacter& target) {
    if (GameplayUI* hud = GameplayUI::I.Get()) hud->ShowBlowState(target);
}

int LevelManager::SubscribeMove(std::function<void(const qb::Vector2& moveInput)> listener) {
    return static_cast<int>(
        InputReader::MoveEvent().AddListener([listener = std::move(listener)](qb::Vector2 move) { listener(move); }));
}

void LevelManager::UnsubscribeMove(int token) {
    InputReader::MoveEvent().RemoveListener(static_cast<qb::ListenerId>(token));
}

SkillEffects& LevelManager::Effects() { return ParticleSkillEffects::Instance(); }

std::string LevelManager::GetRandomName() { return npcNames.Next(); }

bool LevelManager::IsAcceptableTarget(eTeam targetTeam, const BaseCharacter& shooter, const BaseCharacter* target,
                                      float range) const {
    // The same blocking layer goes into this test and into FindTargetInRangeWithDir, so a target
    // found by the search and a target checked alone are judged against the same obstacles.
    return TargetQueries::IsAcceptableTarget(targetTeam, shooter, target, range, throwBlockLayer);
}

BaseCharacter* LevelManager::FindTargetInRangeWithDir(eTeam targetTeam, const BaseCharacter& shooter, float angleRange,
                                                      float findRange, float minRange) const {
    std::vector<BaseCharacter*> candidates;
    candidates.reserve(enemyList.size());
    for (const qb::Ref<BaseCharacter>& ref : enemyList)
        if (BaseCharacter* candidate = ref.Get()) candidates.push_back(candidate);
    return TargetQueries::FindTargetInRangeWithDir(targetTeam, shooter, angleRange, findRange, minRange, candidates,
                                                   throwBlockLayer);
}

// --- State ------------------------------------------------------------------------------------------------

PlayerControl* LevelManager::Player() const { return playerControl.Get(); }

bool LevelManager::IsPlayer(const BaseCharacter& character) const { return playerControl.Get() == &character; }

PlayerControl* LevelManager::EnsurePlayer() {
    if (PlayerControl* player = playerControl.Get()) {
        if (!playerObject) playerObject = &player->gameObject();
        return player;
    }
    if (qb::GameObject* object = playerObject.Get())
        playerControl = object->GetComponentInChildren<PlayerControl>(true);
    if (!playerControl && qb::Templates::Has(def.playerTemplate)) {
        if (qb::GameObject* object = qb::Templates::Instantiate(def.playerTemplate)) {
            qb::DontDestroyOnLoad(*object);
            playerObject = object;
            playerControl = object->GetComponent<PlayerControl>();
        }
    }
    if (!playerControl)
        throw std::runtime_error("LevelManager: no player's character (template '" + def.playerTemplate + "')");
    if (!playerObject) playerObject = &playerControl->gameObject();
    // The player's character steers by its graph, which reads the movement input.
    if (qb::GraphOwner* graph = playerControl->fsm.Get(); graph && !graph->Graph())
        CharacterGraphs::Apply(*playerControl, CharacterGraphs::PlayerGraph);
    return playerControl.Get();
}

// --- The match flow ---------------------------------------------------------------------------------------
// The match screens are reached through their instances; while one is not open its calls are skipped (no HUD:
// no countdown).

qb::Task<void> LevelManager::CreateBattleField() {
    MapManager* map = MapManager::I();
    // The home goes off before the battlefield is built.
    map->EnableHome(false);
    co_await map->InitBattlefield();
}

// Unlike PushUnawaited this lets a failure through, so a match flow that awaits it stops there and
// does not go on without its screen.
qb::Task<void> LevelManager::PushScreen(std::string identifier) {
    qb::Ref<BaseUIComp> screen = co_await CanvasManager::Push(std::move(identifier));
    (void)screen;
}

qb::Task<void> LevelManager::EnterBattlefield() { return EnterFlow(this); }

// Works through a handle that it tests after each wait, since the manager may be destroyed while a
// screen loads. The HUD and the indicator canvas open before the characters are placed, because
// placing requests an indicator for each of them and starting the game plays the HUD's tutorial.
qb::Task<void> LevelManager::EnterFlow(qb::Ref<LevelManager> self) {
    co_await PushScreen(ScreenId(eUIID::GameplayUI));
    if (!self) co_return;
    co_await PushScreen(ScreenId(eUIID::IndicatorCanvas));
    if (!self) co_return;
    PlayerControl* player = self->EnsurePlayer();
    if (CameraControl* camera = CameraControl::I()) camera->EnableBattlefieldVcam(true, &player->gameObject());
    co_await PlaceCharactersFlow(self);
    if (!self) co_return;
    co_await StartGameFlow(self);
}

qb::Task<std::vector<CharacterConfig>> LevelManager::LoadLineUp(eRank rank) {
    std::vector<CharacterConfig> configs;
    for (const MatchData& row : DataTableManager::I()->MatchNPCConfig().config) {
        const int copies = GameRules::LineUpCopies(row, rank);
        if (copies == 0) continue;
        std::shared_ptr<CharacterConfig> config =
            co_await AddressablesManager::I()->Load<CharacterConfig>(row.characterConfigKey);
        if (!config) {
            qb::Log::Error("LevelManager: NPC configuration '{0}' did not load; its line-up places are skipped",
                           row.characterConfigKey);
            continue;
        }
        for (int i = 0; i < copies; ++i) configs.push_back(*config);
    }
    co_return configs;
}

std::vector<const SkinData*> LevelManager::GetEnemySkin(int listCount) const {
    return GetEnemySkin(DataTableManager::I()->SkinConfig(), listCount);
}

std::vector<const SkinData*> LevelManager::GetEnemySkin(const SkinConfig& table, int listCount) {
    GameRules::EnemySkinChoice choice = GameRules::ChooseEnemySkins(table, listCount, qb::Random::Shared());
    if (choice.tableEmpty) qb::Log::Error("LevelManager: the skin table is empty; NPCs get no preset skin");
    if (choice.mustHaveMissing)
        qb::Log::Warning("LevelManager: the skin table has no must-have skin {0}; other skins stand in",
                         table.MustHaveSkinID);
    if (choice.onlyMustHave)
        qb::Log::Warning("LevelManager: the skin table holds only the must-have skin {0}; every NPC wears it",
                         table.MustHaveSkinID);
    return std::move(choice.skins);
}

qb::Task<void> LevelManager::PlaceCharacters() { return PlaceCharactersFlow(this); }

qb::Task<void> LevelManager::PlaceCharactersFlow(qb::Ref<LevelManager> self) {
    self->enemyList.clear();
    MapManager* map = MapManager::I();
    const std::vector<qb::Ref<qb::GameObject>> allSpawns = map->GetSpawnPoints(false);
    std::vector<qb::Ref<qb::GameObject>> spawns = allSpawns;
    std::erase_if(spawns, [](const qb::Ref<qb::GameObject>& s) { return !s; });
    if (spawns.empty()) throw std::runtime_error("LevelManager: the arena has no spawn points");
    bool shortWarned = false;
    // Each character takes a spawn point of its own; an arena with too few makes some share (logged).
    auto takeSpawn = [&]() -> qb::Vector3 {
        if (spawns.empty()) {
            if (!shortWarned)
                qb::Log::Error("LevelManager: the arena has {0} spawn points for {1} characters; some share one",
                               allSpawns.size(), self->def.npcCount + 1);
            shortWarned = true;
            spawns = allSpawns;
            std::erase_if(spawns, [](const qb::Ref<qb::GameObject>& s) { return !s; });
        }
        const int index = qb::Random::Range(0, static_cast<int>(spawns.size()));
        qb::Vector3 point = spawns[static_cast<std::size_t>(index)]->transform().Position();
        spawns.erase(spawns.begin() + index);
        return point;
    };

    PlayerControl* player = self->EnsurePlayer();
    MoveTo(*player, takeSpawn());
    qb::Ref<PlayerControl> playerRef = player;
    if (!self->playerConfigLoaded) {
        std::shared_ptr<CharacterConfig> loaded =
            co_await AddressablesManager::I()->Load<CharacterConfig>(self->def.playerConfigKey);
        if (!self) co_return;
        if (loaded) {
            self->playerConfig = *loaded;
        } else {
            qb::Log::Error("LevelManager: the player's configuration '{0}' did not load; default stats are used",
                           self->def.playerConfigKey);
            self->playerConfig = FallbackConfig();
        }
        self->playerConfigLoaded = true;
    }
    const CharacterConfig playerSetup = self->playerConfig;
    co_await playerRef->DoInitialize(eTeam::Human, playerSetup);
    if (!self || !playerRef) co_return;
    self->RequestIndicators(*playerRef);
    self->enemyList.push_back(qb::Ref<BaseCharacter>(playerRef.Get()));
    if (qb::GameObject* object = self->playerObject.Get()) object->SetActive(true);

    const eRank rank = GameSave::I()->Rank();
    std::vector<CharacterConfig> configs = co_await self->LoadLineUp(rank);
    if (!self) co_return;
    if (configs.empty()) {
        qb::Log::Error("LevelManager: the line-up table has no NPC for rank {0}; the player's configuration stands in",
                       static_cast<int>(rank));
        configs.push_back(self->playerConfig);
    }
    const std::vector<const SkinData*> skins = self->GetEnemySkin(self->def.npcCount);

    for (int i = 0; i < self->def.npcCount; ++i) {
        ObjectPool* pool = self->enemyPool.Get();
        BaseCharacter* npc = pool ? pool->GetObject<BaseCharacter>() : nullptr;
        if (!npc) {
            qb::Log::Error("LevelManager: no NPC could be made from '{0}'", self->def.enemyPrefab);
            break;
        }
        npc->gameObject().SetName(qb::Format("NPC ({0})", i));
        qb::Ref<BaseCharacter> npcRef = npc;
        self->enemyList.push_back(npcRef);
        MoveTo(*npc, takeSpawn());
        npc->SetPredeterminedSkin(i < static_cast<int>(skins.size()) ? skins[static_cast<std::size_t>(i)] : nullptr);
        const CharacterConfig setup =
            configs[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(configs.size()) - 1))];
        co_await npcRef->DoInitialize(eTeam::Npc, setup);
        if (!self) co_return;
        if (npcRef) self->RequestIndicators(*npcRef);
    }
    self->leaderBoard.clear();
    self->totalPlayer = static_cast<int>(self->enemyList.size());
}

qb::Task<void> LevelManager::StartGame() { return StartGameFlow(this); }

qb::Task<void> LevelManager::StartGameFlow(qb::Ref<LevelManager> self) {
    // Reset before the first wait, so nothing that runs during the tutorial sees the flags of the
    // previous match.
    self->isEnded = false;
    self->isContinued = false;
    self->reviveOfferOpen = false;
    // Awaited before any character is made ready, so the match does not start under the tutorial.
    if (GameplayUI* hud = GameplayUI::I.Get()) co_await hud->PlayTutorial();
    if (!self) co_return;
    // Runs over a copy, since a character that leaves the match during the loop would change
    // enemyList under the iteration.
    for (const qb::Ref<BaseCharacter>& ref : std::vector<qb::Ref<BaseCharacter>>(self->enemyList))
        if (BaseCharacter* character = ref.Get()) character->Ready();
    co_await PushScreen(ScreenId(eUIID::InputCanvas));
    if (!self) co_return;
    // Comes after the input canvas is open, because the block is lifted on that canvas. The map
    // starts to break only after this, when the player can already move.
    self->BlockPlayerMovement(false);
    MapManager::I()->BeginBreakMap();
}

void LevelManager::BlockPlayerMovement(bool block) {
    // Input and character are switched together, and either may be missing: before the input
    // canvas opens, only the character is affected.
    if (InputCanvas* input = InputCanvas::I.Get()) input->Block(block);
    if (PlayerControl* player = playerControl.Get()) player->SetEnabled(!block);
}

void LevelManager::ShowGameplay(bool active) {
    if (GameplayUI* hud = GameplayUI::I.Get()) hud->Active(active);
}

void LevelManager::RequestIndicators(BaseCharacter& character) {
    if (IndicatorCanvas* indicators = IndicatorCanvas::I.Get()) indicators->RequestUI(character);
}

// --- Falls and the leader board ---------------------------------------------------------------------------

std::optional<qb::Vector3> LevelManager::RespawnPoint() const {
    // Gives nothing when there is no battlefield or no spawn point left; both callers then treat
    // the character as out.
    MapManager* map = MapManager::I();
    if (!map || !map->CurrentBattlefield()) return std::nullopt;
    // The first pass asks for points with the breaking check on. Only if that yields none does the
    // second ask without it, so a point that fails the check is still preferred to losing the
    // character.
    for (bool checkBreaking : {true, false}) {
        std::vector<qb::Ref<qb::GameObject>> points = map->GetSpawnPoints(checkBreaking);
        std::erase_if(points, [](const qb::Ref<qb::GameObject>& s) { return !s; });
        if (points.empty()) continue;
        const int index = qb::Random::Range(0, static_cast<int>(points.size()));
        return points[static_cast<std::size_t>(index)]->transform().Position();
    }
    return std::nullopt;
}

// Handles one fall. A bonus life is spent first; otherwise the character leaves the list, gets its
// place and, for an NPC, the number left decides whether the match is over. The player's first
// elimination opens the revive offer instead of ending the match.
void LevelManager::RemoveCharacter(BaseCharacter& character) {
    const bool isPlayer = IsPlayer(character);
    if (isPlayer)
        if (SoundManager* sound = SoundManager::I()) sound->PlaySound(kDeathSound);

    // A spare life: back on a random usable spawn point, one life fewer. Without a point it is eliminated, so
    // every dead character is respawned or placed and every match ends.
    StatSystem* stats = character.GetStatSystem();
    if (stats && stats->BonusLife() >= 1) {
        if (std::optional<qb::Vector3> point = RespawnPoint()) {
            // The life is taken only after Revive has returned, so a respawn that throws does not
            // cost one.
            try {
                MoveTo(character, *point);
                character.Revive();
                stats->DescreaseBonusLife();
            } catch (const std::exception& e) {
                qb::Log::Error("LevelManager: the respawn of {0} failed: {1}", character.gameObject().Name(), e.what());
            }
            // The status decides, not the exception: a character that is alive again stays in the
            // match, one still dead falls through to the elimination below.
            if (!character.IsStatus(CharacterStatus::Dead)) return;
        } else {
            qb::Log::Warning("LevelManager: no spawn point for the respawn of {0}; it is eliminated",
                             character.gameObject().Name());
        }
    }

    // Must come before SetRank, which takes the front of this list as the winner when one
    // character remains. Dead handles go too, so the size below counts only characters that exist.
    std::erase_if(enemyList, [&](const qb::Ref<BaseCharacter>& r) { return !r || r.Get() == &character; });
    SetRank(character);

    // An NPC goes back to its pool; 2 left: the final battle (unless the player is dead), 1 left: the match ends,
    // won when that one is the player, none: lost. The player: lost after its revive or once the match has
    // ended, else the revive offer.
    if (!isPlayer) {
        character.Unload(false);
        const std::size_t left = enemyList.size();
        // The count includes the player if still in. While the revive offer is open the player is
        // off the list, so two left means two NPCs, and the final battle sound is held back.
        if (left == 2) {
            PlayerControl* player = playerControl.Get();
            if (!player || !player->IsStatus(CharacterStatus::Dead))
                if (SoundManager* sound = SoundManager::I()) sound->PlaySound(kFinalBattleSound);
        } else if (left == 1) {
            // The last one standing wins the match for the player only if it is the player. An NPC
            // left alone while the revive offer is open ends the match as lost.
            EndGame(IsPlayer(*enemyList.front()));
        } else if (left == 0) {
            // Reached when the player was already off the list, waiting for a revive, and the last
            // NPC falls too. Nobody is left to win.
            EndGame(false);
        }
        return;
    }
    // One revive per match: a fall after it is final. If the match has already ended, the
    // character is just unloaded, since EndGame returns at once.
    if (isContinued || isEnded) {
        character.Unload(true);
        EndGame(false);
    } else {
        RevivePlayer();
    }
}

// The board is filled from the last place upwards. A full board or a character already on it
// changes nothing, so a repeated fall posts no second event.
void LevelManager::SetRank(BaseCharacter& ranker) {
    if (static_cast<int>(leaderBoard.size()) >= totalPlayer) return;
    qb::Ref<BaseCharacter> entry = &ranker;
    if (std::find(leaderBoard.begin(), leaderBoard.end(), entry) != leaderBoard.end()) return;
    leaderBoard.push_back(entry);
    // Counted after the entry went in. With 8 characters the first to fall makes the size 1 and
    // gets 8 - 1 + 1 = 8; the seventh gets 8 - 7 + 1 = 2.
    const int place = totalPlayer - static_cast<int>(leaderBoard.size()) + 1;
    EventDispatcherExtension::PostEvent(*this, EventID::RankChanged, EventArgs{place, entry});
    // With one place open the match is decided, so the remaining character is entered as first
    // right away. CheckRevive has to take this entry off again when the player comes back.
    if (static_cast<int>(leaderBoard.size()) == totalPlayer - 1 && !enemyList.empty()) {
        qb::Ref<BaseCharacter> winner = enemyList.front();
        if (!winner) return;
        leaderBoard.push_back(winner);
        EventDispatcherExtension::PostEvent(*this, EventID::RankChanged, EventArgs{1, winner});
    }
}

// Erasing closes the gap, so the next one to fall gets a place computed from the shorter board. No
// event is posted for the removal.
void LevelManager::RemoveFromRank(BaseCharacter& ranker) {
    auto it = std::find(leaderBoard.begin(), leaderBoard.end(), qb::Ref<BaseCharacter>(&ranker));
    if (it != leaderBoard.end()) leaderBoard.erase(it);
}

// --- The revive offer -------------------------------------------------------------------------------------

// The offer is pushed with [std::function<void(bool)> answer receiver]; the match waits under it.
void LevelManager::RevivePlayer() {
    BlockPlayerMovement(true);
    ShowGameplay(false);
    // Set before the screen opens, because CheckRevive ignores an answer while no offer is open.
    reviveOfferOpen = true;
    // Each offer has its own number. Raising it makes answers and late openings of earlier offers
    // void, as the callback and the coroutine both compare their number with the current one.
    OpenReviveOffer(this, ++reviveOffer).Forget();
}

qb::Task<void> LevelManager::OpenReviveOffer(qb::Ref<LevelManager> self, unsigned offer) {
    std::function<void(bool)> receiver = [self, offer](bool revive) {
        LevelManager* manager = self.Get();
        // An answer to an earlier offer is not this offer's.
        if (!manager || manager->reviveOffer != offer) return;
        manager->CheckRevive(revive);
    };
    qb::Ref<BaseUIComp> screen;
    // Named first: GCC 12 mishandles a braced temporary inside a co_await expression.
    UIParameters parameters{receiver};
    // While this is set EndGame leaves the dialog alone, and the check after the wait closes it if
    // the match has ended by then.
    self->reviveOfferOpening = true;
    try {
        screen = co_await CanvasManager::Push(ScreenId(eUIID::ReviveDialog), std::move(parameters));
    } catch (const std::exception& e) {
        qb::Log::Error("LevelManager: the revive offer failed to open: {0}", e.what());
    }
    LevelManager* manager = self.Get();
    if (!manager) co_return;
    // Only the current offer may clear the flag; an older one finishing late would otherwise
    // report that the newer dialog is open already.
    if (manager->reviveOffer == offer) manager->reviveOfferOpening = false;
    if (manager->isEnded && manager->reviveOffer == offer && screen && screen->gameObject().ActiveInHierarchy()) {
        // The match ended while the offer was opening: it closes now, unanswered.
        screen->Hide().Forget();
        co_return;
    }
    // Either a newer offer has taken over or this one has been answered, so there is nothing left
    // to settle.
    if (manager->reviveOffer != offer || !manager->reviveOfferOpen) co_return;
    // Without a dialog no answer could come and the match would wait forever, so a missing screen
    // is taken as a no.
    if (!screen) {
        qb::Log::Warning("LevelManager: the revive offer could not open; it counts as declined");
        manager->CheckRevive(false);
    }
}

void LevelManager::CheckRevive(bool revive) {
    if (isEnded) {
        qb::Log::Info("LevelManager: a revive answer came after the match ended; ignored");
        return;
    }
    if (!reviveOfferOpen) return;  // answered already
    reviveOfferOpen = false;
    PlayerControl* player = playerControl.Get();
    if (!player) return;
    if (!revive) {
        player->Unload(true);
        EndGame(false);
        return;
    }
    // Counted; the player's and the 1st place's entries come off the board and it is back in the match.
    isContinued = true;
    GameSave* save = GameSave::I();
    save->SetReviveCount(qb::math::SaturatingAdd(save->ReviveCount(), 1));
    if (static_cast<int>(leaderBoard.size()) == totalPlayer && !leaderBoard.empty()) leaderBoard.pop_back();
    RemoveFromRank(*player);
    std::optional<qb::Vector3> point = RespawnPoint();
    if (!point) {
        qb::Log::Error("LevelManager: no spawn point for the revive; the match is lost");
        SetRank(*player);
        player->Unload(true);
        EndGame(false);
        return;
    }
    MoveTo(*player, *point);
    player->Revive();
    enemyList.push_back(qb::Ref<BaseCharacter>(player));
    if (enemyList.size() > 1) {
        BlockPlayerMovement(false);
        ShowGameplay(true);
        if (enemyList.size() == 2)
            if (SoundManager* sound = SoundManager::I()) sound->PlaySound(kFinalBattleSound);
    } else {
        EndGame(true);
    }
}

// --- The end ----------------------------------------------------------------------------------------------

void LevelManager::EndGame(bool won) {
    if (isEnded) return;
    isEnded = true;

    if (SoundManager* sound = SoundManager::I()) sound->StopMusic();
    // An offer still opening is closed once it has opened (OpenReviveOffer): closed now, its opening would show it
    // again, outside the screen manager's lists, over every later screen.
    if (!reviveOfferOpening)
        if (BaseUIComp* offer = CanvasManager::IsSpecificUIShown(ScreenId(eUIID::ReviveDialog))) offer->Hide().Forget();
    PlayerControl* player = playerControl.Get();
    if (reviveOfferOpen) {
        // The waiting player is unloaded now, so its skill leaves no zone or effect behind for the next match.
        reviveOfferOpen = false;
        if (player) player->Unload(true);
    }
    BlockPlayerMovement(true);
    ShowGameplay(false);
    // Knock-aways still waiting are credited now, so none reaches the totals of a later match.
    if (GameplayUI* hud = GameplayUI::I.Get()) hud->CompleteBlowStates();

    GameSave* save = GameSave::I();
    const int oldExp = save->Exp();
    const StatSystem* stats = player ? player->GetStatSystem() : nullptr;
    const int kill = stats ? stats->GetKill() : 0;

    auto entry = std::find(leaderBoard.begin(), leaderBoard.end(), qb::Ref<BaseCharacter>(player));
    std::optional<int> boardIndex;
    if (entry != leaderBoard.end())
        boardIndex = static_cast<int>(entry - leaderBoard.begin());
    else
        qb::Log::Warning("LevelManager: the player is not on the leader board; it takes the last place");
    const int place = GameRules::PlayerPlace(boardIndex, totalPlayer);

    // A bad table row (a rank without a reward for the place) is logged and rewards 0.
    const RankData* row = DataTableManager::I()->RankConfig().GetRankByType(save->Rank());
    std::optional<int> rowCoin = row ? GameRules::RowReward(row->coinRewards, place) : std::nullopt;
    std::optional<int> rowExp = row ? GameRules::RowReward(row->scoreRewards, place) : std::nullopt;
    if (!rowCoin)
        qb::Log::Error("LevelManager: rank {0} has no coin reward for place {1}; 0 is given",
                       static_cast<int>(save->Rank()), place);
    if (!rowExp)
        qb::Log::Error("LevelManager: rank {0} has no experience reward for place {1}; 0 is given",
                       static_cast<int>(save->Rank()), place);
    const int coinReward = GameRules::CoinReward(stats ? stats->BonusCoin() : 0.0f, rowCoin.value_or(0));
    lastCoinReward = coinReward;

    save->SetPlayCount(qb::math::SaturatingAdd(save->PlayCount(), 1));
    if (RatingManager* rating = RatingManager::I()) rating->IncreasePlayCount();
    qb::Log::Info("Complete level -> Play count: {0}", save->PlayCount());
    save->SetTotalKill(qb::math::SaturatingAdd(save->TotalKill(), kill));
    save->SetMaxKillInOneGame(std::max(save->MaxKillInOneGame(), kill));
    save->SetHighestRank(std::min(save->HighestRank(), place));
    save->AddExp(rowExp.value_or(0));
    save->EarnCoin(coinReward);
    save->SetTotalMoveDistance(save->TotalMoveDistance() + (player ? player->TotalMoveDistance() : 0.0f));

    if (won) {
        save->SetWinCount(qb::math::SaturatingAdd(save->WinCount(), 1));
        if (SoundManager* sound = SoundManager::I()) sound->PlaySound(kVictorySound);
        if (ParticleEffect* confetti = confettiEffect.Get()) confetti->Play(true, false);
    }
    if (korvex::KorvexUser* user = korvex::KorvexSupport::GetUser()) user->SetWinLoseAsync(won).Forget();

    OpenResultScreen(oldExp, save->Exp(), coinReward);
}

// The result screen's parameters: [std::function<void(bool)> closing callback (ReturnHome), std::function<void()>
// double reward, int exp before, int exp after, int coins].
void LevelManager::OpenResultScreen(int oldExp, int newExp, int coinReward) {
    qb::Ref<LevelManager> self = this;
    // Runs when the result screen closes. The screen can outlive the manager, so it holds a
    // handle; the return home is started before the owner's own callback is told.
    std::function<void(bool)> closed = [self](bool doubleReward) {
        LevelManager* manager = self.Get();
        if (!manager) return;
        manager->ReturnHome(doubleReward).Forget();
        if (manager->onReturnHome) manager->onReturnHome(doubleReward);
    };
    // Shared, because a std::function can be copied: with a plain captured bool each copy would
    // have a flag of its own and could credit again.
    auto credited = std::make_shared<bool>(false);
    std::function<void()> doubleReward = [credited, coinReward] {
        // One more credit per match, however often the screen asks.
        if (*credited) return;
        *credited = true;
        // EndGame has already paid the reward once, so paying the same amount again makes it
        // double.
        if (GameSave* save = GameSave::I()) save->EarnCoin(coinReward);
    };
    PushUnawaited(ScreenId(eUIID::ResultDialog), UIParameters{closed, doubleReward, oldExp, newExp, coinReward})
        .Forget();
}

// --- The return home -------------------------------------------------------------------------------------

bool LevelManager::CanShowInterstitial() const {
    if (!adsConfig) return false;
    const GameRules::InterstitialCheck check = GameRules::CheckInterstitial(*adsConfig, GameSave::I()->PlayCount());
    if (check.intervalUnusable && !intervalWarned) {
        // Bad data: named once, and the way home goes on with LevelHasAds alone.
        qb::Log::Warning("LevelManager: AdsLevelInterval is {0}; interstitials follow LevelHasAds only",
                         adsConfig->AdsLevelInterval());
        intervalWarned = true;
    }
    return check.due;
}

qb::Task<void> LevelManager::ReturnHome(bool doubleReward) { return ReturnHomeFlow(this, doubleReward); }

// Mines and characters back, the interstitial (unless doubled; started before the screens close), the match
// screens closed, the home scenery and the main menu, the skin, the rating check. The leader board and the
// character list stay until the next line-up.
qb::Task<void> LevelManager::ReturnHomeFlow(qb::Ref<LevelManager> self, bool doubleReward) {
    // A count, not a flag, so when two returns overlap the first to finish does not report the way
    // home as over.
    ++self->returningHome;
    // Counted down on every way out, also when a step throws.
    struct Done {
        qb::Ref<LevelManager> manager;
        ~Done() {
            if (LevelManager* m = manager.Get()) --m->returningHome;
        }
    } done{self};

    if (ObjectPool* mines = self->minePool.Get()) ObjectPool::GatherAll(*mines);
    // A copy again, as unloading may change the list. Only those still in the match are on it; the
    // ones eliminated were unloaded when they fell.
    for (const qb::Ref<BaseCharacter>& ref : std::vector<qb::Ref<BaseCharacter>>(self->enemyList))
        if (BaseCharacter* character = ref.Get()) character->Unload(self->IsPlayer(*character));

    // Needed when the start-up load has not delivered yet. After a failed load the empty schedule
    // is set, so this does not try again.
    if (!self->adsConfig) co_await LoadAdsConfig(self);
    if (!self) co_return;
    // A player who took the double reward gets no interstitial on this return.
    if (!doubleReward && self->CanShowInterstitial())
        if (GameManager* game = GameManager::I()) game->ShowInterstitialAds().Forget();

    // The indicators are cleared while their canvas is still open; the screens then close in the
    // reverse order of their opening.
    if (IndicatorCanvas* indicators = IndicatorCanvas::I.Get()) indicators->ClearAll();
    CanvasManager::Pop(ScreenId(eUIID::InputCanvas));
    CanvasManager::Pop(ScreenId(eUIID::IndicatorCanvas));
    CanvasManager::Pop(ScreenId(eUIID::GameplayUI));

    MapManager* map = MapManager::I();
    // The home is ready before the battlefield is disabled further down, so the old scenery stays
    // until there is something to replace it.
    co_await map->InitHome();
    if (!self) co_return;
    // A thrown ball still rolling would stop with the battlefield and go with its arena while still lent, so the
    // pool would count it out for good and make new ones: it ends now, back to its pool.
    if (ObjectPool* balls = self->ballPool.Get())
        for (Ball* ball : qb::Scene::Current().FindObjectsOfType<Ball>())
            if (ball->Pool() == balls) ball->Destroy();
    // Looked up again, since the map manager may have changed or gone during the wait.
    if ((map = MapManager::I())) map->EnableBattlefield(false);
    if (CameraControl* camera = CameraControl::I()) camera->EnableBattlefieldVcam(false, nullptr);
    if (MainMenuUI* menu = MainMenuUI::I.Get()) menu->ReturnMainUI();
    // The player's object is kept for the next match, only inactive; PlaceCharactersFlow activates
    // it again.
    if (qb::GameObject* object = self->playerObject.Get()) object->SetActive(false);
    if (PlayerControl* player = self->playerControl.Get()) MoveTo(*player, qb::Vector3(0));

    if (map) co_await map->LoadSkin();
    if (!self) co_return;
    // Comes last, when the home and its skin are in place, so the rating check does not run in the
    // middle of the change.
    if (RatingManager* rating = RatingManager::I()) rating->CheckRate();
    // The last step of the return home was a full collection of a managed heap; here memory is freed as it goes
    // and the pools keep what the next match reuses, so there is nothing left to collect.
}

}  // namespace quorble
