// Tests for whole-file reads, atomic writes, removal and renaming.
#include "platform/storage/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/TempFolder.h"

namespace qb {
namespace {

using test::TempFolder;

// Runs the file helpers against real files in a temporary folder made by each test that needs one,
// then checks both the returned Result and what is left on disk. WriteRaw puts a file in place
// without the code under test, so a fault in WriteAllAtomic cannot spoil the setup. Failure tests
// also look for the path in the error message, and a parameterized test runs one read check over
// several kinds of unreadable path.
void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(FilesTest, WriteThenReadKeepsEveryByte) {
    TempFolder folder;
    // The length is given because the text holds a zero byte, where a plain C string would end. It
    // counts 19 written characters plus the literal's own terminating zero, so the data also ends
    // in a zero byte.
    const std::string bytes("line\r\n\0binary\xff\xfe end", 20);
    ASSERT_TRUE(files::WriteAllAtomic(folder / "data.bin", bytes));
    Result<std::string> read = files::ReadAll(folder / "data.bin");
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_EQ(read.Value(), bytes);

    ASSERT_TRUE(files::WriteAllAtomic(folder / "empty", ""));
    // The fallback differs from the expected empty text, so a failed read cannot pass for an empty
    // file.
    EXPECT_EQ(files::ReadAll(folder / "empty").ValueOr("not read"), "");
}

TEST(FilesTest, WriteReplacesLongerContentsWhole) {
    TempFolder folder;
    ASSERT_TRUE(files::WriteAllAtomic(folder / "f.txt", std::string(100000, 'x')));
    ASSERT_TRUE(files::WriteAllAtomic(folder / "f.txt", "short"));
    // Writing 5 bytes over the start of the old file would leave 99995 of the old ones behind; the
    // contents must be exactly the new text.
    EXPECT_EQ(files::ReadAll(folder / "f.txt").ValueOr(""), "short");
}

TEST(FilesTest, WriteCreatesParentFolders) {
    TempFolder folder;
    const auto path = folder / "a/b/c/file.json";
    ASSERT_TRUE(files::WriteAllAtomic(path, "{}"));
    EXPECT_EQ(files::ReadAll(path).ValueOr(""), "{}");
}

TEST(FilesTest, WritesLeaveNoTemporaryFiles) {
    TempFolder folder;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(files::WriteAllAtomic(folder / "target", std::to_string(i)));
    // Comparing the whole listing catches a leftover under whatever name the writer gives its
    // temporaries.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"});
    EXPECT_EQ(files::ReadAll(folder / "target").ValueOr(""), "19");
}

TEST(FilesTest, FailedRenameRemovesTheTemporaryFile) {
    TempFolder folder;
    // A non-empty folder at the target: the temporary file is written but cannot be renamed over it.
    std::filesystem::create_directories(folder / "target/inside");
    Result<void> written = files::WriteAllAtomic(folder / "target", "bytes");
    ASSERT_FALSE(written);
    EXPECT_NE(written.ErrorMessage().find((folder / "target").string()), std::string::npos) << written.ErrorMessage();
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"});
    EXPECT_TRUE(std::filesystem::is_directory(folder / "target/inside"));
}

TEST(FilesTest, WriteUnderARegularFileFails) {
    TempFolder folder;
    WriteRaw(folder / "blocker", "x");
    // The parent in this path is a regular file, so no folder can be made there. The write has to
    // fail without replacing that file, which the last check reads back.
    Result<void> written = files::WriteAllAtomic(folder / "blocker/file.json", "{}");
    ASSERT_FALSE(written);
    EXPECT_NE(written.ErrorMessage().find((folder / "blocker/file.json").string()), std::string::npos)
        << written.ErrorMessage();
    EXPECT_EQ(files::ReadAll(folder / "blocker").ValueOr(""), "x");
}

TEST(FilesTest, WriteToAPathNamingNoFileFails) { EXPECT_FALSE(files::WriteAllAtomic("", "x")); }

// One way of making a path unreadable. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores; make is a plain function pointer, so the lambdas given for
// it cannot capture anything.
struct UnreadableCase {
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

class FilesUnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(FilesUnreadableTest, ReadAllGivesAnErrorNamingThePath) {
    TempFolder folder;
    const auto path = folder / "thing";
    GetParam().make(path);
    Result<std::string> read = files::ReadAll(path);
    ASSERT_FALSE(read);
    EXPECT_NE(read.ErrorMessage().find(path.string()), std::string::npos) << read.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesUnreadableTest,
    ::testing::Values(
        UnreadableCase{"Missing", [](const std::filesystem::path&) {}},
        UnreadableCase{"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        // A FIFO nobody writes to would block a plain open forever.
        UnreadableCase{"Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilesTest, ExistsRemoveAndRename) {
    TempFolder folder;
    const auto a = folder / "a";
    const auto b = folder / "b";
    EXPECT_FALSE(files::Exists(a));
    EXPECT_TRUE(files::Remove(a)) << "removing a missing file is not an error";

    WriteRaw(a, "new");
    WriteRaw(b, "old");
    EXPECT_TRUE(files::Exists(a));
    // The target already exists with other contents: renaming replaces it and does not fail.
    ASSERT_TRUE(files::Rename(a, b));
    EXPECT_FALSE(files::Exists(a));
    EXPECT_EQ(files::ReadAll(b).ValueOr(""), "new");

    ASSERT_TRUE(files::Remove(b));
    EXPECT_FALSE(files::Exists(b));
}

TEST(FilesTest, RemoveAndRenameReportFailuresWithPaths) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "full/inside");
    // Remove does not delete a folder that still has something in it, so a wrong path cannot take
    // a whole tree with it.
    Result<void> removed = files::Remove(folder / "full");
    ASSERT_FALSE(removed);
    EXPECT_NE(removed.ErrorMessage().find((folder / "full").string()), std::string::npos);

    Result<void> renamed = files::Rename(folder / "missing", folder / "to");
    ASSERT_FALSE(renamed);
    // A rename can fail because of either end, so the message has to name both paths.
    EXPECT_NE(renamed.ErrorMessage().find((folder / "missing").string()), std::string::npos);
    EXPECT_NE(renamed.ErrorMessage().find((folder / "to").string()), std::string::npos);
}

}  // namespace
}  // namespace qb
