#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Class.h"

namespace platform {

struct AudioVoice;

// A sound playing on the audio output (Audio1.play or Audio1.stream). Safe to use from the
// main thread at any time while the audio thread mixes it.
class AudioChannel : public rt::RefObj {
    RT_CLASS(AudioChannel)
public:
    explicit AudioChannel(std::shared_ptr<AudioVoice> voice);

    // Ends the sound; a stopped channel reports finished.
    void stop();
    double get_volume() const;
    // The gain; a value that is not a finite number is silence.
    double set_volume(double volume);
    bool get_finished() const;
    // Seconds played (within the current pass of a looping sound) and the sound's length.
    double get_position() const;
    double get_length() const;
    // Samples decoded ahead for this channel alone: a streamed one's buffer, which stays
    // within AudioMixer::kStreamBufferFrames frames; 0 for a decoded sound, which plays
    // from the sound's own samples.
    int64_t bufferedSamples() const;

private:
    std::shared_ptr<AudioVoice> voice_;
};

}  // namespace platform
