// The popups' test fixture: the match screens' canvas and screen manager, the popup templates from content,
// the shipped (or a test's own) tables through the asset front with their rank icons, and pushes run on the
// manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MatchScreenTestWorld.h"
#include "core/SpriteManager.h"
#include "data/DataTableManager.h"
#include "support/game/TestContent.h"
#include "ui/PopupScreenTemplates.h"

namespace quorble::test {

class PopupTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        ASSERT_TRUE(PopupScreenTemplates::RegisterTemplates());
    }

    // The tables through the asset front, from `contentFolder` (empty: the shipped content).
    void LoadTables(const std::filesystem::path& contentFolder = {}) {
        StartContent(world, contentFolder);
        // The rank icons the table names (the icon painter's atlas is a build product, not shipped content).
        auto atlas = std::make_shared<qb::SpriteAtlas>("RankIcons", "atlases/rank_icons.png");
        for (const RankData& row : DataTableManager::I()->RankConfig().records)
            atlas->Add({.name = row.iconName, .textureKey = "atlases/rank_icons.png", .rect = {0, 0, 64, 64}});
        SpriteManager::I()->rankIconAtlas = atlas;
    }

    static void WriteFile(const std::filesystem::path& path, std::string_view text) { WriteContentFile(path, text); }

    // Starts a push; the caller steps the world.
    static qb::Task<qb::Ref<BaseUIComp>> Start(std::string_view identifier,
                                               std::optional<UIParameters> parameters = std::nullopt) {
        return CanvasManager::Push(std::string(identifier), std::move(parameters));
    }

    // Pushes and runs frames until the push completes (its Show included); null when it failed.
    template <typename T>
    T* Push(std::string_view identifier, std::optional<UIParameters> parameters = std::nullopt, float maxSeconds = 10) {
        qb::Task<qb::Ref<BaseUIComp>> task = Start(identifier, std::move(parameters));
        world.StepUntil([&] { return task.IsCompleted(); }, qb::test::TestWorld::FramesIn(maxSeconds));
        EXPECT_TRUE(task.IsCompleted()) << identifier;
        if (!task.IsCompleted() || !task.IsCompletedSuccessfully()) return nullptr;
        return dynamic_cast<T*>(task.Result().Get());
    }

    // Runs frames until `done` holds (at most `maxSeconds` of the manual clock); whether it did.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 10) {
        return world.StepUntil(done, qb::test::TestWorld::FramesIn(maxSeconds));
    }
};

}  // namespace quorble::test
