#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// One sound playing on the output: its samples, where it is, its gain. Every field is
// guarded by the mixer's lock, since the audio thread reads and advances it.
struct AudioVoice {
    std::shared_ptr<const std::vector<int16_t>> samples;
    int32_t channels = 1;
    int32_t rate = 44100;
    bool loop = false;
    bool stream = false;
    // In frames of the sound (fractional: the output rate may differ from the sound's).
    double position = 0;
    float volume = 1;
    bool finished = false;

    int64_t frames() const;
};

// Mixes the voices that play into the output. The platform's audio thread calls mix; the
// main thread starts, stops and re-gains voices at any time, all under one lock. The mixer
// touches no script object, so the audio thread never changes a reference count.
class AudioMixer {
public:
    static constexpr int32_t kOutputRate = 44100;
    // Voices playing at once: decoded effects, and streams (music).
    static constexpr int32_t kMaxPlayVoices = 32;
    static constexpr int32_t kMaxStreamVoices = 8;

    // The program's one mixer; never destroyed, as the audio thread may still call it at exit.
    static AudioMixer& get();

    // A new voice, or null when every voice of its kind is busy.
    std::shared_ptr<AudioVoice> start(std::shared_ptr<const std::vector<int16_t>> samples, int32_t channels,
                                      int32_t rate, bool loop, bool stream);
    // Adds frames x 2 interleaved stereo samples (clamped to -1..1) into out, overwriting it.
    void mix(float* out, int32_t frames);
    // Moves every voice on by that many seconds without mixing (an output that only
    // keeps time).
    void advance(double seconds);
    // Ends every voice.
    void stopAll();
    int32_t playing();

    std::mutex& lock() { return mutex_; }

private:
    AudioMixer() = default;
    int32_t busy(bool stream) const;

    std::mutex mutex_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
};

}  // namespace platform
