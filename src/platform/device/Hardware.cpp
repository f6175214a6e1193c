// The machine's processor text, model name, memory size and graphics device name.
#include "platform/device/Hardware.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "platform/storage/Files.h"

namespace qb {
namespace {

struct HardwareFiles {
    std::filesystem::path cpuInfo = "/proc/cpuinfo";
    std::filesystem::path productName = "/sys/class/dmi/id/product_name";
};

HardwareFiles& Files() {
    static HardwareFiles files;
    return files;
}

std::string& GraphicsName() {
    static std::string name;
    return name;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Result<std::string> Hardware::ReadCpuInfo() { return files::ReadAll(Files().cpuInfo); }

std::string Hardware::ModelName() {
    if (Result<std::string> product = files::ReadAll(Files().productName); product) {
        if (std::string name = Trim(product.Value()); !name.empty()) return name;
    }
    utsname names{};
    if (uname(&names) != 0) return "Unknown";
    return Trim(std::string(names.sysname) + " " + names.machine);
}

int Hardware::SystemMemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    const std::uint64_t megabytes =
        static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / (1024 * 1024);
    return megabytes > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                   : static_cast<int>(megabytes);
}

std::string Hardware::GraphicsDeviceName() { return GraphicsName(); }

void Hardware::SetGraphicsDeviceName(std::string name) { GraphicsName() = std::move(name); }

namespace hardware_detail {

void SetFiles(std::filesystem::path cpuInfo, std::filesystem::path productName) {
    Files().cpuInfo = std::move(cpuInfo);
    Files().productName = std::move(productName);
}

void RestoreFiles() { Files() = HardwareFiles{}; }

}  // namespace hardware_detail

}  // namespace qb
