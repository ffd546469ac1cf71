/*
 * Gives scripts a handle on one voice shared with AudioMixer. Each access to the voice's fields is
 * made under the mixer's lock, since mixing may run on another thread. Finished and position first
 * let Audio1 catch up with the clock, so a silent output makes progress too. The shared pointer
 * keeps the voice readable after the mixer has dropped it.
 */
#include "platform/AudioChannel.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "platform/Audio1.h"
#include "platform/AudioMixer.h"
#include "runtime/ClassBuilder.h"

namespace platform {

AudioChannel::AudioChannel(std::shared_ptr<AudioVoice> voice) : voice_(std::move(voice)) {}

void AudioChannel::stop() {
    std::unique_ptr<AssetDecoder::SoundStream> decoder;
    std::vector<int16_t> buffer;
    {
        std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
        voice_->finished = true;
        // A stream lets go of its decoder and buffer at once (freed outside the lock).
        decoder = std::move(voice_->decoder);
        buffer.swap(voice_->buffer);
        voice_->bufferFrames = 0;
    }
}

double AudioChannel::get_volume() const {
    std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
    return voice_->volume;
}

double AudioChannel::set_volume(double volume) {
    std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
    voice_->volume = std::isfinite(volume) ? static_cast<float>(volume) : 0.0f;
    // Returns the gain as stored, rounded to float: 0.1 comes back as about 0.1000000015.
    return voice_->volume;
}

bool AudioChannel::get_finished() const {
    // Comes before the guard, because AudioMixer::advance takes this same mutex, which is not
    // recursive.
    Audio1::keepTime();
    std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
    return voice_->finished;
}

double AudioChannel::get_position() const {
    Audio1::keepTime();
    std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
    return voice_->position / voice_->rate;
}

double AudioChannel::get_length() const {
    std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
    // The cast keeps the fraction: 66150 frames at 44100 Hz are 1.5 seconds, where integer
    // division would give 1.
    return static_cast<double>(voice_->frames()) / voice_->rate;
}

int64_t AudioChannel::bufferedSamples() const {
    std::lock_guard<std::mutex> guard(AudioMixer::get().lock());
    return voice_->bufferedSamples();
}

void AudioChannel::reflect(rt::ClassBuilder<AudioChannel>& c) {
    c.name("platform.AudioChannel")
        .noCtor()
        .method("stop", &AudioChannel::stop)
        .property("volume", &AudioChannel::get_volume, &AudioChannel::set_volume)
        .property("finished", &AudioChannel::get_finished)
        .property("position", &AudioChannel::get_position)
        .property("length", &AudioChannel::get_length);
}

}  // namespace platform
