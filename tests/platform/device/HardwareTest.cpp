// Tests for the machine facts: the processor text, the model name, the memory size and the graphics device.
#include "platform/device/Hardware.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace qb {
namespace {

using test::TempFolder;

// Checks the processor text, model name, memory size and graphics device name. The fixture points
// the file lookups at paths in a temporary folder, where each test starts with no files and writes
// what it needs, while memory size and uname come from the real machine.
void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Builds the expected fallback from the same system call, for example "Linux x86_64", so the test
// holds on any machine.
std::string UnameModel() {
    utsname names{};
    EXPECT_EQ(uname(&names), 0);
    return std::string(names.sysname) + " " + names.machine;
}

class HardwareTest : public ::testing::Test {
protected:
    void SetUp() override { hardware_detail::SetFiles(folder.Path() / "cpuinfo", folder.Path() / "product_name"); }
    void TearDown() override {
        // The paths and the graphics name are static, so they are put back for the next test.
        hardware_detail::RestoreFiles();
        Hardware::SetGraphicsDeviceName("");
    }
    TempFolder folder;
};

TEST_F(HardwareTest, TheCpuInfoFileIsReadWholeAndAMissingOneIsAnError) {
    EXPECT_FALSE(Hardware::ReadCpuInfo().Ok());
    WriteRaw(folder.Path() / "cpuinfo", "processor\t: 0\nHardware\t: Qualcomm SM8150\n");
    Result<std::string> text = Hardware::ReadCpuInfo();
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Value(), "processor\t: 0\nHardware\t: Qualcomm SM8150\n");
}

TEST_F(HardwareTest, TheModelIsTheProductNameElseTheSystemAndMachineNames) {
    EXPECT_EQ(Hardware::ModelName(), UnameModel()) << "no product name file";
    WriteRaw(folder.Path() / "product_name", " \n");
    // White space alone counts as no name. The answer changes with the file between calls, so it
    // is not remembered.
    EXPECT_EQ(Hardware::ModelName(), UnameModel()) << "a blank product name";
    WriteRaw(folder.Path() / "product_name", "ThinkPad X1 Carbon\n");
    // The newline that ends the file is not part of the name.
    EXPECT_EQ(Hardware::ModelName(), "ThinkPad X1 Carbon");
}

TEST_F(HardwareTest, MemoryAndGraphicsDeviceName) {
    // The real figure differs by machine, so only its sign is checked.
    EXPECT_GT(Hardware::SystemMemoryMegabytes(), 0);
    EXPECT_EQ(Hardware::GraphicsDeviceName(), "") << "no window is open";
    Hardware::SetGraphicsDeviceName("llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(Hardware::GraphicsDeviceName(), "llvmpipe (LLVM 15.0.6, 256 bits)");
}

}  // namespace
}  // namespace qb
