// WAV reading.
#include "platform/audio/AudioClip.h"

#include <cstring>

#include "platform/base/Format.h"
#include "platform/base/ResourceMemory.h"

namespace qb {
namespace {

// Turns the bytes of a WAV file into a clip by walking its chunks, and stops with an error at the
// first thing it cannot accept. Header fields are assembled byte by byte, lowest first, so they
// need no alignment. The two readers check no bounds: the chunk walk makes sure the bytes are
// there before it calls them. A clip adds its sample bytes to ResourceMemory when made and takes
// the same amount off when destroyed.
std::uint32_t ReadU32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
std::uint16_t ReadU16(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return static_cast<std::uint16_t>(u(0) | (u(1) << 8));
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    ResourceMemory::Add(ResourceKind::SoundSamples, SampleBytes());
}

AudioClip::~AudioClip() { ResourceMemory::Remove(ResourceKind::SoundSamples, SampleBytes()); }

std::int64_t AudioClip::SampleBytes() const {
    return static_cast<std::int64_t>(samples_.size() * sizeof(std::int16_t));
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::string_view b, std::string_view name) {
    auto fail = [&](std::string_view why) { return Error{Format("Audio clip '{0}': {1}", name, why)}; };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return fail("not a RIFF/WAVE file");
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::uint32_t size = ReadU32(b, at + 4);
        std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas
        // body + size could where std::size_t is 32 bits.
        if (size > b.size() - body) return fail("truncated chunk");
        if (id == "fmt ") {
            if (size < 16) return fail("format chunk too short");
            std::uint16_t encoding = ReadU16(b, body);
            channels = ReadU16(b, body + 2);
            rate = static_cast<int>(ReadU32(b, body + 4));
            bits = ReadU16(b, body + 14);
            if (encoding != 1 || bits != 16) return fail("only 16-bit PCM is supported");
            if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
            if (rate < 1000 || rate > 192000) return fail("implausible sample rate");
            haveFormat = true;
        } else if (id == "data") {
            // Without a format, channels would still be 0 and the remainder below would divide by
            // zero.
            if (!haveFormat) return fail("data before format");
            std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
            // Drops a partial last frame: stereo has 4-byte frames, so a size of 10 gives 8 usable
            // bytes, or 4 samples.
            std::size_t usable = size - size % frameBytes;
            if (usable == 0) return fail("no samples");
            std::vector<std::int16_t> samples(usable / 2);
            std::memcpy(samples.data(), b.data() + body, usable);  // little-endian host, as WAV
            return std::make_shared<AudioClip>(std::string(name), channels, rate, std::move(samples));
        }
        // A 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail("no data chunk");
}

}  // namespace qb
