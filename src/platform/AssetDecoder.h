#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Pixels.h"
#include "platform/Sound.h"

namespace platform {

// Turns file bytes into pixels or samples. Pure functions, safe on any thread; bytes from
// data and mods are hostile, so anything malformed or oversized answers "nothing".
class AssetDecoder {
public:
    AssetDecoder() = delete;

    // Largest side accepted; a bigger picture would not fit a texture anyway.
    static constexpr int kMaxImageSide = 16384;
    // Longest sound accepted, in samples over all channels (about 50 minutes of stereo
    // at 48 kHz): a small, highly compressed file must not exhaust memory.
    static constexpr int64_t kMaxSoundSamples = int64_t{300} * 1000 * 1000;
    // Most samples a file may decode to per byte it holds. Encoded sound takes a few bits
    // per sample even in silence, while a forged file of tiny packets would decode to
    // tens of thousands of samples per byte: its work must stay in proportion to its size.
    static constexpr int64_t kMaxSoundSamplesPerByte = 2048;

    // PNG or JPEG to RGBA pixels.
    static std::optional<Pixels> decodeImage(const std::vector<uint8_t>& bytes);
    // Ogg Vorbis to 16-bit samples; null when the bytes are not a sound it can read.
    static rt::Ref<Sound> decodeSound(const std::vector<uint8_t>& bytes);
};

}  // namespace platform
