// Audio clips: 16-bit PCM sound held in memory, read from WAV files.
//
//   Result<std::shared_ptr<AudioClip>> clip = AudioClip::FromWav(bytes, "ball_hit");
//
// Only uncompressed 16-bit PCM WAV with 1 or 2 channels is accepted; anything else (truncated, another
// encoding, no data) is refused with an error naming the clip. Clips are immutable once made and shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace qb {

class AudioClip {
public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);
    ~AudioClip();  // the samples are counted in ResourceMemory while the clip lives
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static Result<std::shared_ptr<AudioClip>> FromWav(std::string_view bytes, std::string_view name);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }  // interleaved
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Length in seconds.
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_); }
    std::int64_t SampleBytes() const;

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<std::int16_t> samples_;
};

}  // namespace qb
