#include "platform/AssetDecoder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/SoundSetupCheck.h"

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

// The sound decoder sizes its tables from header fields, as ints: a forged header asks for
// gigabytes, or for a negative size that malloc takes as a huge one. Its requests go through
// a cap instead, and one over it fails as memory running out, which the decoder reports as a
// file it cannot read. Real files need a few megabytes at most. The memory comes zeroed: on
// such a failure the decoder frees every slot of its comment list, filled or not. On some
// errors in a file's set-up the decoder forgets a buffer; every block is therefore noted
// while a decoder lives, and what is left when it is closed is freed then. The blocks of one
// decoder also share the cap: a few bytes of header per codebook can ask for tables of
// tens of megabytes each.
#include <alloca.h>

#include <unordered_map>
namespace {
constexpr size_t kMaxSoundTable = size_t{64} << 20;
struct SoundBlocks {
    std::unordered_map<void*, size_t> sizes;
    size_t total = 0;
};
thread_local SoundBlocks* soundBlocks = nullptr;
void* assetDecoderSoundMalloc(size_t bytes) {
    if (bytes > kMaxSoundTable || (soundBlocks && soundBlocks->total + bytes > kMaxSoundTable)) return nullptr;
    void* p = std::calloc(1, bytes);
    if (p && soundBlocks) {
        soundBlocks->sizes[p] = bytes;
        soundBlocks->total += bytes;
    }
    return p;
}
void assetDecoderSoundFree(void* p) {
    if (p && soundBlocks) {
        const auto it = soundBlocks->sizes.find(p);
        if (it != soundBlocks->sizes.end()) {
            soundBlocks->total -= it->second;
            soundBlocks->sizes.erase(it);
        }
    }
    std::free(p);
}
// Notes the decoder's allocations on this thread in blocks for as long as it is in scope.
class SoundBlocksInUse {
public:
    explicit SoundBlocksInUse(SoundBlocks* blocks) : previous_(soundBlocks) { soundBlocks = blocks; }
    ~SoundBlocksInUse() { soundBlocks = previous_; }
    SoundBlocksInUse(const SoundBlocksInUse&) = delete;
    SoundBlocksInUse& operator=(const SoundBlocksInUse&) = delete;

private:
    SoundBlocks* previous_;
};
}  // namespace
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define malloc(bytes) assetDecoderSoundMalloc(bytes)
#define free(p) assetDecoderSoundFree(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#ifndef __clang__  // a warning clang does not have
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop
#undef malloc
#undef free

namespace {

// A decoded sample as a 16-bit one, rounded as the decoder's own conversion rounds (by adding
// a magic number whose float spacing is one step of 1/32768), which is exact only near the
// sample range. Damaged streams decode to any float at all: those are clamped here (NaN is
// silence) instead of going through the decoder's conversion, whose integer arithmetic
// overflows on them.
int16_t soundSample(float f) {
    if (!(f > -2.0f && f < 2.0f)) return f > 0 ? int16_t{32767} : f < 0 ? int16_t{-32768} : int16_t{0};
    const float shifted = f + (1.5f * (1 << 8) + 0.5f / (1 << 15));
    int32_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<int16_t>(std::clamp(bits - ((135 << 23) + (1 << 22)), -32768, 32767));
}

uint32_t soundHeaderWord(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// The decoder walks its comment list by the header's count even when the list could not be
// made, so a forged count would crash it: a count of more comments than the file could hold
// (each takes a length word at least) or than the table cap allows is refused here.
bool plausibleSoundComments(const std::vector<uint8_t>& b) {
    static const uint8_t kCommentHeader[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto it = std::search(b.begin(), b.end(), std::begin(kCommentHeader), std::end(kCommentHeader));
    if (it == b.end()) return true;  // without one the decoder refuses the file itself
    const size_t vendorAt = static_cast<size_t>(it - b.begin()) + sizeof kCommentHeader;
    if (b.size() < 4 || vendorAt > b.size() - 4) return true;
    const size_t vendor = soundHeaderWord(b, vendorAt);
    const size_t after = b.size() - vendorAt - 4;      // bytes after the vendor length
    if (after < 4 || vendor > after - 4) return true;  // the decoder finds the end first
    const uint32_t count = soundHeaderWord(b, vendorAt + 4 + vendor);
    return count <= b.size() / 4 && uint64_t{count} * sizeof(char*) <= kMaxSoundTable;
}

// The picture decoder builds a JPEG Huffman table from its segment's 16 code counts without
// checking that they name at most the 256 symbols its arrays hold: a forged table writes past
// them. The segments are walked as the decoder walks them (a marker segment by its length,
// the coded data between them to the next marker, bytes past the end read as 0) and a file
// with such a table is refused before the decoder sees it. The decoder takes any number of
// fill bytes before the start marker too.
bool plausibleJpegTables(const std::vector<uint8_t>& b) {
    size_t start = 1;
    while (start < b.size() && b[start] == 0xFF) ++start;
    if (b.empty() || b[0] != 0xFF || start >= b.size() || b[start] != 0xD8) return true;  // no JPEG
    auto byte = [&b](size_t i) { return i < b.size() ? b[i] : uint8_t{0}; };
    size_t at = start + 1;
    while (at + 1 < b.size()) {
        const uint8_t m = b[at + 1];
        if (b[at] != 0xFF || m == 0xFF) {  // coded data, or a fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        // A stuffed 0xFF of the coded data, and the markers without a length.
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD9)) continue;
        const size_t length = size_t{byte(at)} << 8 | byte(at + 1);
        if (m == 0xC4) {
            // Tables one after another: a class and id byte, 16 counts, the symbols.
            int64_t left = static_cast<int64_t>(length) - 2;
            for (size_t t = at + 2; left > 0;) {
                int n = 0;
                for (size_t i = 0; i < 16; ++i) n += byte(t + 1 + i);
                if (n > 256) return false;
                t += 17 + static_cast<size_t>(n);
                left -= 17 + n;
            }
        }
        at += length;
    }
    return true;
}

// The PNG decoder makes room for a data chunk by what the chunk's length claims before it
// reads the chunk, doubling its buffer up to it: eleven kilobytes claiming 1.7 GB ask for a
// block of gigabytes. A chunk whose data would run past the end of the file can never be
// read whole, and the decoder would fail on it after the allocation; it is refused here
// first. The chunks are walked up to the end chunk, where the decoder stops; what follows
// it is not read. Empty for a file that is no PNG or whose chunks all fit, else the claim.
std::string pngChunkOverrun(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return {};
    constexpr size_t kFrame = 12;  // length, type and check word around the data
    for (size_t at = sizeof kSignature; b.size() - at >= 8;) {
        const uint64_t length = uint64_t{b[at]} << 24 | uint64_t{b[at + 1]} << 16 | uint64_t{b[at + 2]} << 8 | b[at + 3];
        std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
        if (type == "IEND") return {};
        // The type goes into a message: only a name of letters, as real chunks have.
        if (!std::all_of(type.begin(), type.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            type = "unnamed";
        const uint64_t left = b.size() - at - 8;
        if (length > left)
            return "its " + type + " chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                   " bytes, more than the " + std::to_string(left) + " left in the file";
        at += static_cast<size_t>(std::min<uint64_t>(length + kFrame, b.size() - at));
    }
    return {};
}

// The last page header in the file: its position (its granule, the frames decoded up to
// the end of that page, or 0 when no page gives one; pages without a position are passed
// over) and whether the file ends inside that page. A file cut short still holds the
// header of its last page, so its position tells how long the file was meant to be.
struct LastSoundPage {
    int64_t granule = 0;
    bool cut = false;
};

LastSoundPage lastSoundPage(const std::vector<uint8_t>& b) {
    static const uint8_t kCapture[] = {'O', 'g', 'g', 'S', 0};
    constexpr size_t kHeader = 27;  // up to the count of lacing values
    LastSoundPage page;
    bool last = true;
    for (size_t at = b.size() >= 14 ? b.size() - 14 + 1 : 0; at-- > 0;) {
        if (std::memcmp(&b[at], kCapture, sizeof kCapture) != 0) continue;
        if (last) {
            // The header, its lacing values and the body they give must all be there.
            last = false;
            size_t end = at + kHeader;
            if (end <= b.size()) {
                const size_t lacing = b[at + kHeader - 1];
                end += lacing;
                for (size_t i = 0; i < lacing && at + kHeader + i < b.size(); ++i) end += b[at + kHeader + i];
            }
            page.cut = end > b.size();
        }
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | b[at + 6 + static_cast<size_t>(i)];
        if (granule != ~uint64_t{0}) {
            page.granule = granule > uint64_t{INT64_MAX} ? 0 : static_cast<int64_t>(granule);
            return page;
        }
    }
    return page;
}

}  // namespace

namespace platform {

static_assert(AssetDecoder::kMaxImageSide == STBI_MAX_DIMENSIONS);

std::string AssetDecoder::imageRefusal(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
    if (std::string claim = pngChunkOverrun(bytes); !claim.empty()) return claim;
    // Reading the header builds the JPEG tables before the frame's as the decode does: a
    // forged one is left to the decode, which refuses it unread.
    if (!plausibleJpegTables(bytes)) return {};
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp)) return {};
    if (w > kMaxImageSide || h > kMaxImageSide || int64_t{w} * h > kMaxImagePixels)
        return std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
               std::to_string(kMaxImagePixels) + " of " + std::to_string(kMaxImagePixelsSide) + " x " +
               std::to_string(kMaxImagePixelsSide) + " a picture may have";
    return {};
}

std::optional<Pixels> AssetDecoder::decodeImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const auto* data = bytes.data();
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Reading the header already builds the tables that come before the frame's; the PNG
    // decoder grows its buffer for a data chunk by the chunk's claim before reading it.
    if (!plausibleJpegTables(bytes) || !pngChunkOverrun(bytes).empty()) return std::nullopt;
    // Check the size the header claims before any pixel memory is asked for.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || int64_t{w} * h > kMaxImagePixels)
        return std::nullopt;
    unsigned char* rgba = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!rgba) return std::nullopt;
    Pixels pixels(w, h);
    std::memcpy(pixels.rgba().data(), rgba, pixels.rgba().size());
    stbi_image_free(rgba);
    return pixels;
}

struct AssetDecoder::SoundStream::Blocks : SoundBlocks {};

AssetDecoder::SoundStream::SoundStream() : blocks_(std::make_unique<Blocks>()) {}

AssetDecoder::SoundStream::~SoundStream() {
    {
        SoundBlocksInUse use(blocks_.get());
        if (decoder_) stb_vorbis_close(decoder_);
    }
    for (const auto& [p, bytes] : blocks_->sizes) std::free(p);
}

std::unique_ptr<AssetDecoder::SoundStream> AssetDecoder::SoundStream::open(
    std::shared_ptr<const std::vector<uint8_t>> bytes) {
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT_MAX)) return nullptr;
    if (!plausibleSoundComments(*bytes) || !SoundSetupCheck::codebooksUsable(*bytes)) return nullptr;
    std::unique_ptr<SoundStream> stream(new SoundStream());
    SoundBlocksInUse use(stream->blocks_.get());
    int error = 0;
    stream->decoder_ = stb_vorbis_open_memory(bytes->data(), static_cast<int>(bytes->size()), &error, nullptr);
    if (!stream->decoder_) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(stream->decoder_);
    if (info.channels <= 0 || info.channels > 8 || info.sample_rate == 0 || info.sample_rate > 384000) return nullptr;
    stream->channels_ = info.channels;
    stream->sampleRate_ = static_cast<int32_t>(info.sample_rate);
    stream->maxFrames_ =
        std::min(kMaxSoundSamples, static_cast<int64_t>(bytes->size()) * kMaxSoundSamplesPerByte) / info.channels;
    const LastSoundPage last = lastSoundPage(*bytes);
    // A claim past the limits is cut to them: the data falls short of it either way.
    stream->declaredFrames_ = std::min(last.granule, stream->maxFrames_);
    stream->cut_ = last.cut;
    stream->bytes_ = std::move(bytes);
    return stream;
}

int32_t AssetDecoder::SoundStream::read(int16_t* out, int32_t frames) {
    constexpr int32_t kPiece = 1024;
    SoundBlocksInUse use(blocks_.get());
    scratch_.resize(static_cast<size_t>(kPiece) * channels_);
    int32_t done = 0;
    while (done < frames) {
        const int32_t want = std::min(kPiece, frames - done);
        // Frames of interleaved samples; 0 at the end of the stream or on bad data.
        const int got =
            stb_vorbis_get_samples_float_interleaved(decoder_, channels_, scratch_.data(), want * channels_);
        if (got <= 0) break;
        int16_t* to = out + static_cast<size_t>(done) * channels_;
        for (size_t i = 0, n = static_cast<size_t>(got) * channels_; i < n; ++i) to[i] = soundSample(scratch_[i]);
        done += got;
    }
    return done;
}

bool AssetDecoder::SoundStream::rewind() {
    SoundBlocksInUse use(blocks_.get());
    return stb_vorbis_seek_start(decoder_) != 0;
}

std::shared_ptr<const std::vector<int16_t>> AssetDecoder::decodeSamples(
    const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
    std::unique_ptr<SoundStream> stream = SoundStream::open(bytes);
    if (!stream) return nullptr;
    auto samples = std::make_shared<std::vector<int16_t>>();
    const size_t channels = static_cast<size_t>(stream->channels());
    int16_t buffer[4096];
    const auto piece = static_cast<int32_t>(std::size(buffer) / channels);
    for (;;) {
        const int32_t frames = stream->read(buffer, piece);
        if (frames <= 0) break;
        if (static_cast<int64_t>(samples->size() / channels) + frames > stream->maxFrames()) return nullptr;
        samples->insert(samples->end(), buffer, buffer + static_cast<size_t>(frames) * channels);
    }
    return samples;
}

rt::Ref<Sound> AssetDecoder::decodeSound(const std::vector<uint8_t>& bytes) {
    auto shared = std::make_shared<const std::vector<uint8_t>>(bytes);
    std::unique_ptr<SoundStream> stream = SoundStream::open(shared);
    if (!stream) return nullptr;
    const int32_t channels = stream->channels(), rate = stream->sampleRate();
    stream.reset();
    std::shared_ptr<const std::vector<int16_t>> samples = decodeSamples(shared);
    if (!samples) return nullptr;
    return rt::make<Sound>(std::vector<int16_t>(*samples), channels, rate);
}

rt::Ref<Sound> AssetDecoder::readSound(std::vector<uint8_t>&& bytes) {
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    std::unique_ptr<SoundStream> stream = SoundStream::open(shared);
    if (!stream) return nullptr;
    return rt::make<Sound>(std::move(shared), stream->channels(), stream->sampleRate(), stream->declaredFrames());
}

}  // namespace platform
