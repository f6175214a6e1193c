// Tests for where the data folder lands and that it is created.
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

using test::TempFolder;

// Sets an environment variable for the test's length and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once the environment is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value means the variable is to be unset, which differs from setting it to an
        // empty string.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores the two earlier states apart: a variable that was empty becomes empty again, and
    // one that was not set is removed.
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(&log); }
    // The sink is removed only after the reset, so that anything the reset logs is still captured.
    // A test then fails if log lines are left over, so one that expects an error must clear the
    // log itself.
    void TearDown() override {
        DataFolder::Reset();
        Log::RemoveSink(&log);
        EXPECT_EQ(log.Lines().size(), 0u) << log.Lines().front().text;
    }
    TempFolder folder;
    CaptureLogSink log;
};

TEST_F(DataFolderTest, XdgDataHomeComesFirst) {
    // setenv copies the value, so the temporary path behind c_str() need only live until the
    // constructor returns.
    ScopedEnvironment xdg("XDG_DATA_HOME", (folder / "xdg").c_str());
    ScopedEnvironment home("HOME", (folder / "home").c_str());
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Path(), folder / "xdg/quorble");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "xdg/quorble"));
}

TEST_F(DataFolderTest, HomeWhenXdgDataHomeIsUnsetEmptyOrRelative) {
    ScopedEnvironment home("HOME", (folder / "home").c_str());
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnvironment xdg("XDG_DATA_HOME", xdgValue);
        DataFolder::Reset();
        EXPECT_EQ(DataFolder::Path(), folder / "home/.local/share/quorble") << (xdgValue ? xdgValue : "unset");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home/.local/share/quorble"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(DataFolderTest, WorkingFolderWhenNoHome) {
    ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    DataFolder::Reset();
    const std::filesystem::path path = DataFolder::Path();
    // The working folder is put back before the checks, so a failing check cannot leave the
    // process in the test's folder.
    std::filesystem::current_path(previous);
    // Absolute, so changing the working folder afterwards does not move the data.
    EXPECT_EQ(path, folder / "quorble-data");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "quorble-data"));
}

TEST_F(DataFolderTest, SetPathCreatesTheFolderAndResetGoesBack) {
    ScopedEnvironment xdg("XDG_DATA_HOME", (folder / "xdg").c_str());
    DataFolder::SetPath(folder / "tests/data");
    EXPECT_EQ(DataFolder::Path(), folder / "tests/data");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "tests/data"));
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Path(), folder / "xdg/quorble");
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsLogged) {
    { std::ofstream(folder / "blocker") << "x"; }
    DataFolder::SetPath(folder / "blocker/data");
    // The chosen path is still reported although the folder could not be made, because a regular
    // file stands where its parent should be.
    EXPECT_EQ(DataFolder::Path(), folder / "blocker/data");
    EXPECT_TRUE(log.Contains(LogLevel::Error, (folder / "blocker/data").string()));
    // The error was expected; left in the log it would fail the check in TearDown.
    log.Clear();
}

// Interrupted atomic writes leave their temporaries behind; the data folder sweeps its own when it is first used.
TEST_F(DataFolderTest, TemporariesOfInterruptedWritesAreSweptAtStart) {
    // A process id no process has: above the kernel's largest.
    const std::string dead = "4194305";
    const std::string alive = std::to_string(getpid());
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directories(data / "content-cache");
    const std::vector<std::string> stale = {
        ".preferences.json.tmp-" + dead + "-0-123456-0",
        ".mwovjtpamcjaytifnhyqlbprths.tmp-" + dead + "-7-42-1",
        "content-cache/.catalogue.json.tmp-" + dead + "-3-9-0",
    };
    const std::vector<std::string> kept = {
        ".preferences.json.tmp-" + alive + "-0-5-0",  // a write that may still be going on
        "preferences.json",
        ".hidden.tmp-notours",
        "notes.tmp-" + dead + "-0-1-0",  // not a name the writer makes
        ".x.tmp-" + dead + "-0-1",
    };
    for (const auto& name : stale) std::ofstream(data / name) << "half";
    for (const auto& name : kept) std::ofstream(data / name) << "x";

    DataFolder::SetPath(data);
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "removed 3 temporary files left by interrupted writes"));
    log.Clear();

    // An old one of a process that runs (an id reused since) goes too.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(data / kept[0], old);
    DataFolder::SetPath(data);
    EXPECT_FALSE(std::filesystem::exists(data / kept[0]));
    log.Clear();
}

}  // namespace
}  // namespace qb
