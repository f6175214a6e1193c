// The resource byte counters: kept per kind, summed, and written in MiB.
#include <gtest/gtest.h>

#include "platform/base/ResourceMemory.h"

namespace qb {
namespace {

// Adds and removes byte counts and checks the per-kind figure, the total and the summary text. The
// counters are static and shared by the whole process, so each amount added is taken off again and
// the first checks compare differences from a starting value.
TEST(ResourceMemoryTest, CountsPerKindAddUpAndReadInMebibytes) {
    const std::int64_t textures = ResourceMemory::Held(ResourceKind::GpuTexture);
    const std::int64_t total = ResourceMemory::Total();
    ResourceMemory::Add(ResourceKind::GpuTexture, 3 << 20);
    ResourceMemory::Add(ResourceKind::SoundSamples, 1 << 19);
    EXPECT_EQ(ResourceMemory::Held(ResourceKind::GpuTexture) - textures, 3 << 20);
    EXPECT_EQ(ResourceMemory::Total() - total, (3 << 20) + (1 << 19));
    ResourceMemory::Remove(ResourceKind::GpuTexture, 3 << 20);
    ResourceMemory::Remove(ResourceKind::SoundSamples, 1 << 19);
    EXPECT_EQ(ResourceMemory::Total(), total);

    ASSERT_EQ(total, 0) << "nothing else in this test holds resources";
    ResourceMemory::Add(ResourceKind::RenderTarget, 5 << 19);
    // 5 << 19 is 2,621,440 bytes, or 2.5 times 1,048,576, hence 2.50 for both the kind and the
    // total.
    EXPECT_EQ(ResourceMemory::Summary(),
              "gpu_textures=0.00 MiB gpu_buffers=0.00 MiB render_targets=2.50 MiB image_pixels=0.00 MiB "
              "sound_samples=0.00 MiB total=2.50 MiB");
    ResourceMemory::Remove(ResourceKind::RenderTarget, 5 << 19);
}

TEST(ResourceMemoryTest, ImageBytesOfEmptyOrNegativeSidesAreNone) {
    EXPECT_EQ(ResourceMemory::ImageBytes(540, 960, 4), 540 * 960 * 4);
    // The product is 19,600,000,000, beyond 32 bits, so the sides must be widened before they are
    // multiplied.
    EXPECT_EQ(ResourceMemory::ImageBytes(70000, 70000, 4), 70000LL * 70000 * 4) << "no overflow";
    EXPECT_EQ(ResourceMemory::ImageBytes(0, 10, 4), 0);
    EXPECT_EQ(ResourceMemory::ImageBytes(10, -1, 4), 0);
}

}  // namespace
}  // namespace qb
