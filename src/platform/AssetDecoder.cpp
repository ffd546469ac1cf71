#include "platform/AssetDecoder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// The decoders' only instances in the program, private to this file. Only the formats the
// game ships are compiled in, which also keeps the attack surface small.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace platform {

static_assert(AssetDecoder::kMaxImageSide == STBI_MAX_DIMENSIONS);

std::optional<Pixels> AssetDecoder::decodeImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const auto* data = bytes.data();
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Check the size the header claims before any pixel memory is asked for.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
    unsigned char* rgba = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!rgba) return std::nullopt;
    Pixels pixels(w, h);
    std::memcpy(pixels.rgba().data(), rgba, pixels.rgba().size());
    stbi_image_free(rgba);
    return pixels;
}

rt::Ref<Sound> AssetDecoder::decodeSound(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    if (channels <= 0 || channels > 8 || info.sample_rate == 0 || info.sample_rate > 384000) {
        stb_vorbis_close(v);
        return nullptr;
    }
    std::vector<int16_t> samples;
    short buffer[4096];
    bool tooLong = false;
    for (;;) {
        // Frames of interleaved samples; 0 at the end of the stream or on bad data.
        const int frames = stb_vorbis_get_samples_short_interleaved(v, channels, buffer, 4096);
        if (frames <= 0) break;
        if (static_cast<int64_t>(samples.size()) + int64_t{frames} * channels > kMaxSoundSamples) {
            tooLong = true;
            break;
        }
        samples.insert(samples.end(), buffer, buffer + static_cast<size_t>(frames) * channels);
    }
    const int32_t rate = static_cast<int32_t>(info.sample_rate);
    stb_vorbis_close(v);
    if (tooLong) return nullptr;
    return rt::make<Sound>(std::move(samples), channels, rate);
}

}  // namespace platform
