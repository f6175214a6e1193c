// Every shipped layout loads: each layout file under content/ui is read by the layout reader without an unknown
// name and builds with a clean log, and the game's templates (the screens, popups and their parts that the
// screen templates build from those files) all register. A screen layout with a typo is refused at
// registration, so its screen fails to open with the screen manager's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/GameBootstrap.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/ContentFolder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UILayoutReader.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "ui/BaseUIComp.h"
#include "ui/ScreenTemplates.h"

namespace quorble::test {
namespace {

using ShippedLayoutsTest = qb::test::EngineTest;

class TypoScreen : public BaseUIComp {
    QB_COMPONENT(TypoScreen)
public:
    qb::Task<void> Init(const UIParameters*) override { co_return; }
    qb::Task<void> Show() override { co_return; }
    qb::Task<void> Hide() override { co_return; }
};

// The layout files of the shipped content ("ui/Name.json"), animation clips left out.
std::vector<std::string> LayoutFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(qb::ContentFolder::Path() / "ui")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && name.find(".anim.") == std::string::npos)
            files.push_back("ui/" + name);
    }
    return files;
}

TEST_F(ShippedLayoutsTest, EveryShippedLayoutFileHasOnlyKnownNamesAndBuildsWithACleanLog) {
    const std::vector<std::string> files = LayoutFiles();
    ASSERT_GT(files.size(), 20u) << qb::ContentFolder::Path();
    int built = 0;
    for (const std::string& file : files) {
        auto json = qb::BuiltInResources::LoadJson(file);
        ASSERT_TRUE(json) << file << ": " << json.ErrorMessage();
        // A widget tree is the file's "root", or the head indicator's "label"; other files hold settings only.
        for (const char* tree : {"root", "label"}) {
            if (!json.Value().contains(tree)) continue;
            const nlohmann::ordered_json& layout = json.Value()[tree];
            EXPECT_EQ(qb::UILayoutReader::UnknownNames(layout), std::vector<std::string>{}) << file;
            qb::GameObject* root = qb::UILayoutReader::Build(layout, nullptr, file);
            EXPECT_NE(root, nullptr) << file;
            if (root) {
                ++built;
                qb::Destroy(*root);
            }
            world.Step();
        }
    }
    EXPECT_GE(built, 25);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning), 0);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(ShippedLayoutsTest, EveryTemplateOfTheGameRegistersWithACleanLog) {
    EXPECT_TRUE(GameBootstrap::RegisterTemplates());
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(ShippedLayoutsTest, AScreenLayoutWithATypoIsNotRegisteredAndTheErrorNamesTheLayoutAndTheName) {
    world.ExpectError("Screen layout 'TypoScreen' not registered: 'ui/Typo.json' has an unknown section 'imgae' at");
    qb::test::TempFolder content;
    std::filesystem::create_directories(content.Path() / "ui");
    std::ofstream(content.Path() / "ui" / "Typo.json")
        << R"({"screen": {"layer": "Popup"}, "root": {"name": "Typo", "children": [{"name": "Panel", "imgae": {}}]}})";
    qb::ContentFolder::SetPath(content.Path());
    int attached = 0;
    const bool registered =
        ScreenTemplates::RegisterLayout("TypoScreen", "ui/Typo.json", [&](qb::GameObject& root) -> BaseUIComp& {
            ++attached;
            return root.AddComponent<TypoScreen>();
        });
    qb::ContentFolder::Reset();
    EXPECT_FALSE(registered);
    EXPECT_EQ(ScreenTemplates::Find("TypoScreen"), nullptr) << "the screen manager finds no such screen";
    EXPECT_EQ(attached, 0);
    EXPECT_TRUE(
        world.log.Contains(qb::LogLevel::Error, "'ui/Typo.json' has an unknown section 'imgae' at 'Typo/Panel'"));
}

}  // namespace
}  // namespace quorble::test
