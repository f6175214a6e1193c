// The player's character: set-up from the progress record, movement input, and what it reports.
#include "gameplay/PlayerControl.h"

#include <string>

#include "core/EventDispatcherExtension.h"
#include "core/SoundManager.h"
#include "core/VibrationManager.h"
#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "data/SaveData.h"
#include "gameplay/Ball.h"
#include "gameplay/CharacterStatsOps.h"
#include "gameplay/MatchServices.h"
#include "gameplay/SkillConfigLibrary.h"
#include "gameplay/StatSystem.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

namespace quorble {

// Feeds the base character from the saved progress and turns movement events into a key flag and a
// stored vector. DoInitialize sets the name and rank and then awaits the base set-up;
// InitStatSystem, GetSkill and GetSkin supply the values that depend on the save. Enabling
// subscribes to the input and disabling undoes it, with moveToken recording which state holds. The
// remaining overrides add bookkeeping, sound and vibration around the base behaviour.
bool PlayerControl::IsKeyDown(INPUT_KEY key) const { return EnumExtensions::Contains(_inputKeyHolder, key); }

void PlayerControl::SetKeyDown(INPUT_KEY key) { EnumExtensions::SetFlags(_inputKeyHolder, key); }

void PlayerControl::RemoveKeyDown(INPUT_KEY key) { EnumExtensions::ClearFlags(_inputKeyHolder, key); }

// The comparison with 0 is exact, with no dead zone: an input of (0.001, 0) still holds MOVE, and
// only an event of exactly (0, 0) releases it.
void PlayerControl::OnMove(const qb::Vector2& moveInput) {
    move = moveInput;
    if (moveInput.x != 0 || moveInput.y != 0)
        SetKeyDown(INPUT_KEY::MOVE);
    else
        RemoveKeyDown(INPUT_KEY::MOVE);
}

void PlayerControl::SubscribeToInput() {
    // A token of 0 means not subscribed. OnEnable and DoInitialize both call this, and without the
    // guard a second subscription would overwrite the token needed to remove the first.
    if (moveToken != 0) return;
    qb::Ref<PlayerControl> self = this;
    moveToken = MatchServices::Manager().SubscribeMove([self](const qb::Vector2& moveInput) {
        if (PlayerControl* player = self.Get()) player->OnMove(moveInput);
    });
}

void PlayerControl::OnEnable() { SubscribeToInput(); }

void PlayerControl::OnDisable() {
    MatchServices::Manager().UnsubscribeMove(moveToken);
    // Lets the next OnEnable subscribe again.
    moveToken = 0;
    // After unsubscribing, no release event can arrive, so a held MOVE would otherwise stay set.
    // The stored move vector is left as it was.
    ResetKey();
    StopFootStep();
}

qb::Task<void> PlayerControl::DoInitialize(eTeam team, const quorble::CharacterConfig& config) {
    ResetKey();
    // The input reader may have come after this object was enabled (the scene object is older than a match).
    if (IsActiveAndEnabled()) SubscribeToInput();
    SetBlackboard("PlayerCtr", this);
    GameSave* save = GameSave::I();
    if (!save->IngameName().empty()) {
        SetName(save->IngameName());
    } else if (Name().empty() || Name().find("Player") == std::string::npos) {
        SetName("Player " + std::to_string(qb::Random::Range(100, 1000)));
    }
    SetRank(save->Rank());
    totalMoveDistance = 0;
    co_await BaseCharacter::DoInitialize(team, config);
}

void PlayerControl::InitStatSystem(eTeam team) {
    CharacterStats stats;
    // The upgrade values go into a local copy, which leaves the character configuration unchanged.
    CharacterStatsOps::CopyTo(characterConfig.characterStats, stats);
    // Without a row for the saved level, the configured speed and mass stand. A row replaces just
    // these two stats.
    if (const UpgradeCharacterData* row =
            DataTableManager::I()->UpgradeCharacterConfig().GetCharacterData(GameSave::I()->UpgradeLevel())) {
        stats.speed = row->speed;
        stats.mass = row->mass;
    }
    statSystem = std::make_unique<quorble::StatSystem>(this, stats, GetSkill(), team);
}

std::shared_ptr<SkillConfig> PlayerControl::GetSkill() {
    const SkillSaveData& selected = GameSave::I()->SelectedSkill();
    const SkillInfo* info = DataTableManager::I()->SkillLibraryConfig().GetSkill(selected.id, selected.level);
    // A skill id and level that the library lacks give null, and the stat system is then built
    // without a skill.
    return info ? SkillConfigLibrary::Shipped().Resolve(info) : nullptr;
}

const SkinData* PlayerControl::GetSkin() {
    const SkinConfig& skins = DataTableManager::I()->SkinConfig();
    int skinId = GameSave::I()->SkinId();
    if (const SkinData* skin = skins.GetRecord(skinId)) return skin;
    // The saved record is outside input: an id the table lacks falls back to the default skin.
    const SkinData* fallback = skins.GetRecord(SaveData{}.skinId);
    if (!fallback && !skins.records.empty()) fallback = &skins.records.front();
    if (fallback)
        qb::Log::Warning("PlayerControl: saved skin {0} is not in the skin table; using skin {1}", skinId,
                         fallback->id);
    else
        qb::Log::Error("PlayerControl: saved skin {0} is not in the skin table, which has no skin", skinId);
    return fallback;
}

void PlayerControl::Update() {
    BaseCharacter::Update();
    // Comes before statSystem is used below. At speed 5, a frame of 0.02 s adds 0.1 to the
    // distance.
    if (!IsReady()) return;
    // Speed times time, not the measured displacement.
    if (IsStatus({CharacterStatus::Moving, CharacterStatus::Grounding}))
        totalMoveDistance += statSystem->GetSpeed() * qb::Time::DeltaTime();
}

void PlayerControl::PlayFootStep() {
    // Keeps a repeated call from starting a second sound over the one still held.
    if (footStepAudio) return;
    footStepAudio = SoundManager::I()->PlaySound(FootStepSound, transform());
}

bool PlayerControl::ThrowBall(Ball* ball) {
    // A refused throw returns here, before the size record is touched.
    if (!BaseCharacter::ThrowBall(ball)) return false;
    GameSave* save = GameSave::I();
    if (ball->CurrentSize() > save->MaxQuorbleSize()) save->SetMaxQuorbleSize(ball->CurrentSize());
    return true;
}

bool PlayerControl::ThrowUp(const qb::Vector3& throwForce, qb::ForceMode mode, BaseCharacter* killerCharacter,
                            ThrowCase throwCase) {
    VibrationManager::I()->Vibrate();
    return BaseCharacter::ThrowUp(throwForce, mode, killerCharacter, throwCase);
}

void PlayerControl::KillNewEnemy(float enemyMass) {
    // The base handles the kill first, so the count posted below is read after it.
    BaseCharacter::KillNewEnemy(enemyMass);
    EventDispatcherExtension::PostEvent(*this, EventID::PlayerKill, EventArgs{statSystem->GetKill()});
    SoundManager::I()->PlaySound("kill");
}

}  // namespace quorble
