#include "platform/Assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/AssetDecoder.h"
#include "platform/MainThread.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"

// A JPEG writer for the fixtures; private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {
namespace {

using testsupport::AssetFolder;
using testsupport::pumpLoads;

// What one load ended with.
struct Outcome {
    int calls = 0;
    rt::Dynamic asset;
    rt::Dynamic error;
};

template <class T>
std::function<void(rt::Ref<T>)> doneInto(Outcome& o) {
    return [&o](rt::Ref<T> a) {
        ++o.calls;
        o.asset = rt::Dynamic(a);
    };
}

Assets::Failed failedInto(Outcome& o) {
    return [&o](const rt::Dynamic& e) {
        ++o.calls;
        o.error = e;
    };
}

std::string jpegBytes(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 200);
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 3, rgb.data(), 90);
    return out;
}

TEST(AssetPathsTest, OnlyPathsInsideTheRootsResolve) {
    AssetFolder folder("paths");
    folder.write("data/ok.txt", "ok");
    std::filesystem::create_directory_symlink(folder.base(), folder.base() / "data" / "up");
    std::filesystem::create_symlink(folder.base() / "secret.txt", folder.base() / "mods" / "link.txt");
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"data/ok.txt", true},
        {"mods/m/x.png", true},
        {"data/sub/../ok.txt", true},
        {"./data/ok.txt", true},
        {"", false},
        {"secret.txt", false},
        {"/etc/passwd", false},
        {"../secret.txt", false},
        {"data/../secret.txt", false},
        {"data/../../etc/passwd", false},
        {"datafile", false},
        {"data/up/secret.txt", false},  // a link in the folder leading out of it
        {"mods/link.txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Assets::resolve(c.path).has_value(), c.accepted) << c.path;
}

TEST(AssetLoaderTest, ContinuationsRunOnlyWhenTheMainThreadPumps) {
    AssetFolder folder("pump");
    folder.write("data/a.bin", std::string("\x00\x01\xff", 3));
    Outcome blob, missing, refused;
    const int64_t readBefore = Assets::filesRead();
    Assets::loadBlobFromPath("data/a.bin", doneInto<internal::BytesBlob>(blob), failedInto(blob));
    Assets::loadBlobFromPath("data/none.bin", doneInto<internal::BytesBlob>(missing), failedInto(missing));
    Assets::loadBlobFromPath("../secret.txt", doneInto<internal::BytesBlob>(refused), failedInto(refused));
    EXPECT_EQ(blob.calls + missing.calls + refused.calls, 0);
    ASSERT_TRUE(pumpLoads());

    EXPECT_EQ(blob.calls, 1);
    auto* b = blob.asset.as<internal::BytesBlob>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bytes(), (std::vector<uint8_t>{0, 1, 255}));
    EXPECT_EQ(b->toString().view(), std::string_view("\x00\x01\xff", 3));
    // A missing file and a refused path both fail, and exactly once.
    EXPECT_EQ(missing.calls, 1);
    EXPECT_TRUE(missing.asset.isNull());
    EXPECT_FALSE(missing.error.isNull());
    EXPECT_EQ(refused.calls, 1);
    EXPECT_FALSE(refused.error.isNull());
    // The refused path was never handed to a loader thread.
    EXPECT_EQ(Assets::filesRead() - readBefore, 2);
}

TEST(AssetLoaderTest, ImagesDecodeToPixelsKeptOnTheCpu) {
    AssetFolder folder("images");
    folder.writePng("data/red.png", 3, 2, 0xffff0000);
    folder.write("data/photo.jpg", jpegBytes(8, 4));
    folder.write("data/broken.png", "\x89PNG\r\n\x1a\nnot really");
    Outcome png, jpg, broken;
    Assets::loadImageFromPath("data/red.png", true, doneInto<Image>(png), failedInto(png));
    Assets::loadImageFromPath("data/photo.jpg", false, doneInto<Image>(jpg), failedInto(jpg));
    Assets::loadImageFromPath("data/broken.png", false, doneInto<Image>(broken), failedInto(broken));
    ASSERT_TRUE(pumpLoads());

    auto* red = png.asset.as<Image>();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->get_realWidth(), 3);
    EXPECT_EQ(red->get_realHeight(), 2);
    EXPECT_TRUE(red->isReadable());
    const std::span<uint8_t> texels = red->lock();
    ASSERT_EQ(texels.size(), 3u * 2 * 4);
    EXPECT_EQ(texels[0], 255);  // red, green, blue, alpha
    EXPECT_EQ(texels[1], 0);
    EXPECT_EQ(texels[3], 255);

    auto* photo = jpg.asset.as<Image>();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->get_realWidth(), 8);
    EXPECT_FALSE(photo->isReadable());

    EXPECT_TRUE(broken.asset.isNull());
    EXPECT_EQ(broken.calls, 1);
}

// The start of a PNG claiming width x height pixels, with no pixel data.
std::string pngHeader(uint32_t width, uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    out += std::string("\x00\x00\x00\x0dIHDR", 8);
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    out += std::string("\x08\x06\x00\x00\x00", 5);
    out += std::string("\x00\x00\x00\x00", 4);
    return out;
}

// A few hundred bytes may claim gigabytes of pixels: such a picture is refused from its
// header, with a warning naming it; one within the cap only fails as the broken file it is.
TEST(AssetLoaderTest, APictureWithMorePixelsThanTheCapIsRefusedNamingIt) {
    AssetFolder folder("big-images");
    folder.write("data/bomb.png", pngHeader(16384, 16384));
    folder.write("data/wide.png", pngHeader(AssetDecoder::kMaxImagePixelsSide + 1, AssetDecoder::kMaxImagePixelsSide));
    folder.write("data/edge.png", pngHeader(AssetDecoder::kMaxImagePixelsSide, AssetDecoder::kMaxImagePixelsSide));
    Outcome bomb, wide, edge;
    testing::internal::CaptureStdout();
    Assets::loadImageFromPath("data/bomb.png", false, doneInto<Image>(bomb), failedInto(bomb));
    Assets::loadImageFromPath("data/wide.png", false, doneInto<Image>(wide), failedInto(wide));
    Assets::loadImageFromPath("data/edge.png", false, doneInto<Image>(edge), failedInto(edge));
    ASSERT_TRUE(pumpLoads());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: image data/bomb.png refused: 16384 x 16384 pixels, more than the 16777216 of "
                       "4096 x 4096"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("WARNING: image data/wide.png refused: 4097 x 4096 pixels"), std::string::npos) << out;
    EXPECT_EQ(out.find("edge.png"), std::string::npos) << out;
    for (const Outcome* o : {&bomb, &wide, &edge}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->asset.isNull());
    }
    EXPECT_NE(rt::toText(bomb.error).str().find("data/bomb.png"), std::string::npos);
    EXPECT_NE(rt::toText(edge.error).str().find("Could not decode"), std::string::npos);
}

// One PNG chunk: its length, type, data and a check word (which the decoder does not read).
std::string pngChunk(const std::string& type, const std::string& data, uint32_t claimed) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((claimed >> shift) & 0xFF);
    return out + type + data + std::string(4, '\0');
}

std::string pngBytes(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 90);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// The PNG decoder grows its data buffer to what a chunk claims before it reads the chunk:
// eleven kilobytes whose second data chunk claimed 1,781,026,846 bytes asked for 2.87 GB.
// Such a file is refused before decoding, with a warning naming it and the claim; a real
// PNG, and one with bytes after its end chunk, still decode.
TEST(AssetLoaderTest, APngChunkClaimingMoreThanTheFileHoldsIsRefusedNamingIt) {
    const std::string ihdr = pngHeader(64, 64);
    const std::string forged = ihdr + pngChunk("IDAT", "\x78\x9c", 2) + pngChunk("IDAT", "abcd", 1781026846u);
    const std::string unnamed = ihdr + pngChunk(std::string("\x01\n\x1b[", 4), "ab", 0x7FFFFFFFu);
    for (const std::string& bytes : {forged, unnamed}) {
        const std::vector<uint8_t> v(bytes.begin(), bytes.end());
        EXPECT_FALSE(AssetDecoder::decodeImage(v).has_value());
        EXPECT_FALSE(AssetDecoder::imageRefusal(v).empty());
    }
    const std::string real = pngBytes(3, 2);
    for (const std::string& bytes : {real, real + "\x7f\xff\xff\xff" + "IDAT" + "trailing"}) {
        const std::vector<uint8_t> v(bytes.begin(), bytes.end());
        EXPECT_EQ(AssetDecoder::imageRefusal(v), "");
        const auto decoded = AssetDecoder::decodeImage(v);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width(), 3);
    }

    AssetFolder folder("chunk-claims");
    folder.write("data/claims.png", forged);
    folder.write("data/unnamed.png", unnamed);
    Outcome claims, noName;
    testing::internal::CaptureStdout();
    Assets::loadImageFromPath("data/claims.png", false, doneInto<Image>(claims), failedInto(claims));
    Assets::loadImageFromPath("data/unnamed.png", false, doneInto<Image>(noName), failedInto(noName));
    ASSERT_TRUE(pumpLoads());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: image data/claims.png refused: its IDAT chunk at byte 47 claims 1781026846 bytes, "
                       "more than the 8 left in the file\n"),
              std::string::npos)
        << out;
    // The type of a chunk is not a name of letters: it is not quoted into the line.
    EXPECT_NE(out.find("WARNING: image data/unnamed.png refused: its unnamed chunk at byte 33 claims 2147483647"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    for (const Outcome* o : {&claims, &noName}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->asset.isNull());
    }
}

// A JPEG's Huffman table names at most 256 symbols; a forged one naming more would be
// built past the decoder's arrays. Refused wherever it stands, while a real JPEG, whose
// tables come after other segments, still decodes.
TEST(AssetDecoderTest, AJpegTableOfMoreThan256SymbolsIsRefused) {
    const auto table = [](int total) {
        std::string t = "\x10";  // an AC table, id 0
        for (int i = 0; i < 16; ++i) t += static_cast<char>(i < total / 255 ? 255 : i == total / 255 ? total % 255 : 0);
        return t;
    };
    const auto segment = [](const std::string& body) {
        const size_t n = body.size() + 2;
        return std::string("\xFF\xC4") + static_cast<char>(n >> 8) + static_cast<char>(n & 0xFF) + body;
    };
    const std::string soi = "\xFF\xD8";
    const std::string comment("\xFF\xFE\x00\x05\xFF\xC4\x00", 7);  // a comment holding marker bytes
    const std::string forged[] = {
        soi + segment(table(257)),                              // its counts name 257 symbols
        soi + segment(table(4080)),                             // all 16 counts at 255
        soi + comment + "\xFF\xFF" + segment(table(300)),     // after a segment and fill bytes
        soi + segment(table(257)).substr(0, 12),                // cut short: the counts past the end read as 0
        soi + segment(table(2) + "ab" + table(257)),            // the second table of one segment
        std::string("\xFF\xD8\xFF\xC4\xFA\x72\x00\x00\x60\x6D\x20\x00\x00\x90\x74", 15),  // found by fuzzing
    };
    // The loader asks for the refusal's reason first, from the same header.
    std::vector<std::string> files(std::begin(forged), std::end(forged));
    files.push_back(std::string(18, '\xFF') + "\xD8" + segment(table(300)));  // fill bytes first, found by fuzzing
    for (const std::string& bytes : files) {
        const std::vector<uint8_t> file(bytes.begin(), bytes.end());
        EXPECT_EQ(AssetDecoder::imageRefusal(file), "");
        EXPECT_FALSE(AssetDecoder::decodeImage(file).has_value());
    }
    const std::string photo = jpegBytes(8, 4);
    const auto decoded = AssetDecoder::decodeImage(std::vector<uint8_t>(photo.begin(), photo.end()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), 8);
}

TEST(AssetDecoderTest, RejectsWhatItCannotOrMustNotDecode) {
    // A PNG header claiming 100000 x 1 pixels: refused before any pixel memory.
    const std::string huge = pngHeader(100000, 1);
    const std::vector<std::string> images = {"", "GIF89a", huge};
    for (const std::string& bytes : images)
        EXPECT_FALSE(AssetDecoder::decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end())).has_value());
    const std::vector<std::string> sounds = {"", "OggS", "OggS" + std::string(200, '\0')};
    for (const std::string& bytes : sounds)
        EXPECT_FALSE(AssetDecoder::decodeSound(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

TEST(AssetLoaderTest, AVorbisFileLoadsCompressedAndDecodesOnALoaderThreadToInterleavedSamples) {
    AssetFolder folder("vorbis");
    std::ifstream in(std::string(PLATFORM_FIXTURES_DIR) + "/tone.ogg", std::ios::binary);
    folder.write("data/tone.ogg", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    Outcome sound;
    Assets::loadSoundFromPath("data/tone.ogg", doneInto<Sound>(sound), failedInto(sound));
    ASSERT_TRUE(pumpLoads());
    rt::Ref<Sound> tone = sound.asset.asRef<Sound>();
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->get_channels(), 2);
    EXPECT_EQ(tone->get_sampleRate(), 22050);
    EXPECT_NEAR(tone->get_length(), 0.5, 0.01);
    EXPECT_FALSE(tone->get_uncompressedData());
    EXPECT_TRUE(tone->samples().empty());

    // Two requests while it decodes share the one decode; neither is answered inside its call.
    int done = 0;
    tone->uncompress([&] { ++done; });
    tone->uncompress([&] { ++done; });
    EXPECT_EQ(done, 0);
    EXPECT_GE(Assets::inFlight(), 1);
    ASSERT_TRUE(pumpLoads());
    EXPECT_EQ(done, 2);
    ASSERT_TRUE(tone->get_uncompressedData());
    EXPECT_FALSE(tone->compressed());
    EXPECT_EQ(tone->samples().size(), 11025u * 2);
    EXPECT_NEAR(tone->get_length(), 0.5, 0.01);
    // A 440 Hz tone at half volume: loud somewhere, never clipped, both channels alike.
    int16_t peak = 0;
    for (size_t i = 0; i + 1 < tone->samples().size(); i += 2) {
        peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(tone->samples()[i])));
        EXPECT_NEAR(tone->samples()[i], tone->samples()[i + 1], 64);
    }
    EXPECT_GT(peak, 12000);
    EXPECT_LT(peak, 20000);
    // Decoded, it answers at once.
    tone->uncompress([&] { ++done; });
    EXPECT_EQ(done, 3);
}

TEST(AssetLoaderTest, ASoundThatIsNoVorbisStreamFails) {
    AssetFolder folder("sounds");
    folder.write("data/noise.ogg", std::string(64, 'x'));
    Outcome sound;
    Assets::loadSoundFromPath("data/noise.ogg", doneInto<Sound>(sound), failedInto(sound));
    ASSERT_TRUE(pumpLoads());
    EXPECT_EQ(sound.calls, 1);
    EXPECT_TRUE(sound.asset.isNull());
    EXPECT_FALSE(sound.error.isNull());
}

// A file larger than a loaded file may hold (sparse: nothing is written) is refused unread,
// with a line naming it, whichever kind of asset it was to be; one at the bound is read.
// Before the bound, a 3 GB model was read whole until memory ran out.
TEST(AssetLoaderTest, AFileLargerThanALoadedFileMayHoldIsRefusedUnreadNamingIt) {
    AssetFolder folder("huge");
    for (const char* name : {"data/huge.model", "data/huge.png", "data/huge.ogg", "data/edge.bin"}) {
        folder.write(name, "");
        std::filesystem::resize_file(folder.base() / name,
                                     Assets::kMaxFileBytes + (std::string(name) == "data/edge.bin" ? 0 : 1));
    }
    Outcome blob, image, sound, edge;
    testing::internal::CaptureStdout();
    const int64_t readBefore = Assets::filesRead();
    Assets::loadBlobFromPath("data/huge.model", doneInto<internal::BytesBlob>(blob), failedInto(blob));
    Assets::loadImageFromPath("data/huge.png", false, doneInto<Image>(image), failedInto(image));
    Assets::loadSoundFromPath("data/huge.ogg", doneInto<Sound>(sound), failedInto(sound));
    Assets::loadBlobFromPath("data/edge.bin", doneInto<internal::BytesBlob>(edge), failedInto(edge));
    ASSERT_TRUE(pumpLoads());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Assets::filesRead() - readBefore, 4);
    for (const char* name : {"data/huge.model", "data/huge.png", "data/huge.ogg"})
        EXPECT_NE(out.find(std::string("WARNING: ") + name + " is not read: it holds 268435457 bytes, more than the "
                                                               "268435456 a loaded file may hold\n"),
                  std::string::npos)
            << out;
    for (const Outcome* o : {&blob, &image, &sound}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->asset.isNull());
        EXPECT_NE(rt::toText(o->error).str().find("is not read"), std::string::npos);
    }
    EXPECT_EQ(edge.calls, 1);
    auto* b = edge.asset.as<internal::BytesBlob>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bytes().size(), Assets::kMaxFileBytes);
}

}  // namespace
}  // namespace platform
