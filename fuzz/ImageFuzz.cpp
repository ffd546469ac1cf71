// Image files through the asset decoder: any bytes give nothing or a picture within the
// side limit whose pixel buffer matches its size; a small picture written as PNG decodes
// back to the same pixels.

#include <fstream>
#include <iterator>

#include "FuzzTarget.h"
#include "platform/AssetDecoder.h"
#include "platform/PngFile.h"

QUONDA_FUZZ_TARGET(image) {
    using platform::AssetDecoder;
    const std::optional<platform::Pixels> pixels = AssetDecoder::decodeImage(std::vector<uint8_t>(data, data + size));
    if (!pixels) return;
    const int w = pixels->width();
    const int h = pixels->height();
    if (w <= 0 || h <= 0 || w > AssetDecoder::kMaxImageSide || h > AssetDecoder::kMaxImageSide)
        quonda::fuzz::invariantBroken("image", "picture size outside the limits");
    if (pixels->rgba().size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        quonda::fuzz::invariantBroken("image", "pixel buffer does not match the size");
    if (static_cast<int64_t>(w) * h > 4096) return;
    static const std::string path = (quonda::fuzz::scratchFolder("image") / "again.png").string();
    platform::PngFile::write(path, *pixels);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<platform::Pixels> again = AssetDecoder::decodeImage(png);
    if (!again || again->width() != w || again->height() != h || again->rgba() != pixels->rgba())
        quonda::fuzz::invariantBroken("image", "pixels changed through a PNG write");
}
