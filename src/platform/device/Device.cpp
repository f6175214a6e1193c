// The device identifiers: the per-user machine identifier, the kept fallback id, and the advertising id.
#include "platform/device/Device.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

// Desktop systems have no advertising identifier.
class DesktopAdvertisingIdProvider final : public AdvertisingIdProvider {
public:
    std::string GetAdvertisingId() override { return ""; }
};

std::vector<std::filesystem::path> DefaultMachineIdFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

struct DeviceState {
    std::string overrideId;
    // Computed once per run, so the answer cannot change while running even when the id cannot be kept.
    std::string rememberedId;
    std::vector<std::filesystem::path> machineIdFiles = DefaultMachineIdFiles();
    AdvertisingIdProvider* provider = nullptr;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool IsHex(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !letter) return false;
    }
    return true;
}

constexpr std::size_t kIdLength = 32;

bool IsKeptId(std::string_view text) { return text.size() == kIdLength && IsHex(text); }

std::string Hex(std::uint64_t high, std::uint64_t low) {
    static const char digits[] = "0123456789abcdef";
    std::string out(kIdLength, '0');
    for (int i = 0; i < 16; ++i) {
        out[15 - i] = digits[(high >> (4 * i)) & 0xF];
        out[31 - i] = digits[(low >> (4 * i)) & 0xF];
    }
    return out;
}

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// FNV-1a with the given start, finished by a mixer: stable across runs, builds and machines.
std::uint64_t Hash(std::string_view text, std::uint64_t basis) {
    std::uint64_t h = basis;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return Mix(h);
}

// The first machine id that reads as one. An unfinished one ("uninitialized" on a first boot) is skipped: it
// would be shared by every such machine and change on the next boot.
std::string ReadMachineId(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        Result<std::string> bytes = files::ReadAll(file);
        if (!bytes) continue;
        std::string id = Trim(bytes.Value());
        if (IsHex(id)) return id;
    }
    return "";
}

std::string PerUserId(const std::string& machineId) {
    // The raw machine id stays private; the user id makes the answer per user.
    const std::string text = Format("quorble-device:{0}:{1}", machineId, static_cast<unsigned long>(getuid()));
    return Hex(Hash(text, 0xCBF29CE484222325ull), Hash(text, 0x84222325CBF29CE4ull));
}

std::string RandomId() {
    std::uint64_t high = 0, low = 0;
    try {
        std::random_device device;
        high = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        low = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source: time, process and address still differ between installs.
        const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        high = Mix(ticks ^ static_cast<std::uint64_t>(getpid()));
        low = Mix(high ^ reinterpret_cast<std::uintptr_t>(&high));
    }
    return Hex(high, low);
}

// A kept id is 33 bytes; anything much larger is not one, and is not read whole.
constexpr std::uintmax_t kMaxIdFileBytes = 4096;

std::string ComputeIdentifier(const DeviceState& s) {
    const std::filesystem::path file = DataFolder::Path() / "device-id";
    // An id once kept stays in use even when a machine id becomes readable later, so the answer never flips.
    bool mayWrite = true;
    if (files::Exists(file)) {
        std::string problem;  // why the file holds no id; it is then kept aside
        std::error_code ec;
        const bool regular = std::filesystem::is_regular_file(file, ec);
        const std::uintmax_t size = regular ? std::filesystem::file_size(file, ec) : 0;
        if (!regular) {
            problem = "is not a file";
        } else if (!ec && size > kMaxIdFileBytes) {
            problem = Format("holds {0} bytes, far more than a device id", size);
        } else if (Result<std::string> bytes = files::ReadAll(file); !bytes) {
            mayWrite = false;  // it may hold the real id; never write over it
            Log::Error("Device: cannot read the kept device id: {0}", bytes.ErrorMessage());
        } else if (std::string id = Trim(bytes.Value()); IsKeptId(id)) {
            return id;
        } else {
            problem = "does not hold a device id";
        }
        if (!problem.empty()) {
            using namespace std::chrono;
            const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
            std::filesystem::path aside = file;
            aside += Format(".corrupt-{0}", static_cast<long long>(ms));
            if (Result<void> moved = files::Rename(file, aside); moved) {
                Log::Error("Device: {0} {1}; kept aside as {2}", file.string(), problem, aside.filename().string());
            } else {
                mayWrite = false;
                Log::Error("Device: {0} {1} and cannot be kept aside: {2}", file.string(), problem,
                           moved.ErrorMessage());
            }
        }
    }
    if (std::string machineId = ReadMachineId(s.machineIdFiles); !machineId.empty()) return PerUserId(machineId);

    std::string id = RandomId();
    if (!mayWrite) {
        Log::Warning("Device: using a device id for this run only");
        return id;
    }
    if (Result<void> written = files::WriteAllAtomic(file, id + "\n"); !written) {
        Log::Error("Device: the new device id lasts this run only: {0}", written.ErrorMessage());
        return id;
    }
    Log::Info("Device: no machine id; generated a device id, kept in {0}", file.string());
    return id;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    DeviceState& s = State();
    if (!s.overrideId.empty()) return s.overrideId;
    if (s.rememberedId.empty()) s.rememberedId = ComputeIdentifier(s);
    return s.rememberedId;
}

std::string Device::AdvertisingId() {
    static DesktopAdvertisingIdProvider desktop;
    AdvertisingIdProvider* provider = State().provider;
    return provider ? provider->GetAdvertisingId() : desktop.GetAdvertisingId();
}

void Device::SetAdvertisingIdProvider(AdvertisingIdProvider* provider) { State().provider = provider; }

void Device::OverrideUniqueIdentifier(const std::string& id) { State().overrideId = id; }

namespace device_detail {

void SetMachineIdFiles(std::vector<std::filesystem::path> files) {
    State().machineIdFiles = std::move(files);
    State().rememberedId.clear();
}

void RestoreMachineIdFiles() { SetMachineIdFiles(DefaultMachineIdFiles()); }

}  // namespace device_detail

}  // namespace qb
