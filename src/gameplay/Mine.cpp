// Mine: the pooled mine, its blast and its template.
#include "gameplay/Mine.h"

#include <algorithm>
#include <vector>

#include "core/SoundManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/GameLayers.h"
#include "gameplay/MatchServices.h"
#include "gameplay/ParticleEffect.h"
#include "gameplay/SkillEffects.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

namespace {

constexpr float kRadius = 0.3f;  // the mine's collider; its origin is at its bottom

}  // namespace

void Mine::RegisterTemplate() {
    // Makes repeated calls harmless: the first registration stays.
    if (qb::Templates::Has(kTemplateName)) return;
    qb::Templates::Register(kTemplateName, [](qb::Scene&) -> qb::GameObject& {
        qb::GameObject& root = qb::GameObject::Create(kTemplateName);
        root.AddComponent<qb::Rigidbody>(
            qb::RigidbodyDef{.mass = 0.5f, .constraints = qb::RigidbodyConstraints::FreezeRotation});
        // The centre is raised by the radius, so the sphere spans local heights 0 to 0.6 and a
        // mine placed at a ground point rests on it.
        root.AddComponent<qb::SphereCollider>(qb::SphereColliderDef{.radius = kRadius, .center = {0, kRadius, 0}});
        Mine& mine = root.AddComponent<Mine>();
        // Replaces the member's default of 3, so mines from this template blast with range 2.
        mine.influenceRange = kTemplateRange;

        qb::GameObject& model = qb::GameObject::Create("Model");
        model.transform().SetParent(&root.transform(), false);
        model.transform().SetLocalPosition({0, 0.1f, 0});
        model.transform().SetLocalScale({0.6f, 0.2f, 0.6f});
        auto& renderer = model.AddComponent<qb::MeshRenderer>();
        renderer.SetPrimitive(qb::PrimitiveType::Cylinder);
        auto material = std::make_shared<qb::Material>("Mine");
        material->SetMainColor({0.85f, 0.1f, 0.1f, 1});
        renderer.SetSharedMaterial(material);
        mine.mineObject = model;

        qb::GameObject& explosion = qb::GameObject::Create("Explosion");
        explosion.transform().SetParent(&root.transform(), false);
        explosion.AddComponent<qb::ParticleSystem>(qb::ParticleSystemDef{.duration = 1.0f,
                                                                         .looping = false,
                                                                         .playOnAwake = false,
                                                                         .startLifetime = 0.6f,
                                                                         .startSize = 0.8f,
                                                                         .startColor = {1, 0.55f, 0.1f, 1},
                                                                         .emissionRate = 60});
        mine.explosionEffect = explosion.AddComponent<ParticleEffect>();
        // Inactive from the start, so a new copy shows only the disc.
        explosion.SetActive(false);
        return root;
    });
}

// Undoes what Explode left on a pooled mine: disc hidden, collider off, body kinematic, hit set.
// It has to run each time the mine is laid, or a spent one would stay invisible and ignore
// contacts.
void Mine::DoInitialize(BaseCharacter& owner) {
    owner_ = owner;
    if (qb::GameObject* shown = mineObject.Get()) shown->SetActive(true);
    if (PooledObject* explosion = explosionEffect.Get()) MatchServices::Manager().Effects().Hide(*explosion);
    if (auto* collider = GetComponent<qb::Collider>()) collider->SetEnabled(true);
    if (auto* body = GetComponent<qb::Rigidbody>()) body->SetKinematic(false);
    hit = false;
}

BaseCharacter* Mine::Owner() const { return owner_.Get(); }

// The lower bound keeps the divisor from reaching zero. Range 2 with length 1 gives 2 / 1 = 2;
// range 1 gives 1 / 0.001 = 1000; length 0 gives 1. The range must be at least 0.001, since
// std::clamp needs its lower bound not above its upper one.
float Mine::BlastFactor(float influenceRange, float unitLength) {
    return influenceRange / std::clamp(influenceRange - unitLength, 0.001f, influenceRange);
}

qb::Vector3 Mine::BlastForce(float influenceRange, const qb::Vector3& offset) {
    float length = glm::length(offset);
    // Below this length the direction counts as zero, which avoids a division by zero and leaves
    // the force at zero.
    qb::Vector3 u = length > 0.00001f ? offset / length : qb::Vector3(0);
    // |u| is 1 (or 0), not the distance: every character in the blast gets the same strength.
    float f = BlastFactor(influenceRange, glm::length(u));
    float x = u.x * f * kBlastStrength;
    float z = u.z * f * kBlastStrength;
    // The upward part equals the length of the horizontal part, so the push always rises at 45
    // degrees. With range 2, an offset of (0, 0, 1) gives (0, 6000, 6000). Height in the offset
    // only shortens the horizontal part: (3, 4, 0) has u.x = 0.6 and gives (3600, 3600, 0).
    return {x, glm::length(qb::Vector2(x, z)), z};
}

void Mine::OnCollisionEnter(const qb::Collision& collision) {
    // A spent mine ignores further contacts until DoInitialize arms it again.
    if (hit) return;
    if (collision.CompareTag(GameLayers::DeadAreaTag)) {
        ReturnToPool();  // fell into the water: no blast
        return;
    }
    // Landing on the ground must not set it off, as the mine is a falling body.
    if (collision.Layer() == GameLayers::Battlefield) return;
    BaseCharacter* trigger = collision.GetComponent<BaseCharacter>();
    if (!trigger) return;
    Explode(*trigger, collision.contact.point);
}

// The character that touched the mine is not treated apart: it is knocked when the overlap finds
// it, like the others. The point serves only the sound; the blast is centred on the mine's origin.
void Mine::Explode(BaseCharacter& /*trigger*/, const qb::Vector3& point) {
    BaseCharacter* owner = Owner();
    qb::Vector3 center = transform().Position();
    // Characters are gathered before the first one is knocked, and held as Refs, because ThrowUp
    // runs their code and one of them may be gone when its turn comes.
    std::vector<qb::Ref<BaseCharacter>> caught;
    for (qb::Collider* collider :
         qb::Physics::OverlapSphere(center, influenceRange, {.layerMask = qb::LayerMask::Bit(GameLayers::Player)})) {
        BaseCharacter* character = collider->gameObject().GetComponent<BaseCharacter>();
        if (!character) continue;
        // A character with several colliders in range appears once for each of them; without this
        // test it would be thrown several times.
        if (std::find(caught.begin(), caught.end(), qb::Ref<BaseCharacter>(character)) != caught.end()) continue;
        caught.emplace_back(character);
    }
    for (const qb::Ref<BaseCharacter>& ref : caught) {
        BaseCharacter* character = ref.Get();
        if (!character) continue;
        qb::Vector3 force = BlastForce(influenceRange, character->transform().Position() - center);
        bool tookEffect = character->ThrowUp(force, qb::ForceMode::Impulse, owner, BaseCharacter::ThrowCase::Explosion);
        owner = Owner();  // a knock-up runs the character's code; look the owner up again
        // The owner may be gone by now. The blast still goes on, with a null owner passed to
        // ThrowUp, and only the emotion is left out.
        if (owner && character != owner && !owner->IsStatus(CharacterStatus::Invisible)) {
            // Without a move controller the height counts as 0, so the emotion shows 1 above the
            // owner's position.
            float height = owner->MoveController() ? owner->MoveController()->Height() : 0;
            MatchServices::Manager().ShowEmotion(*owner, {0, height + 1, 0}, Personality::Normal,
                                                 tookEffect ? EmotionCase::Positive : EmotionCase::Angry);
        }
    }
    hit = true;
    if (qb::GameObject* shown = mineObject.Get()) shown->SetActive(false);
    // The spent mine is no obstacle while its explosion plays.
    if (auto* collider = GetComponent<qb::Collider>()) collider->SetEnabled(false);
    // With its collider off, a dynamic body would fall through the ground and take the explosion,
    // its child, along. Kinematic keeps it in place.
    if (auto* body = GetComponent<qb::Rigidbody>()) body->SetKinematic(true);
    if (SoundManager* sounds = SoundManager::I()) sounds->PlaySound("explosion", point);
    qb::Tasks::StartRoutine(*this, FinishExplosion());
}

qb::Task<void> Mine::FinishExplosion() {
    // Held in the coroutine's own frame, because the mine may be destroyed while the effect plays.
    // After the await it is reached only through this Ref.
    qb::Ref<Mine> self = this;
    qb::Ref<PooledObject> explosion = explosionEffect;
    // The mine goes back only after the effect has ended, as the effect is its child. Without an
    // effect it goes back at once.
    if (explosion) co_await MatchServices::Manager().Effects().PlayAsync(explosion, false);
    if (Mine* mine = self.Get()) mine->ReturnToPool();
}

}  // namespace quorble
