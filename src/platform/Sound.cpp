#include "platform/Sound.h"

#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace platform {

Sound::Sound(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate)
    : samples_(std::make_shared<const std::vector<int16_t>>(std::move(samples))),
      channels_(channels),
      sampleRate_(sampleRate) {}

double Sound::get_length() const {
    if (channels_ <= 0 || sampleRate_ <= 0) return 0;
    return static_cast<double>(samples_->size()) / channels_ / sampleRate_;
}

void Sound::uncompress(const std::function<void()>& done) {
    if (done) done();
}

void Sound::uncompressBy(const rt::Dynamic& done) {
    if (!done.isNull()) rt::call(done, {});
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
