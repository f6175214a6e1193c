// The ground of the gameplay fixtures: a square floor part on "Battlefield" with its top at y = 0 and water
// tagged "DeadArea" under it.
#pragma once

#include "gameplay/GameLayers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"

namespace quorble::test {

struct TestGround {
    qb::GameObject* floor = nullptr;
    qb::GameObject* water = nullptr;
};

// A floor `2 * half` metres wide and 1 m thick, and 80 × 80 m of water whose top is 5 m under the floor's.
inline TestGround MakeTestGround(float half) {
    TestGround ground;
    ground.floor = &qb::GameObject::Create("Floor");
    ground.floor->SetLayer(GameLayers::Battlefield);
    ground.floor->transform().SetPosition({0, -0.5f, 0});
    ground.floor->AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = {2 * half, 1, 2 * half}});
    ground.water = &qb::GameObject::Create("Water");
    ground.water->SetTag(GameLayers::DeadAreaTag);
    ground.water->transform().SetPosition({0, -6, 0});
    ground.water->AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = {80, 2, 80}});
    return ground;
}

}  // namespace quorble::test
