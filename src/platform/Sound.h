#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {

// A sound for the audio output: a file as the loader read it (Ogg Vorbis, compressed),
// which Audio1.stream plays as it decodes, and, once uncompress has run, its 16-bit
// samples, channels interleaved, which Audio1.play plays. Decoded samples are shared with
// the channels that play them and never change; so is the compressed data, which the
// sound lets go of once decoded.
class Sound : public rt::RefObj {
    RT_CLASS(Sound)
public:
    // A sound decoded already.
    Sound(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate);
    // A compressed file that opened; frames is its length as the file gives it (0 unknown).
    Sound(std::shared_ptr<const std::vector<uint8_t>> compressed, int32_t channels, int32_t sampleRate, int64_t frames);

    // The decoded samples; empty until uncompress has finished.
    const std::vector<int16_t>& samples() const;
    // Null until uncompress has finished.
    const std::shared_ptr<const std::vector<int16_t>>& sharedSamples() const { return samples_; }
    // Null once decoded (and for a sound made decoded).
    const std::shared_ptr<const std::vector<uint8_t>>& compressed() const { return compressed_; }
    int32_t get_channels() const { return channels_; }
    int32_t get_sampleRate() const { return sampleRate_; }
    // Frames of sound (the file's word for it until decoded) and seconds.
    int64_t frames() const { return frames_; }
    double get_length() const;

    // Whether the samples are there to play.
    bool get_uncompressedData() const { return samples_ != nullptr; }
    // Decodes the compressed data into samples on a loader thread, then calls done on the
    // main thread (at once when decoded already). Calls while one decode runs wait for it.
    // Data that decodes to more samples than the limits allow ends up as no samples.
    void uncompress(const std::function<void()>& done);
    // The same for scripts: done is a function value taking no argument, or null.
    void uncompressBy(const rt::Dynamic& done);
    // Decodes here and now, on the calling thread.
    void uncompressNow();

private:
    void decoded(std::shared_ptr<const std::vector<int16_t>> samples);

    std::shared_ptr<const std::vector<int16_t>> samples_;
    std::shared_ptr<const std::vector<uint8_t>> compressed_;
    int32_t channels_;
    int32_t sampleRate_;
    int64_t frames_;
    // Waiting for the decode that runs; empty when none runs.
    std::vector<std::function<void()>> waiting_;
    bool decoding_ = false;
};

}  // namespace platform
