// Tests for the device identifiers: machine id, the kept fallback id, overrides and the advertising id.
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <vector>

#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

using test::TempFolder;

// Checks where the device identifier comes from: an override, an id kept in the data folder, one
// derived from a machine id file, or a newly generated one. Device remembers its answer in static
// state, so a test that wants a fresh lookup points the machine id files again, which forgets it.
// The fixture gives each test its own folder and log capture, and a captured log line that a test
// does not clear fails it.
constexpr const char* kMachineId = "3d1219c7c4c5404aaa1f6d2a48adfda4";

// Replaces the content and writes the bytes unchanged, newline included. The parent folder has to
// exist already.
void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool IsHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// A data folder and machine id files of the test's own; the remembered id is forgotten between steps.
class DeviceTest : public ::testing::Test {
protected:
    // The sink goes in first so that the later steps are captured too.
    void SetUp() override {
        Log::AddSink(&log);
        DataFolder::SetPath(folder / "data");
        UseMachineIds();
    }
    // The settings are static and would leak into the next test. The sink is a member of this
    // fixture, so it has to be unregistered before the fixture is destroyed.
    void TearDown() override {
        device_detail::RestoreMachineIdFiles();
        Device::OverrideUniqueIdentifier("");
        Device::SetAdvertisingIdProvider(nullptr);
        DataFolder::Reset();
        Log::RemoveSink(&log);
        // A test that expects log lines must check them and then call log.Clear(), or they are
        // reported here as failures.
        for (const auto& line : log.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
    }
    // Points the machine id lookup at the test's two files (which may not exist) and forgets the remembered
    // id.
    void UseMachineIds() { device_detail::SetMachineIdFiles({folder / "machine-id", folder / "dbus-machine-id"}); }
    std::filesystem::path KeptFile() const { return folder / "data/device-id"; }

    TempFolder folder;
    CaptureLogSink log;
};

TEST_F(DeviceTest, MachineIdGivesAStablePerUserIdentifier) {
    WriteRaw(folder / "machine-id", std::string(kMachineId) + "\n");
    const std::string id = Device::UniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_NE(id, kMachineId) << "the raw machine id is not handed out";
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    // Without this the next call could simply return the remembered id and prove nothing about how
    // it is derived.
    UseMachineIds();
    EXPECT_EQ(Device::UniqueIdentifier(), id) << "the same machine id gives the same identifier";
    // An id that can be derived again needs no copy on disk.
    EXPECT_FALSE(files::Exists(KeptFile()));

    WriteRaw(folder / "machine-id", "0123456789abcdef0123456789abcdef");
    UseMachineIds();
    EXPECT_NE(Device::UniqueIdentifier(), id);
}

TEST_F(DeviceTest, SecondMachineIdFileWhenTheFirstIsUnusable) {
    WriteRaw(folder / "dbus-machine-id", std::string(kMachineId) + "\n");
    const std::string fromSecond = Device::UniqueIdentifier();

    // Moves the same content to the first path: the identifier must depend on the machine id, not
    // on which file supplied it.
    std::filesystem::rename(folder / "dbus-machine-id", folder / "machine-id");
    UseMachineIds();
    EXPECT_EQ(Device::UniqueIdentifier(), fromSecond);
    EXPECT_FALSE(files::Exists(KeptFile()));
}

struct NoMachineId {
    const char* name;
    const char* contents;  // null: no file at all
};

// Runs the same test once for each kind of unusable machine id file.
class DeviceNoMachineIdTest : public DeviceTest, public ::testing::WithParamInterface<NoMachineId> {};

TEST_P(DeviceNoMachineIdTest, GeneratesAnIdOnceAndKeepsItInTheDataFolder) {
    if (GetParam().contents) WriteRaw(folder / "machine-id", GetParam().contents);
    const std::string id = Device::UniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    EXPECT_EQ(files::ReadAll(KeptFile()).ValueOr(""), id + "\n");
    // Two calls but one line, so the second call did not generate again.
    EXPECT_EQ(log.Count(LogLevel::Info, "generated a device id"), 1);
    // From here a second "generated" line would be left for TearDown to report, so the step below
    // also shows that the id was read back.
    log.Clear();

    // A later run reads it back instead of generating another.
    UseMachineIds();
    EXPECT_EQ(Device::UniqueIdentifier(), id);
}

// The lambda turns each name into a test name suffix, for which GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Device, DeviceNoMachineIdTest,
                         ::testing::Values(NoMachineId{"Missing", nullptr}, NoMachineId{"Empty", ""},
                                           NoMachineId{"Blank", " \n"},
                                           // What systemd leaves before the first boot completes.
                                           NoMachineId{"Uninitialized", "uninitialized\n"},
                                           NoMachineId{"NotHex", "machine 42\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first call finds no machine id and keeps a generated one. That kept id has to win over a
// machine id found later, or the device would change identity between runs.
TEST_F(DeviceTest, KeptIdStaysWhenAMachineIdAppearsLater) {
    const std::string kept = Device::UniqueIdentifier();
    log.Clear();
    WriteRaw(folder / "machine-id", kMachineId);
    UseMachineIds();
    EXPECT_EQ(Device::UniqueIdentifier(), kept);
}

TEST_F(DeviceTest, CorruptKeptIdIsSetAsideAndReplaced) {
    // Nothing has created the data folder yet, and WriteRaw does not.
    std::filesystem::create_directories(folder / "data");
    WriteRaw(KeptFile(), "not an id");
    const std::string id = Device::UniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "does not hold a device id; kept aside as device-id.corrupt-"));
    log.Clear();
    EXPECT_EQ(files::ReadAll(KeptFile()).ValueOr(""), id + "\n");
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "data")) {
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        if (entry.path().filename().string().rfind("device-id.corrupt-", 0) != 0) continue;
        ++copies;
        EXPECT_EQ(files::ReadAll(entry.path()).ValueOr(""), "not an id");
    }
    EXPECT_EQ(copies, 1);
}

TEST_F(DeviceTest, WhatIsNoKeptIdIsKeptAsideWithEverythingInItAndANewIdKept) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* logFragment;
    };
    // Reading a FIFO without a writer can block, and /dev/zero never ends, so the kind of file has
    // to be checked before its content. The last case is 65,536 hex digits, refused for its size.
    const Case cases[] = {
        {"a folder with a file in it",
         [&] {
             std::filesystem::create_directories(KeptFile());
             WriteRaw(KeptFile() / "inside", "x");
         },
         "is not a file"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(KeptFile().c_str(), 0600), 0); }, "is not a file"},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", KeptFile()); }, "is not a file"},
        {"far too large", [&] { WriteRaw(KeptFile(), std::string(1 << 16, 'a')); }, "far more than a device id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty data folder, so exactly one set-aside copy is expected
        // per case.
        std::filesystem::remove_all(folder / "data");
        std::filesystem::create_directories(folder / "data");
        Device::OverrideUniqueIdentifier("");
        // An empty list leaves no machine id to fall back on and also drops the id remembered from
        // the previous case.
        device_detail::SetMachineIdFiles({});
        c.plant();
        log.Clear();
        const std::string id = Device::UniqueIdentifier();
        EXPECT_TRUE(IsHexId(id)) << id;
        EXPECT_EQ(log.Count(LogLevel::Error, "kept aside as device-id.corrupt-"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logFragment));
        EXPECT_EQ(files::ReadAll(KeptFile()).ValueOr(""), id + "\n") << "the new id is kept for later runs";
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "data"))
            if (entry.path().filename().string().rfind("device-id.corrupt-", 0) == 0) copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        if (std::string(c.name) == "a folder with a file in it") {
            EXPECT_EQ(files::ReadAll(copies[0] / "inside").ValueOr(""), "x") << "nothing in it is lost";
        }
    }
    log.Clear();
}

TEST_F(DeviceTest, IdThatCannotBeKeptStillHoldsForTheRun) {
    // A regular file stands where a parent folder is needed, so the data folder cannot be created
    // and the id cannot be saved.
    WriteRaw(folder / "blocker", "x");
    DataFolder::SetPath(folder / "blocker/data");
    const std::string id = Device::UniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the new device id lasts this run only"));
    log.Clear();
}

TEST_F(DeviceTest, OverrideReplacesTheIdentifierUntilCleared) {
    WriteRaw(folder / "machine-id", kMachineId);
    const std::string own = Device::UniqueIdentifier();
    // An override is returned as it stands, without having to look like a hex id.
    Device::OverrideUniqueIdentifier("test-device");
    EXPECT_EQ(Device::UniqueIdentifier(), "test-device");
    Device::OverrideUniqueIdentifier("");
    EXPECT_EQ(Device::UniqueIdentifier(), own);
}

TEST_F(DeviceTest, ThisMachineGivesAStableIdentifier) {
    device_detail::RestoreMachineIdFiles();
    const std::string id = Device::UniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    // The second answer has to match whether the id came from this machine's own files or was
    // generated and kept in the test's data folder.
    device_detail::RestoreMachineIdFiles();
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    log.Clear();  // a machine without a machine id says it generated one
}

class FixedAdvertisingId final : public AdvertisingIdProvider {
public:
    std::string GetAdvertisingId() override { return "ad-1234"; }
};

TEST_F(DeviceTest, AdvertisingIdComesFromTheProvider) {
    EXPECT_EQ(Device::AdvertisingId(), "") << "desktop has none";
    FixedAdvertisingId fixed;
    Device::SetAdvertisingIdProvider(&fixed);
    EXPECT_EQ(Device::AdvertisingId(), "ad-1234");
    // The provider is a local passed by address, so it is unset here; TearDown runs only after it
    // has gone out of scope.
    Device::SetAdvertisingIdProvider(nullptr);
    EXPECT_EQ(Device::AdvertisingId(), "");
}

}  // namespace
}  // namespace qb
