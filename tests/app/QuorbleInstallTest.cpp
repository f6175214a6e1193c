// The installed game (`cmake --install`): the program with its content and generated files beside it, moved
// away from the build, reads the content beside it and not the source tree's; --content names another folder;
// without content it says where it looked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

using Outcome = quorble::test::ProgramOutcome;
using quorble::test::ReadWholeFile;
using quorble::test::RunProgram;

// The first rank's coin rewards, as shipped and as the installed copy is given them.
constexpr const char* kShippedRewards = R"("coinRewards": [150, 120, 100, 80, 65, 50, 40, 30, 20])";
constexpr const char* kInstalledRewards = R"("coinRewards": [777, 777, 777, 777, 777, 777, 777, 777, 777])";

TEST(QuorbleInstallTest, AnInstalledCopyMovedAwayReadsTheContentBesideIt) {
    qb::test::TempFolder sandbox;
    const fs::path prefix = sandbox.Path() / "prefix";
    const std::string install = std::string("\"") + QUORBLE_CMAKE + "\" --install \"" + QUORBLE_BUILD_DIR +
                                "\" --prefix \"" + prefix.string() + "\" > \"" +
                                (sandbox.Path() / "install.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadWholeFile(sandbox.Path() / "install.txt");
    for (const char* file :
         {"quorble", "content/catalogue.json", "content/KorvexConfig.json", "generated/atlases/rank_icons.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_FALSE(fs::is_symlink(prefix / "content")) << "the content itself, not a link to the source tree";

    // Moved elsewhere, with a content change of its own that the report shows.
    const fs::path moved = sandbox.Path() / "moved";
    fs::rename(prefix, moved);
    const fs::path ranks = moved / "content/tables/RankConfig.json";
    std::string table = ReadWholeFile(ranks);
    const std::size_t at = table.find(kShippedRewards);
    ASSERT_NE(at, std::string::npos) << "the first rank's rewards as shipped";
    table.replace(at, std::string(kShippedRewards).size(), kInstalledRewards);
    std::ofstream(ranks, std::ios::binary | std::ios::trunc) << table;

    const Outcome installed = RunProgram({"--headless", "--seed", "7"}, sandbox.Path(), {.program = moved / "quorble"});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    EXPECT_NE(installed.out.find(" coins=+777 "), std::string::npos) << "the copy's own content\n" << installed.out;

    // --content names another folder: the source tree's, here.
    const fs::path source = fs::path(QUORBLE_SOURCE_DIR) / "content";
    const Outcome other = RunProgram({"--headless", "--seed", "7", "--content", source.string()}, sandbox.Path(),
                                     {.program = moved / "quorble"});
    ASSERT_EQ(other.exitCode, 0) << other.out << other.err;
    EXPECT_EQ(other.out.find(" coins=+777 "), std::string::npos) << other.out;
    EXPECT_NE(other.out.find("match 1 of 1\n"), std::string::npos) << other.out;

    // Without its content the program says where it looked, and how to name another folder.
    fs::remove_all(moved / "content");
    const Outcome none = RunProgram({"--headless", "--seed", "7"}, sandbox.Path(), {.program = moved / "quorble"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no content catalogue at " + (moved / "content/catalogue.json").string()),
              std::string::npos)
        << none.err;
    EXPECT_NE(none.err.find("--content DIR"), std::string::npos) << none.err;
    const Outcome missing = RunProgram({"--headless", "--content", (sandbox.Path() / "nowhere").string()},
                                       sandbox.Path(), {.program = moved / "quorble"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no content catalogue at " + (sandbox.Path() / "nowhere/catalogue.json").string()),
              std::string::npos)
        << missing.err;
}

}  // namespace
