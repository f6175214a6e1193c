// ResourceMemory: counters per kind of resource.
#include "platform/base/ResourceMemory.h"

#include "platform/base/Format.h"

namespace qb {

namespace {

// Keeps one signed byte counter per resource kind in a single process-wide array, indexed by the
// kind's enum value. Add and Remove adjust it without a lock; Held, Total and Summary read it
// back. The figures hold only while callers remove, under the same kind, the number of bytes they
// added.
std::array<std::int64_t, kResourceKinds>& Counters() {
    static std::array<std::int64_t, kResourceKinds> counters{};
    return counters;
}

// The order must follow ResourceKind, since the enum value is the index.
constexpr std::array<std::string_view, kResourceKinds> kNames = {"gpu_textures", "gpu_buffers", "render_targets",
                                                                 "image_pixels", "sound_samples"};

double Mebibytes(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

void ResourceMemory::Add(ResourceKind kind, std::int64_t bytes) { Counters()[static_cast<int>(kind)] += bytes; }

void ResourceMemory::Remove(ResourceKind kind, std::int64_t bytes) { Counters()[static_cast<int>(kind)] -= bytes; }

std::int64_t ResourceMemory::Held(ResourceKind kind) { return Counters()[static_cast<int>(kind)]; }

std::int64_t ResourceMemory::Total() {
    std::int64_t total = 0;
    for (std::int64_t bytes : Counters()) total += bytes;
    return total;
}

std::string_view ResourceMemory::Name(ResourceKind kind) { return kNames[static_cast<int>(kind)]; }

std::string ResourceMemory::Summary() {
    std::string out;
    for (int i = 0; i < kResourceKinds; ++i) out += Format("{0}={1:0.00} MiB ", kNames[i], Mebibytes(Counters()[i]));
    return out + Format("total={0:0.00} MiB", Mebibytes(Total()));
}

std::int64_t ResourceMemory::ImageBytes(int width, int height, int bytesPerPixel) {
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return 0;
    // Widening the first factor makes the whole product 64-bit: 32768 × 32768 × 4 is 4294967296,
    // more than a 32-bit int holds.
    return static_cast<std::int64_t>(width) * height * bytesPerPixel;
}

}  // namespace qb
