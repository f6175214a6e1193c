// HiddenSkill: timed invisibility and the transparent look it gives the avatar and a carried ball.
#include "gameplay/HiddenSkill.h"

#include "data/JsonFields.h"
#include "gameplay/Ball.h"
#include "gameplay/BaseAvatar.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/Skill.h"
#include "gameplay/StatSystem.h"

namespace quorble {

namespace {

// Cycles a character between invisible and recharging, and swaps the materials' look to match.
// OnTick drives the cycle through the two countdowns in the holder and calls Attach again for each
// new round. The status is set and removed next to the effect calls, so game rules and rendering
// change together. The effect overrides restyle the avatar and ball first, then hand over to the
// base class for the pooled effect.
constexpr const char* kColor = "_Color";
constexpr const char* kGlossiness = "_Glossiness";

// The renderer's material's current "_Color" and "_Glossiness": the look to restore.
qb::MaterialPropertyBlock CurrentLook(const qb::Renderer& renderer) {
    qb::MaterialPropertyBlock origin;
    // Without a material the block stays empty, so there are no values to restore.
    if (const qb::Material* material = renderer.sharedMaterial().get()) {
        origin.SetColor(kColor, material->GetColor(kColor));
        origin.SetFloat(kGlossiness, material->GetFloat(kGlossiness));
    }
    return origin;
}

}  // namespace

std::string HiddenSkill::GetDescription() const {
    // Works on a copy, so the configured text keeps its placeholders for the next call.
    std::string text = description;
    ReplacePlaceholder(text, "[duration]", duration);
    ReplacePlaceholder(text, "[cooldown]", cooldown);
    return text;
}

void HiddenSkill::Attach(Skill& holder, StatSystem& stats) {
    holder.duration = duration;
    stats.SetStatus(CharacterStatus::Invisible);
    ShowEffect(holder, stats);
}

void HiddenSkill::Detach(Skill& holder, StatSystem& stats) {
    stats.RemoveStatus(CharacterStatus::Invisible);
    holder.cooldown = cooldown;
    ReturnEffect(holder, stats);
}

void HiddenSkill::Trigger(Skill& /*holder*/, StatSystem& /*stats*/, SkillTrigger /*trigger*/) {}

// With duration 4 and cooldown 10, a round lasts about 14 seconds: visible again once 4 seconds
// are used up, invisible again when the cooldown runs out.
void HiddenSkill::OnTick(Skill& holder, StatSystem& stats, float dt) {
    if (holder.duration > 0) {
        holder.duration -= dt;
        if (holder.duration <= 0) {
            stats.RemoveStatus(CharacterStatus::Invisible);
            HideEffect(holder, stats);
            holder.cooldown = cooldown;
        }
    }
    // Tested after the duration block, so a cooldown set above already loses this tick's dt: 10
    // becomes 9.98 at dt 0.02.
    if (holder.cooldown > 0) {
        holder.cooldown -= dt;
        // Attach refills the duration after its block has run, so the new round starts counting on
        // the next tick.
        if (holder.cooldown <= 0) Attach(holder, stats);
    }
}

PooledObject* HiddenSkill::ShowEffect(Skill& holder, StatSystem& stats) {
    BaseCharacter* owner = stats.Owner();
    if (!owner) return nullptr;
    bool isPlayer = stats.GetTeam() == eTeam::Human;
    // An NPC disappears completely; the player keeps the configured colour and alpha to see itself.
    qb::MaterialPropertyBlock look;
    // A copy, so clearing the alpha for an NPC leaves the shared configuration untouched.
    qb::Color tint = color;
    if (!isPlayer) tint.a = 0;
    look.SetColor(kColor, tint);
    look.SetFloat(kGlossiness, isPlayer ? smoothness : 0);
    if (BaseAvatar* avatar = owner->Avatar(); avatar && avatar->Renderer()) {
        // Read before the render mode changes, so the restore block holds the look from before
        // this call.
        qb::MaterialPropertyBlock origin = CurrentLook(*avatar->Renderer());
        avatar->ChangeRenderMode(BlendMode::Transparent);
        avatar->SetPropertyBlock(look, origin);
        avatar->CastShadow(false);
    }
    if (Ball* ball = owner->RollingBall(); ball && ball->Renderer()) {
        qb::MaterialPropertyBlock origin = CurrentLook(*ball->Renderer());
        ball->ChangeRenderMode(BlendMode::Transparent);
        ball->SetPropertyBlock(look, origin);
        ball->CastShadow(false);
    }
    // An NPC gets null here, as a visible effect would give its position away.
    return isPlayer ? SkillConfig::ShowEffect(holder, stats) : nullptr;
}

void HiddenSkill::HideEffect(Skill& holder, StatSystem& stats) {
    if (BaseCharacter* owner = stats.Owner()) {
        if (BaseAvatar* avatar = owner->Avatar()) avatar->ResetOriginRender();
        if (Ball* ball = owner->RollingBall()) ball->ResetOriginRender();
    }
    SkillConfig::HideEffect(holder, stats);
}

void HiddenSkill::ReturnEffect(Skill& holder, StatSystem& stats) {
    if (BaseCharacter* owner = stats.Owner())
        if (BaseAvatar* avatar = owner->Avatar()) avatar->ResetOriginRender();
    SkillConfig::ReturnEffect(holder, stats);
}

void HiddenSkill::ReadFields(JsonFields& fields) {
    fields.Read("cooldown", cooldown);
    fields.Read("duration", duration);
    fields.Read("color", color);
    fields.Read("smoothness", smoothness);
}

void HiddenSkill::Validate(std::vector<std::string>& problems) const {
    // At 0 the holder's cooldown would never be above 0, so OnTick would not start another round.
    RequirePositive(problems, "cooldown", cooldown);
    RequirePositive(problems, "duration", duration);  // 0 would leave the character invisible for good
    RequireRange(problems, "color.a", color.a, 0, 1);
    RequireRange(problems, "smoothness", smoothness, 0, 1);
}

}  // namespace quorble
