// The ball and character templates: bodies, colliders, masses, frictions and rotation locks.
#include "gameplay/CharacterTemplates.h"

#include "gameplay/Ball.h"
#include "gameplay/GameLayers.h"
#include "gameplay/ParticleEffect.h"
#include "gameplay/PlayerControl.h"
#include "gameplay/SkinModels.h"
#include "platform/graph/GraphOwner.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Templates.h"

namespace quorble {

namespace {

qb::GameObject& Child(qb::GameObject& parent, std::string_view name, const qb::Vector3& localPosition) {
    qb::GameObject& child = qb::GameObject::Create(name);
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition(localPosition);
    return child;
}

}  // namespace

qb::GameObject& CharacterTemplates::BuildCharacterBody(std::string_view name) {
    GameLayers::EnsureNamed();
    qb::GameObject& root = qb::GameObject::Create(name);
    root.SetLayer(GameLayers::Player);
    // The mover sets the velocity and turns the body itself; contacts must not tip it over.
    root.AddComponent<qb::Rigidbody>(
        qb::RigidbodyDef{.mass = 1.0f, .constraints = qb::RigidbodyConstraints::FreezeRotation});
    // Some friction so a pushed idle character slows down; origin at the feet.
    root.AddComponent<qb::CapsuleCollider>(qb::CapsuleColliderDef{.radius = BodyRadius,
                                                                  .height = BodyHeight,
                                                                  .center = {0, BodyHeight * 0.5f, 0},
                                                                  .material = {.friction = 0.4f}});
    root.AddComponent<SimpleMovement>();
    root.AddComponent<qb::GraphOwner>();  // adds the Blackboard

    Child(root, "ModelHolder", {0, 0, 0});
    Child(root, "BallHolder", {0, 0, BallHolderDistance});
    qb::GameObject& blow = Child(root, "BlowEffect", {0, 1, 0});
    auto& particles = blow.AddComponent<qb::ParticleSystem>();
    particles.SetLooping(true);
    particles.SetEmissionRate(30);
    blow.AddComponent<ParticleEffect>();
    blow.SetActive(false);
    return root;
}

void CharacterTemplates::WireCharacter(BaseCharacter& character) {
    qb::GameObject& root = character.gameObject();
    qb::Transform& t = root.transform();
    character.moveController = root.GetComponent<SimpleMovement>();
    character.fsm = root.GetComponent<qb::GraphOwner>();
    character.blackboard = root.GetComponent<qb::Blackboard>();
    if (qb::Transform* c = t.Find("ModelHolder")) character.modelHolder = &c->gameObject();
    if (qb::Transform* c = t.Find("BallHolder")) character.ballHolder = &c->gameObject();
    if (qb::Transform* c = t.Find("BlowEffect"))
        character.blowParticle = c->gameObject().GetComponent<ParticleEffect>();
}

qb::GameObject& CharacterTemplates::BuildBall() {
    GameLayers::EnsureNamed();
    qb::GameObject& root = qb::GameObject::Create(BallTemplate);
    root.SetTag(GameLayers::BallTag);
    auto& body = root.AddComponent<qb::Rigidbody>(
        qb::RigidbodyDef{.mass = 1.0f, .useGravity = false, .constraints = qb::RigidbodyConstraints::FreezeRotation});
    // Frictionless: the ball's velocity is set every step, the floor must not spin or brake it.
    root.AddComponent<qb::SphereCollider>(
        qb::SphereColliderDef{.radius = 0.5f, .center = {0, 0.5f, 0}, .material = {.friction = 0.0f}});

    qb::GameObject& model = Child(root, "Model", {0, 0.5f, 0});
    auto& renderer = model.AddComponent<qb::MeshRenderer>();
    renderer.SetPrimitive(qb::PrimitiveType::Sphere);
    auto material = std::make_shared<qb::Material>("Ball");
    material->SetMainColor({0.97f, 0.97f, 1.0f, 1.0f});
    renderer.SetSharedMaterial(material);
    // A darker band shows the spin.
    qb::GameObject& band = Child(model, "Band", {0, 0, 0});
    band.transform().SetLocalScale({1.02f, 0.12f, 1.02f});
    auto& bandRenderer = band.AddComponent<qb::MeshRenderer>();
    bandRenderer.SetPrimitive(qb::PrimitiveType::Cylinder);
    auto bandMaterial = std::make_shared<qb::Material>("Ball band");
    bandMaterial->SetMainColor({0.55f, 0.75f, 0.95f, 1.0f});
    bandRenderer.SetSharedMaterial(bandMaterial);

    auto& ball = root.AddComponent<Ball>();
    ball.rigidbody = body;
    ball.modelTransform = model;
    ball.modelRenderer = renderer;
    // Its push is the distance it has rolled, up to 6 × speed: at 3 m/s a ball carried for two seconds nudges,
    // one carried or thrown for five or more sends a character off the arena (docs/balance.md).
    ball.speed = BallSpeed;
    return root;
}

void CharacterTemplates::RegisterTemplates() {
    // A character is not whole without its skin models: the set-up loads one by key.
    SkinModels::RegisterTemplates();
    qb::Templates::Register(BallTemplate, [](qb::Scene&) -> qb::GameObject& { return BuildBall(); });
    qb::Templates::Register(
        PlayerTemplate, [](qb::Scene&) -> qb::GameObject& { return BuildCharacter<PlayerControl>(PlayerTemplate); });
}

}  // namespace quorble
