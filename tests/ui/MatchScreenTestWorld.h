// The match screens' test fixture: a UI canvas with the screen manager, the match screen templates from
// content, and bare fighters (stats and flags, no body) to point the screens at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gameplay/BaseCharacter.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/ui/Canvas.h"
#include "support/TestWorld.h"
#include "ui/CanvasManager.h"
#include "ui/MatchScreenTemplates.h"
#include "ui/ScreenTemplates.h"

namespace quorble::test {

class MatchScreenTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(MatchScreenTemplates::RegisterTemplates());
        qb::GameObject& canvas = qb::GameObject::Create("Canvas");
        canvas.AddComponent<qb::Canvas>();
        canvas.AddComponent<CanvasManager>();
        CanvasManager::SetTemplateSource([](std::string key) -> qb::Task<ScreenTemplateLoad> {
            co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Succeeded, ScreenTemplates::Find(key)};
        });
    }

    // Pushes a screen and runs frames until the push completes.
    template <typename T>
    T* Open(const std::string& identifier) {
        auto task = CanvasManager::Push(identifier);
        world.StepUntil([&] { return task.IsCompleted(); }, 10);
        EXPECT_TRUE(task.IsCompleted()) << identifier;
        if (!task.IsCompleted() || !task.Result()) return nullptr;
        return dynamic_cast<T*>(task.Result().Get());
    }

    // A fighter of type T with stats and flags only, standing at `position`.
    template <typename T = BaseCharacter>
    T& MakeCharacter(const std::string& name, qb::Vector3 position = qb::Vector3(0)) {
        qb::GameObject& go = qb::GameObject::Create(name);
        go.transform().SetPosition(position);
        T& character = go.AddComponent<T>();
        character.SetName(name);
        character.InitStatSystem(eTeam::Npc);
        return character;
    }
};

}  // namespace quorble::test
