// Finding the content folder, keeping names inside it, built-in resources by name, and the shipped catalogue.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/ContentFolder.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// Tests how content is located and read: the folder is discovered or set, relative names are
// checked and joined to it, and built-in resources are read through it. Tests that set a path
// change state shared by the process, so the fixture resets it after each one. The last test
// bypasses that state and reads the catalogue in the source tree directly, checking its entries
// against the files beside it.
class ContentFolderTest : public test::EngineTest {
protected:
    void TearDown() override { ContentFolder::Reset(); }
};

TEST_F(ContentFolderTest, DiscoveryFindsTheSourceTreesContentAndASettingWins) {
    ContentFolder::Reset();
    // Both sides are made canonical because discovery may reach the same folder by another
    // spelling or through a link.
    EXPECT_EQ(std::filesystem::weakly_canonical(ContentFolder::Path()),
              std::filesystem::weakly_canonical(std::filesystem::path(QUORBLE_SOURCE_DIR) / "content"));
    test::TempFolder other;
    ContentFolder::SetPath(other.Path());
    EXPECT_EQ(ContentFolder::Path(), other.Path());
    ContentFolder::Reset();
    EXPECT_NE(ContentFolder::Path(), other.Path());
}

TEST_F(ContentFolderTest, OnlyRelativePathsInsideTheFolderAreAccepted) {
    // "a/.." and "tables/" do not leave the folder but name a folder and not a file, so they are
    // refused as well. Backslashes are refused even where they are not separators.
    const std::pair<const char*, bool> cases[] = {
        {"tables/skins.json", true}, {"a.txt", true},      {"./a.txt", true},
        {"a/./b.txt", true},         {"", false},          {"/etc/passwd", false},
        {"../a.txt", false},         {"a/../../b", false}, {"a/..", false},
        {"a\\..\\b", false},         {"tables/", false},   {"..", false},
    };
    for (const auto& [path, ok] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ContentFolder::IsSafeRelativePath(path), ok);
        EXPECT_EQ(ContentFolder::Resolve("/root", path).has_value(), ok);
    }
    EXPECT_EQ(ContentFolder::Resolve("/root", "a/b.txt").value(), std::filesystem::path("/root/a/b.txt"));
    // The length of 3 keeps the NUL in the name. Without it the check would see just "a" and
    // accept it, while the tail went unnoticed.
    EXPECT_FALSE(ContentFolder::IsSafeRelativePath(std::string_view("a\0b", 3)));
}

TEST_F(ContentFolderTest, BuiltInResourcesLoadByNameAndRefuseTheRest) {
    test::TempFolder content;
    // BuiltInResources takes no folder argument, so the path has to be set before the first load.
    ContentFolder::SetPath(content.Path());
    ASSERT_TRUE(files::WriteAllAtomic(content.Path() / "ui/theme.json", R"({"z": 1, "a": 2})").Ok());
    ASSERT_TRUE(files::WriteAllAtomic(content.Path() / "broken.json", "{").Ok());

    auto theme = BuiltInResources::LoadJson("ui/theme.json");
    ASSERT_TRUE(theme.Ok()) << theme.ErrorMessage();
    EXPECT_EQ(theme.Value().begin().key(), "z");
    EXPECT_EQ(BuiltInResources::LoadText("ui/theme.json").Value(), R"({"z": 1, "a": 2})");
    EXPECT_TRUE(BuiltInResources::Exists("ui/theme.json"));
    EXPECT_FALSE(BuiltInResources::Exists("ui")) << "a folder is not a resource";

    EXPECT_NE(BuiltInResources::LoadJson("broken.json").ErrorMessage().find("not valid JSON"), std::string::npos);
    EXPECT_NE(BuiltInResources::LoadBytes("missing.bin").ErrorMessage().find("missing.bin"), std::string::npos);
    // The message shows that the name itself is refused, rather than a file being looked for and
    // not found.
    EXPECT_NE(BuiltInResources::LoadText("../outside.txt").ErrorMessage().find("not a path inside"), std::string::npos);
    EXPECT_FALSE(BuiltInResources::LoadText("/etc/hostname").Ok());
}

// The shipped catalogue: it parses without a warning and every file it names is shipped.
TEST_F(ContentFolderTest, TheShippedCatalogueIsWholeAndItsFilesExist) {
    const std::filesystem::path content = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";
    auto catalogue = Catalogue::Load(content / "catalogue.json");
    ASSERT_TRUE(catalogue.Ok()) << catalogue.ErrorMessage();
    // Catalogue::Load drops a bad entry with a warning and still succeeds, so the empty log is
    // what proves that none was dropped.
    EXPECT_EQ(world.log.Lines().size(), 0u) << "every entry is valid";
    for (const CatalogueEntry& entry : catalogue.Value().Entries()) {
        SCOPED_TRACE(entry.key);
        // Template entries may have a builder and no file.
        if (entry.file.empty()) continue;
        EXPECT_TRUE(std::filesystem::is_regular_file(content / entry.file)) << entry.file;
    }
}

}  // namespace
}  // namespace qb
