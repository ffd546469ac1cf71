#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {

// A sound decoded to 16-bit samples, channels interleaved, ready for the audio output.
// The loader decodes a file in full on its thread, so a sound is always uncompressed; the
// samples are shared with the channels that play them and never change.
class Sound : public rt::RefObj {
    RT_CLASS(Sound)
public:
    Sound(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate);

    const std::vector<int16_t>& samples() const { return *samples_; }
    const std::shared_ptr<const std::vector<int16_t>>& sharedSamples() const { return samples_; }
    int32_t get_channels() const { return channels_; }
    int32_t get_sampleRate() const { return sampleRate_; }
    // Seconds of sound.
    double get_length() const;

    // Whether the samples are there to play (always, see above).
    bool get_uncompressedData() const { return true; }
    // Makes the samples ready, then calls done (at once here).
    void uncompress(const std::function<void()>& done);
    // The same for scripts: done is a function value taking no argument, or null.
    void uncompressBy(const rt::Dynamic& done);

private:
    std::shared_ptr<const std::vector<int16_t>> samples_;
    int32_t channels_;
    int32_t sampleRate_;
};

}  // namespace platform
