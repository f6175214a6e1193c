// What the platform tells about the device: identifiers and the advertising identifier.
//
//   Device::UniqueIdentifier()   stable for this machine and user: the machine id when readable, otherwise an
//                                id generated once and kept in the data folder ("device-id"); a kept id
//                                stays in use. A "device-id" that holds no id (or is no file, or far too
//                                large for one) is kept aside as "device-id.corrupt-<unix ms>"; one that
//                                cannot be read is left alone and the id lasts the run. Remembered for the run.
//   Device::AdvertisingId()      the advertising identifier, or "" when none (always "" on desktop)
//   Device::SetAdvertisingIdProvider(p)   tests and stand-ins replace the provider (not owned; null restores)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qb {

class AdvertisingIdProvider {
public:
    virtual ~AdvertisingIdProvider() = default;
    // The identifier, or "" when the platform has none or refuses to give it.
    virtual std::string GetAdvertisingId() = 0;
};

class Device {
public:
    static std::string UniqueIdentifier();
    static std::string AdvertisingId();
    static void SetAdvertisingIdProvider(AdvertisingIdProvider* provider);
    // Replaces the unique identifier (tests); an empty text restores the platform's own.
    static void OverrideUniqueIdentifier(const std::string& id);
};

namespace device_detail {
// The machine id files, first readable non-empty one wins (default "/etc/machine-id",
// "/var/lib/dbus/machine-id"). Tests point these at their own files; both forget the remembered identifier.
void SetMachineIdFiles(std::vector<std::filesystem::path> files);
void RestoreMachineIdFiles();
}  // namespace device_detail

}  // namespace qb
