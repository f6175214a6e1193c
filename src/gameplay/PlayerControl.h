// PlayerControl: the player's character, a BaseCharacter that lives in the scene for the whole run (never
// pooled). It takes its name, rank, stats, skill and skin from the progress record, receives the movement input
// for its behaviour graph and reports what the player does: kills (PlayerKill on the event bus, the "kill"
// sound), the largest thrown ball (the record's MaxQuorbleSize) and the distance run (TotalMoveDistance).
// It gives one haptic pulse on every knock-up, also a refused one.
//
//   co_await player.DoInitialize(eTeam::Human, config);   name, rank, distance 0, then the base set-up
//   player.IsKeyDown(INPUT_KEY::MOVE)                     the graph's input condition
//   player.move                                           last movement input (x right, y up on screen)
//   player.SetEnabled(false)                              the match manager's block: unsubscribed from the
//                                                         input, keys NONE, footsteps off, no steps run
// A saved skin id the skin table lacks falls back to the default skin (id 1, else the first row), logged.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/EnumExtensions.h"
#include "gameplay/BaseCharacter.h"

namespace quorble {

enum class INPUT_KEY : std::int32_t { NONE = 1, MOVE = 2 };
QUORBLE_FLAG_ENUM(INPUT_KEY, "quorble::INPUT_KEY", INPUT_KEY::NONE, INPUT_KEY::MOVE)

class PlayerControl : public BaseCharacter {
    QB_COMPONENT(PlayerControl)
public:
    static constexpr std::string_view FootStepSound = "foot_step_player";

    // Last movement input (the graph's movement task reads it).
    qb::Vector2 move{0, 0};

    float TotalMoveDistance() const { return totalMoveDistance; }
    INPUT_KEY InputKeys() const { return _inputKeyHolder; }

    void ResetKey() { _inputKeyHolder = INPUT_KEY::NONE; }
    // Any bit of `key` held.
    bool IsKeyDown(INPUT_KEY key) const;
    void RemoveKeyDown(INPUT_KEY key);
    // One movement event: stores `move`; MOVE is held while the input is not (0, 0).
    void OnMove(const qb::Vector2& moveInput);

    qb::Task<void> DoInitialize(eTeam team, const quorble::CharacterConfig& config) override;
    void InitStatSystem(eTeam team) override;
    std::shared_ptr<SkillConfig> GetSkill() override;
    const SkinData* GetSkin() override;
    void PlayFootStep() override;
    bool ThrowBall(Ball* ball) override;
    bool ThrowUp(const qb::Vector3& throwForce, qb::ForceMode mode, BaseCharacter* killer,
                 ThrowCase throwCase) override;
    void KillNewEnemy(float enemyMass) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetKeyDown(INPUT_KEY key);
    // Subscribes to the movement event unless subscribed already.
    void SubscribeToInput();

    float totalMoveDistance = 0;
    INPUT_KEY _inputKeyHolder = INPUT_KEY::NONE;
    int moveToken = 0;
};

}  // namespace quorble
