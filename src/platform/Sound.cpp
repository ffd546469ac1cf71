/*
 * Holds a sound either as compressed bytes or as 16-bit samples and moves it from the first form
 * to the second on request. Decoding runs through Assets with callbacks, or directly within the
 * call; whichever finishes first supplies the samples, and the compressed bytes are then let go.
 */
#include "platform/Sound.h"

#include <utility>

#include "platform/AssetDecoder.h"
#include "platform/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace platform {

// Samples are interleaved, so 88200 of them in 2 channels make 44100 frames. The frame count reads
// samples_, which therefore has to be declared before frames_.
Sound::Sound(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate)
    : samples_(std::make_shared<const std::vector<int16_t>>(std::move(samples))),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(channels > 0 ? static_cast<int64_t>(samples_->size()) / channels : 0) {}

Sound::Sound(std::shared_ptr<const std::vector<uint8_t>> compressed, int32_t channels, int32_t sampleRate,
             int64_t frames)
    : compressed_(std::move(compressed)), channels_(channels), sampleRate_(sampleRate), frames_(frames) {}

// The shared empty vector gives callers a valid reference before decoding.
const std::vector<int16_t>& Sound::samples() const {
    static const std::vector<int16_t> none;
    return samples_ ? *samples_ : none;
}

double Sound::get_length() const {
    if (channels_ <= 0 || sampleRate_ <= 0) return 0;
    return static_cast<double>(frames_) / sampleRate_;
}

// The samples may already be there if uncompressNow ran while this decode was pending; they are
// then kept. A null result becomes an empty vector, so a failed decode counts as finished, with
// length 0.
void Sound::decoded(std::shared_ptr<const std::vector<int16_t>> samples) {
    decoding_ = false;
    if (!samples_) {
        samples_ = samples ? std::move(samples) : std::make_shared<const std::vector<int16_t>>();
        frames_ = channels_ > 0 ? static_cast<int64_t>(samples_->size()) / channels_ : 0;
        compressed_.reset();
    }
    std::vector<std::function<void()>> ready;
    // Swapped out first, so a callback that calls back into this sound cannot change the vector
    // being looped over.
    ready.swap(waiting_);
    for (const auto& done : ready) done();
}

void Sound::uncompress(const std::function<void()>& done) {
    if (samples_) {
        if (done) done();
        return;
    }
    // Queued before the decoding check, so callers arriving during a decode share its result.
    if (done) waiting_.push_back(done);
    if (decoding_) return;
    decoding_ = true;
    // This reference keeps the sound alive until the callback has run.
    rt::Ref<Sound> self(this);
    Assets::decodeSoundData(compressed_, [self](std::shared_ptr<const std::vector<int16_t>> samples) {
        self->decoded(std::move(samples));
    });
}

// Does not run waiting callbacks; those still wait for the pending decode to report.
void Sound::uncompressNow() {
    if (samples_) return;
    std::shared_ptr<const std::vector<int16_t>> samples = AssetDecoder::decodeSamples(compressed_);
    samples_ = samples ? std::move(samples) : std::make_shared<const std::vector<int16_t>>();
    frames_ = channels_ > 0 ? static_cast<int64_t>(samples_->size()) / channels_ : 0;
    compressed_.reset();
}

// A null callback still starts the decode.
void Sound::uncompressBy(const rt::Dynamic& done) {
    if (done.isNull()) {
        uncompress(nullptr);
        return;
    }
    uncompress([done] { rt::call(done, {}); });
}

void Sound::reflect(rt::ClassBuilder<Sound>& c) {
    c.name("platform.Sound")
        .noCtor()
        .property("channels", &Sound::get_channels)
        .property("sampleRate", &Sound::get_sampleRate)
        .property("length", &Sound::get_length)
        .property("uncompressedData", &Sound::get_uncompressedData)
        .method("uncompress", &Sound::uncompressBy);
}

}  // namespace platform
