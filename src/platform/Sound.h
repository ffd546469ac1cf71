#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Class.h"

namespace platform {

// A sound decoded to 16-bit samples, channels interleaved, ready for the audio output.
class Sound : public rt::RefObj {
    RT_CLASS(Sound)
public:
    Sound(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate);

    const std::vector<int16_t>& samples() const { return samples_; }
    int32_t get_channels() const { return channels_; }
    int32_t get_sampleRate() const { return sampleRate_; }
    // Seconds of sound.
    double get_length() const;

private:
    std::vector<int16_t> samples_;
    int32_t channels_;
    int32_t sampleRate_;
};

}  // namespace platform
