// What the platform tells about the machine's hardware: the processor description, the model name, the
// system memory and the graphics device.
//
//   Hardware::ReadCpuInfo()          the text of "/proc/cpuinfo" (an error when it cannot be read)
//   Hardware::ModelName()            the machine's model: the firmware's product name (trimmed) when it
//                                    gives one, else the system and machine names of uname ("Linux x86_64")
//   Hardware::SystemMemoryMegabytes()   the physical memory in megabytes (0 when the system does not say)
//   Hardware::GraphicsDeviceName()   the graphics device the window opened ("" while none is open: headless
//                                    runs, tests); the window module sets it with SetGraphicsDeviceName
//
// Nothing here is cached: each call reads again. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/Result.h"

namespace qb {

class Hardware {
public:
    static Result<std::string> ReadCpuInfo();
    static std::string ModelName();
    static int SystemMemoryMegabytes();
    static std::string GraphicsDeviceName();
    static void SetGraphicsDeviceName(std::string name);
};

namespace hardware_detail {
// The files read (default "/proc/cpuinfo" and "/sys/class/dmi/id/product_name"); tests point them at their own.
void SetFiles(std::filesystem::path cpuInfo, std::filesystem::path productName);
void RestoreFiles();
}  // namespace hardware_detail

}  // namespace qb
