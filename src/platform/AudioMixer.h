#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AssetDecoder.h"

namespace platform {

// One sound playing on the output: its samples (or, streamed, its decoder and the few
// frames decoded ahead), where it is, its gain. Every field is guarded by the mixer's lock,
// since the audio thread reads and advances it.
struct AudioVoice {
    // A decoded sound.
    std::shared_ptr<const std::vector<int16_t>> samples;
    // A streamed one: frames [bufferStart, bufferStart + bufferFrames) of the current pass
    // are in buffer, which never grows past kStreamBufferFrames frames.
    std::unique_ptr<AssetDecoder::SoundStream> decoder;
    std::vector<int16_t> buffer;
    int64_t bufferStart = 0;
    int64_t bufferFrames = 0;
    // The current pass reached the end of what decodes.
    bool passEnded = false;
    int32_t channels = 1;
    int32_t rate = 44100;
    bool loop = false;
    bool stream = false;
    // In frames of the sound (fractional: the output rate may differ from the sound's).
    double position = 0;
    // In frames: a decoded sound's; a streamed one's as its file says, until a pass has
    // ended, and from then on what the pass gave.
    int64_t length = 0;
    // A stream's length as its file gives it (0 unknown), and whether its file was cut short.
    int64_t declared = 0;
    bool cut = false;
    float volume = 1;
    bool finished = false;

    int64_t frames() const { return length; }
    // Samples held decoded for this voice alone (a stream's buffer).
    int64_t bufferedSamples() const { return bufferFrames * channels; }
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
    // Frames a stream decodes ahead at most (a tenth of a second at 44.1 kHz).
    static constexpr int32_t kStreamBufferFrames = 4096;

    // The program's one mixer; never destroyed, as the audio thread may still call it at exit.
    static AudioMixer& get();

    // A new voice, or null when every voice of its kind is busy.
    std::shared_ptr<AudioVoice> start(std::shared_ptr<const std::vector<int16_t>> samples, int32_t channels,
                                      int32_t rate, bool loop, bool stream);
    // A stream voice decoding as it plays, or null when every stream voice is busy. Without
    // a decoder (data that does not open) the voice has ended at once.
    std::shared_ptr<AudioVoice> startStream(std::unique_ptr<AssetDecoder::SoundStream> decoder, int64_t frames,
                                            bool loop);
    // Starts made between these two wait and join the output together, at the end, so that
    // they begin on one output sample (the parts of one music). Batches may nest; the
    // outermost end publishes.
    void beginStarts();
    void endStarts();
    // Adds frames x 2 interleaved stereo samples (clamped to -1..1) into out, overwriting it.
    void mix(float* out, int32_t frames);
    // Hears every buffer mix makes, on the thread that mixes, under the mixer's lock (so it
    // must not start or stop anything). Empty to stop listening.
    using Tap = std::function<void(const float* out, int32_t frames)>;
    void setTap(Tap tap);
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
    // A voice the caller has made ready joins the output, or the batch being gathered.
    void add(std::shared_ptr<AudioVoice> voice);

    std::mutex mutex_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    // Voices started inside a batch, not mixed until it ends.
    std::vector<std::shared_ptr<AudioVoice>> waiting_;
    int32_t batchDepth_ = 0;
    Tap tap_;
};

}  // namespace platform
