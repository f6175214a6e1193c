// Tests for the kept-aside copies of unusable input: names, contents, and that only the newest few stay.
#include "platform/storage/KeptAside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/Files.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

using test::TempFolder;

// Puts files and folders aside through KeptAside, then checks the returned path, the bytes under
// it and which older copies survive. CopiesOf picks the names that begin with the given name and
// the ".unreadable-" marker, in the order the folder lists them. That prefix match is wider than
// the naming pattern that pruning goes by, so a lookalike file shows up in the list too.
std::vector<std::string> CopiesOf(const TempFolder& folder, const std::string& name) {
    std::vector<std::string> copies;
    for (const auto& n : folder.Names())
        if (n.rfind(name + ".unreadable-", 0) == 0) copies.push_back(n);
    return copies;
}

TEST(KeptAsideTest, MoveAndWriteKeepEveryByteUnderAFreeName) {
    TempFolder folder;
    { std::ofstream(folder / "save", std::ios::binary) << std::string("a\0b", 3); }
    auto moved = KeptAside::Move(folder / "save");
    ASSERT_TRUE(moved) << moved.ErrorMessage();
    EXPECT_FALSE(files::Exists(folder / "save"));
    EXPECT_EQ(files::ReadAll(moved.Value()).ValueOr(""), std::string("a\0b", 3));
    EXPECT_EQ(moved.Value().filename().string().rfind("save.unreadable-", 0), 0u);

    auto first = KeptAside::Write(folder / "store", "one");
    auto second = KeptAside::Write(folder / "store", "two");  // very likely the same millisecond
    ASSERT_TRUE(first && second);
    // Both calls are for the same path, so a name made from the time alone could collide and the
    // second copy would overwrite the first.
    EXPECT_NE(first.Value(), second.Value());
    EXPECT_EQ(files::ReadAll(second.Value()).ValueOr(""), "two");
    EXPECT_FALSE(files::Exists(folder / "store")) << "writing aside leaves the path itself alone";

    std::filesystem::create_directories(folder / "dir" / "inside");
    // A folder is moved as a whole with what is in it, while a path with nothing there gives an
    // error and no empty copy.
    auto folderMoved = KeptAside::Move(folder / "dir");
    ASSERT_TRUE(folderMoved);
    EXPECT_TRUE(std::filesystem::is_directory(folderMoved.Value() / "inside"));
    EXPECT_FALSE(KeptAside::Move(folder / "absent"));
}

TEST(KeptAsideTest, OnlyTheNewestFewCopiesOfAPathStay) {
    TempFolder folder;
    // Older copies from earlier runs, and copies of another name that are not touched.
    for (int ms = 100; ms < 110; ++ms) std::ofstream(folder / ("save.unreadable-" + std::to_string(ms))) << ms;
    // A copy with a suffix counts as one of its millisecond, newer than plain 105 and older than
    // 106. With it there are eleven old copies; the new one makes twelve, and the newest five are
    // 106 to 109 and the new one.
    std::ofstream(folder / "save.unreadable-105-2") << "105-2";
    std::ofstream(folder / "other.unreadable-1") << "x";
    // No number follows the marker, so this is not taken for a copy: it is neither counted towards
    // the five nor removed.
    std::ofstream(folder / "save.unreadable-notes") << "x";
    auto kept = KeptAside::Write(folder / "save", "newest");
    ASSERT_TRUE(kept);
    std::vector<std::string> copies = CopiesOf(folder, "save");
    const std::vector<std::string> expected = {"save.unreadable-106",
                                               "save.unreadable-107",
                                               "save.unreadable-108",
                                               "save.unreadable-109",
                                               kept.Value().filename().string(),
                                               "save.unreadable-notes"};
    std::vector<std::string> sortedExpected = expected;
    // The listing is compared in text order, which is not the order of age, so the expected names
    // are sorted the same way.
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(copies, sortedExpected);
    EXPECT_EQ(CopiesOf(folder, "other").size(), 1u);
    // The expected list above is written out for a limit of five; changing the constant stops the
    // build here until the list is changed too.
    static_assert(KeptAside::KeepNewest == 5);
}

TEST(KeptAsideTest, ABurstOfCopiesKeepsTheNewestEvenWithinOneMillisecond) {
    // Pruning frees the lowest suffix of a millisecond; a newer copy must never take it and be pruned first.
    TempFolder folder;
    std::vector<std::string> written;
    for (int i = 0; i < 40; ++i) {
        auto kept = KeptAside::Write(folder / "save", "copy " + std::to_string(i));
        ASSERT_TRUE(kept);
        // Checked after each write, since a copy that was ranked as older than its neighbours
        // would be removed by the very call that made it.
        ASSERT_TRUE(files::Exists(kept.Value())) << "copy " << i << " was pruned as it was written";
    }
    std::vector<std::string> texts;
    for (const auto& name : CopiesOf(folder, "save")) texts.push_back(files::ReadAll(folder / name).ValueOr(""));
    // The texts tell which copies survived without relying on how their names sort. All five
    // numbers have two digits, so text order is also number order.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"copy 35", "copy 36", "copy 37", "copy 38", "copy 39"}));
}

}  // namespace
}  // namespace qb
