/*
 * Sums the playing voices into interleaved stereo, or moves them on by a span of time without
 * sound. A voice with a decoder is decoded in small steps through streamHas, and passOver decides
 * at the end of a pass whether it loops or ends; a voice without one is read straight from its
 * samples. New voices go to voices_, or to waiting_ while a batch is open. A voice that ends is
 * only marked finished, and the next mix or advance removes it. One mutex guards all of this, and
 * the private helpers expect it to be held.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Ends a voice and lets go of what it decodes from.
void endVoice(AudioVoice& v) {
    v.finished = true;
    v.decoder.reset();
    // Assigning a new vector gives the memory back, where clear would keep the capacity.
    v.buffer = std::vector<int16_t>();
    v.bufferFrames = 0;
}

// Makes frame f of a stream's current pass readable in its buffer, decoding on and letting
// go of the frames before f - 1 (the one before stays for the interpolation). False when
// the pass ends before f.
bool streamHas(AudioVoice& v, int64_t f) {
    // The frame asked for must not lie before bufferStart, as dropped frames cannot be read again
    // within a pass. Positions only grow until passOver rewinds.
    const auto ch = static_cast<size_t>(v.channels);
    while (f >= v.bufferStart + v.bufferFrames) {
        if (v.passEnded || !v.decoder) return false;
        const int64_t end = v.bufferStart + v.bufferFrames;
        // With frames 0 to 4095 held and f = 4096, keep is 4095: one frame stays and 4095 become
        // free. If f is far ahead, say 10000, keep is clamped to 4096 and the whole buffer is
        // dropped.
        const int64_t keep = std::clamp(f - 1, v.bufferStart, end);
        if (const int64_t drop = keep - v.bufferStart; drop > 0) {
            std::copy(v.buffer.begin() + static_cast<ptrdiff_t>(drop * v.channels),
                      v.buffer.begin() + static_cast<ptrdiff_t>(v.bufferFrames * v.channels), v.buffer.begin());
            v.bufferStart = keep;
            v.bufferFrames -= drop;
        }
        // Bounded by the free space in the buffer and by what is left of the decoder's maxFrames.
        // No room left counts as the end of the pass, just like a read that gives nothing.
        const int64_t room =
            std::min<int64_t>(AudioMixer::kStreamBufferFrames - v.bufferFrames, v.decoder->maxFrames() - end);
        const int32_t got = room > 0 ? v.decoder->read(v.buffer.data() + static_cast<size_t>(v.bufferFrames) * ch,
                                                       static_cast<int32_t>(room))
                                     : 0;
        if (got <= 0) {
            v.passEnded = true;
            // From here the length is what really decoded, which passOver compares with the
            // declared length and uses to wrap the position.
            v.length = end;
            return false;
        }
        v.bufferFrames += got;
    }
    return true;
}

// A stream's pass has ended at or before its position: it goes on from its start when it
// loops, and ends otherwise, and also when the pass gave nothing, or its file was cut short
// or fell short of the length it gives (damaged data, which must not play over and over).
// False when the voice ended.
bool passOver(AudioVoice& v) {
    // Relies on streamHas having set length at the end of the pass. A declared length of 0 is
    // unknown and proves no damage.
    const bool damaged = v.cut || (v.declared > 0 && v.length < v.declared);
    if (!v.loop || v.length <= 0 || damaged || !v.decoder || !v.decoder->rewind()) {
        v.position = static_cast<double>(v.length);
        endVoice(v);
        return false;
    }
    v.bufferStart = 0;
    v.bufferFrames = 0;
    v.passEnded = false;
    // Keeps the overshoot so that the loop stays in time: position 1000.5 in a pass of 1000 frames
    // goes on at 0.5.
    v.position = std::fmod(v.position, static_cast<double>(v.length));
    return true;
}

float sampleAt(const int16_t* frames, int64_t frame, int32_t channels, int32_t channel) {
    // Scales 16-bit samples to -1..1: -32768 becomes -1 and 16384 becomes 0.5.
    return static_cast<float>(frames[static_cast<size_t>(frame * channels + channel)]) / 32768.0f;
}

void mixStream(AudioVoice& v, float* out, int32_t frames) {
    // Sound frames per output frame: a 22050 Hz sound moves on by 0.5, so every second output
    // frame falls halfway between two of its frames.
    const double step = static_cast<double>(v.rate) / AudioMixer::kOutputRate;
    // A mono sound feeds its one channel to both sides.
    const int32_t right = v.channels > 1 ? 1 : 0;
    for (int32_t i = 0; i < frames; ++i) {
        auto at = static_cast<int64_t>(v.position);
        if (!streamHas(v, at)) {
            if (!passOver(v)) return;
            at = static_cast<int64_t>(v.position);
            // A second failure means that the new pass does not reach even the wrapped position,
            // so the voice ends instead of trying again.
            if (!streamHas(v, at)) {
                endVoice(v);
                return;
            }
        }
        // This call may shift the buffer, so the pointer and offsets below are taken after it;
        // frame at survives as the one before at + 1. At the end of a pass the last frame is held,
        // since the start is not decoded yet.
        const int64_t next = streamHas(v, at + 1) ? at + 1 : at;
        const int16_t* b = v.buffer.data();
        const int64_t a = at - v.bufferStart, n = next - v.bufferStart;
        const auto frac = static_cast<float>(v.position - static_cast<double>(at));
        const float l0 = sampleAt(b, a, v.channels, 0), l1 = sampleAt(b, n, v.channels, 0);
        const float r0 = sampleAt(b, a, v.channels, right), r1 = sampleAt(b, n, v.channels, right);
        out[2 * i] += (l0 + (l1 - l0) * frac) * v.volume;
        out[2 * i + 1] += (r0 + (r1 - r0) * frac) * v.volume;
        v.position += step;
    }
    // Ends or rewinds the voice within this mix when its last frame has been used, without waiting
    // for the next one.
    if (v.passEnded && v.position >= static_cast<double>(v.length)) passOver(v);
}

// A decoded sound into the output. The voice's fields are read into locals once: the
// stores into out could otherwise alias its gain, and every frame would read it again.
void mixDecoded(AudioVoice& v, float* out, int32_t frames) {
    // The caller has checked that there are samples and that the length is not 0, which fmod
    // needs.
    const int16_t* samples = v.samples->data();
    const int64_t length = v.frames();
    const auto end = static_cast<double>(length);
    const double step = static_cast<double>(v.rate) / AudioMixer::kOutputRate;
    const int32_t channels = v.channels;
    const int32_t right = channels > 1 ? 1 : 0;
    // Joins the 16-bit scaling to the volume, so each sample takes one multiplication.
    const float gain = v.volume / 32768.0f;
    const bool loop = v.loop;
    double position = v.position;
    for (int32_t i = 0; i < frames; ++i) {
        if (position >= end) {
            if (!loop) break;
            position = std::fmod(position, end);
        }
        const auto at = static_cast<int64_t>(position);
        const auto frac = static_cast<float>(position - static_cast<double>(at));
        // A looping sound blends its last frame into its first; any other holds the last frame.
        const int64_t next = at + 1 < length ? at + 1 : (loop ? 0 : at);
        const int16_t* a = samples + at * channels;
        const int16_t* n = samples + next * channels;
        const float l0 = a[0], r0 = a[right];
        out[2 * i] += (l0 + (n[0] - l0) * frac) * gain;
        out[2 * i + 1] += (r0 + (n[right] - r0) * frac) * gain;
        position += step;
    }
    v.position = position;
    if (!loop && position >= end) {
        v.finished = true;
        v.position = end;
    }
}

// Moves a stream on without mixing: it decodes what it passes over, so that it ends where
// it would have been heard to end.
void advanceStream(AudioVoice& v, double seconds) {
    // A looping stream of 44100 frames at 44100 Hz, moved on 2.5 seconds from its start, aims at
    // frame 110250. The pass ends at 44100, passOver wraps the position to 22050, and the next
    // turn decodes up to there.
    v.position += seconds * v.rate;
    while (!v.finished) {
        if (streamHas(v, static_cast<int64_t>(v.position))) return;
        if (!passOver(v)) return;
    }
}

}  // namespace

AudioMixer& AudioMixer::get() {
    static AudioMixer* mixer = new AudioMixer();
    return *mixer;
}

int32_t AudioMixer::busy(bool stream) const {
    // Waiting voices count too, so a batch cannot exceed the limits; finished ones free their
    // place before they are removed.
    int32_t n = 0;
    for (const auto* list : {&voices_, &waiting_})
        for (const auto& v : *list)
            if (!v->finished && v->stream == stream) ++n;
    return n;
}

void AudioMixer::add(std::shared_ptr<AudioVoice> voice) {
    (batchDepth_ > 0 ? waiting_ : voices_).push_back(std::move(voice));
}

void AudioMixer::beginStarts() {
    std::lock_guard<std::mutex> guard(mutex_);
    ++batchDepth_;
}

void AudioMixer::endStarts() {
    std::lock_guard<std::mutex> guard(mutex_);
    // An end without a begin is ignored and never takes the depth below 0. The voices are then
    // published under one lock, so a mix sees all of the batch or none.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    for (auto& v : waiting_) voices_.push_back(std::move(v));
    waiting_.clear();
}

void AudioMixer::setTap(Tap tap) {
    // mix calls the tap under this lock, so once setTap returns the old tap is no longer running.
    std::lock_guard<std::mutex> guard(mutex_);
    tap_ = std::move(tap);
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
    // An incomplete last frame is left out: 5 samples in stereo make 2 frames.
    voice->length = voice->samples ? static_cast<int64_t>(voice->samples->size()) / voice->channels : 0;
    // Nothing to play ends at once, also when it loops.
    voice->finished = voice->length == 0;
    add(voice);
    return voice;
}

std::shared_ptr<AudioVoice> AudioMixer::startStream(std::unique_ptr<AssetDecoder::SoundStream> decoder, int64_t frames,
                                                    bool loop) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (busy(true) >= kMaxStreamVoices) return nullptr;
    auto voice = std::make_shared<AudioVoice>();
    voice->loop = loop;
    voice->stream = true;
    voice->length = std::max<int64_t>(frames, 0);
    if (decoder) {
        voice->channels = decoder->channels();
        voice->rate = decoder->sampleRate();
        voice->declared = decoder->declaredFrames();
        voice->cut = decoder->cut();
        // Sized once for the voice's life: streamHas writes behind the frames it holds and never
        // resizes.
        voice->buffer.resize(static_cast<size_t>(kStreamBufferFrames) * static_cast<size_t>(voice->channels));
        voice->decoder = std::move(decoder);
    } else {
        voice->finished = true;
    }
    add(voice);
    return voice;
}

void AudioMixer::mix(float* out, int32_t frames) {
    // Voices add to what is there, so the buffer starts at silence. A negative count is taken as 0
    // before it becomes an unsigned size.
    std::fill(out, out + static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& vp : voices_) {
        AudioVoice& v = *vp;
        if (v.decoder) {
            if (!v.finished) mixStream(v, out, frames);
            continue;
        }
        const int64_t length = v.frames();
        // A stopped stream also comes here, as stopping takes its decoder away.
        if (v.finished || length == 0 || !v.samples) {
            v.finished = true;
            continue;
        }
        mixDecoded(v, out, frames);
    }
    std::erase_if(voices_, [](const std::shared_ptr<AudioVoice>& v) { return v->finished; });
    // Clamped after the sum: two voices at 0.8 give 1.6, which becomes 1. The tap then hears the
    // clamped result.
    for (int32_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (tap_) tap_(out, frames);
}

void AudioMixer::advance(double seconds) {
    // Written as a negation so that NaN is turned away as well.
    if (!(seconds > 0)) return;
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& vp : voices_) {
        AudioVoice& v = *vp;
        if (v.decoder) {
            if (!v.finished) advanceStream(v, seconds);
            continue;
        }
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
    for (const auto* list : {&voices_, &waiting_})
        for (const auto& v : *list) endVoice(*v);
    voices_.clear();
    waiting_.clear();
}

int32_t AudioMixer::playing() {
    std::lock_guard<std::mutex> guard(mutex_);
    return busy(false) + busy(true);
}

}  // namespace platform
