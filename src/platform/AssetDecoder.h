#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Pixels.h"
#include "platform/Sound.h"

struct stb_vorbis;

namespace platform {

// Turns file bytes into pixels or samples. Pure functions, safe on any thread; bytes from
// data and mods are hostile, so anything malformed or oversized answers "nothing".
class AssetDecoder {
public:
    AssetDecoder() = delete;

    // Largest side accepted; a bigger picture would not fit a texture anyway.
    static constexpr int kMaxImageSide = 16384;
    // Most pixels of a picture: 4096 x 4096 (64 MB as RGBA). The largest texture the renderer
    // makes is a screen-sized target, and a 4K screen (3840 x 2160) stays below it; a few
    // hundred bytes of PNG could otherwise ask for gigabytes.
    static constexpr int kMaxImagePixelsSide = 4096;
    static constexpr int64_t kMaxImagePixels = int64_t{kMaxImagePixelsSide} * kMaxImagePixelsSide;
    // Longest sound accepted, in samples over all channels (about 50 minutes of stereo
    // at 48 kHz): a small, highly compressed file must not exhaust memory.
    static constexpr int64_t kMaxSoundSamples = int64_t{300} * 1000 * 1000;
    // Most samples a file may decode to per byte it holds. Encoded sound takes a few bits
    // per sample even in silence, while a forged file of tiny packets would decode to
    // tens of thousands of samples per byte: its work must stay in proportion to its size.
    static constexpr int64_t kMaxSoundSamplesPerByte = 2048;

    // Ogg Vorbis decoded a piece at a time, from compressed data it shares: music decoded
    // while it plays. One thread at a time uses a stream.
    class SoundStream {
    public:
        // Null when the bytes are not a sound it can read.
        static std::unique_ptr<SoundStream> open(std::shared_ptr<const std::vector<uint8_t>> bytes);
        ~SoundStream();
        SoundStream(const SoundStream&) = delete;
        SoundStream& operator=(const SoundStream&) = delete;

        int32_t channels() const { return channels_; }
        int32_t sampleRate() const { return sampleRate_; }
        // Frames the file says it holds (the position of its last page, at most maxFrames);
        // 0 when it does not say. Damaged data decodes to fewer.
        int64_t declaredFrames() const { return declaredFrames_; }
        // Whether the file ends inside its last page (it was cut short).
        bool cut() const { return cut_; }
        // Most frames one pass over the data may give (the limits above).
        int64_t maxFrames() const { return maxFrames_; }
        // Decodes up to frames frames of interleaved 16-bit samples into out; 0 at the end
        // of the data or where it cannot be read any further.
        int32_t read(int16_t* out, int32_t frames);
        // Back to the first frame; false when the data cannot be read from there again.
        bool rewind();

    private:
        struct Blocks;
        SoundStream();

        std::shared_ptr<const std::vector<uint8_t>> bytes_;
        std::unique_ptr<Blocks> blocks_;
        stb_vorbis* decoder_ = nullptr;
        std::vector<float> scratch_;
        int32_t channels_ = 0;
        int32_t sampleRate_ = 0;
        int64_t declaredFrames_ = 0;
        int64_t maxFrames_ = 0;
        bool cut_ = false;
    };

    // PNG or JPEG to RGBA pixels.
    static std::optional<Pixels> decodeImage(const std::vector<uint8_t>& bytes);
    // Why a picture is refused before it is decoded: a header claiming more pixels than
    // the cap ("8192 x 8192 pixels, more than ..."), or a PNG chunk claiming more bytes than
    // the file holds (the decoder would ask for that much memory first). Empty when neither:
    // nothing is decoded to tell.
    static std::string imageRefusal(const std::vector<uint8_t>& bytes);
    // Ogg Vorbis to 16-bit samples; null when the bytes are not a sound it can read.
    static rt::Ref<Sound> decodeSound(const std::vector<uint8_t>& bytes);
    // The same, kept compressed (the file is checked to open, and its length read); null
    // when the bytes are not a sound it can read.
    static rt::Ref<Sound> readSound(std::vector<uint8_t>&& bytes);
    // The samples of compressed data that readSound accepted; null when they are too many.
    static std::shared_ptr<const std::vector<int16_t>> decodeSamples(
        const std::shared_ptr<const std::vector<uint8_t>>& bytes);
};

}  // namespace platform
