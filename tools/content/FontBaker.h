#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FontFace.h"
#include "OutputFolder.h"

namespace content {

// Bakes a face into a bitmap font: one square page of glyph images and its XML
// description (page, line metrics, glyph rectangles and offsets, kerning pairs). The page
// is rasterised at twice the size text is drawn at and the description says so with
// internalScale 0.5, so text stays sharp on large screens and smooth (mip-mapped) when
// small.
class FontBaker {
public:
    // Raster size in pixels, padding around each glyph on the page, page side.
    static constexpr float PIXELS = 48;
    static constexpr int PADDING = 2;
    static constexpr int PAGE = 1024;

    // The code points with an image: printable ASCII, Latin-1, Latin Extended-A, the
    // curly quotes, dashes, ellipsis and euro sign. The space (32) and the no-break space
    // (160) are added apart.
    static std::vector<uint32_t> glyphCodes();

    // Writes `name`.fnt and its page `name`_0.png into `folder` (a path below the output
    // root, e.g. "fonts"). Throws std::runtime_error when the glyphs do not fit the page.
    static void bake(const FontFace& face, const std::string& faceName, OutputFolder& out, const std::string& folder,
                     const std::string& name);
};

}  // namespace content
