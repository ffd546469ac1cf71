#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

int64_t AudioVoice::frames() const {
    return channels > 0 && samples ? static_cast<int64_t>(samples->size()) / channels : 0;
}

AudioMixer& AudioMixer::get() {
    static AudioMixer* mixer = new AudioMixer();
    return *mixer;
}

int32_t AudioMixer::busy(bool stream) const {
    int32_t n = 0;
    for (const auto& v : voices_)
        if (!v->finished && v->stream == stream) ++n;
    return n;
}

std::shared_ptr<AudioVoice> AudioMixer::start(std::shared_ptr<const std::vector<int16_t>> samples, int32_t channels,
                                              int32_t rate, bool loop, bool stream) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (busy(stream) >= (stream ? kMaxStreamVoices : kMaxPlayVoices)) return nullptr;
    auto voice = std::make_shared<AudioVoice>();
    voice->samples = std::move(samples);
    voice->channels = std::max(channels, 1);
    voice->rate = rate > 0 ? rate : kOutputRate;
    voice->loop = loop;
    voice->stream = stream;
    // Nothing to play ends at once, also when it loops.
    voice->finished = voice->frames() == 0;
    voices_.push_back(voice);
    return voice;
}

namespace {

float voiceSampleAt(const AudioVoice& v, int64_t frame, int32_t channel) {
    return static_cast<float>((*v.samples)[static_cast<size_t>(frame * v.channels + channel)]) / 32768.0f;
}

}  // namespace

void AudioMixer::mix(float* out, int32_t frames) {
    std::fill(out, out + static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& vp : voices_) {
        AudioVoice& v = *vp;
        const int64_t length = v.frames();
        if (v.finished || length == 0) {
            v.finished = true;
            continue;
        }
        const double step = static_cast<double>(v.rate) / kOutputRate;
        const int32_t right = v.channels > 1 ? 1 : 0;
        for (int32_t i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(length)) {
                if (!v.loop) {
                    v.finished = true;
                    v.position = static_cast<double>(length);
                    break;
                }
                v.position = std::fmod(v.position, static_cast<double>(length));
            }
            const auto at = static_cast<int64_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(at));
            const int64_t next = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
            const float l = voiceSampleAt(v, at, 0) + (voiceSampleAt(v, next, 0) - voiceSampleAt(v, at, 0)) * frac;
            const float r =
                voiceSampleAt(v, at, right) + (voiceSampleAt(v, next, right) - voiceSampleAt(v, at, right)) * frac;
            out[2 * i] += l * v.volume;
            out[2 * i + 1] += r * v.volume;
            v.position += step;
        }
        if (!v.loop && v.position >= static_cast<double>(length)) {
            v.finished = true;
            v.position = static_cast<double>(length);
        }
    }
    std::erase_if(voices_, [](const std::shared_ptr<AudioVoice>& v) { return v->finished; });
    for (int32_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& vp : voices_) {
        AudioVoice& v = *vp;
        const auto length = static_cast<double>(v.frames());
        if (v.finished || length == 0) {
            v.finished = true;
            continue;
        }
        v.position += seconds * v.rate;
        if (v.position < length) continue;
        if (v.loop) {
            v.position = std::fmod(v.position, length);
        } else {
            v.finished = true;
            v.position = length;
        }
    }
    std::erase_if(voices_, [](const std::shared_ptr<AudioVoice>& v) { return v->finished; });
}

void AudioMixer::stopAll() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& v : voices_) v->finished = true;
    voices_.clear();
}

int32_t AudioMixer::playing() {
    std::lock_guard<std::mutex> guard(mutex_);
    return busy(false) + busy(true);
}

}  // namespace platform
