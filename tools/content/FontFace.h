#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"

namespace content {

// One glyph rasterised at a pixel size: an 8-bit coverage image and where it sits.
struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen position to the image's left edge, pixels
    int top = 0;   // from the baseline to the image's top edge, pixels (negative above it)
    std::vector<uint8_t> coverage;
};

// A TrueType face read from a file, rasterised by the bundled single-file rasteriser: the
// font page, the key captions and the logo all draw their letters through it.
class FontFace {
public:
    // Reads the face; throws std::runtime_error when the file is missing or not a font.
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Whether the face has a glyph of its own for the code point.
    bool has(uint32_t code) const;
    // Scale from font units to pixels for a font of `px` pixels from ascent to descent.
    float scaleFor(float px) const;
    // Vertical metrics in font units: ascent (positive), descent (negative), line gap.
    int ascent() const;
    int descent() const;
    int lineGap() const;
    // The pen advance of the code point, in font units.
    int advance(uint32_t code) const;
    // The kerning of the pair, in font units (0 for none).
    int kerning(uint32_t first, uint32_t second) const;
    GlyphImage rasterise(uint32_t code, float px) const;

    // Width in pixels of a line of text (UTF-32) at `px`, kerning included.
    float measure(const std::u32string& text, float px) const;
    // Draws a line of text with its pen starting at (x, baseline), in colour c.
    void draw(Canvas& canvas, const std::u32string& text, float px, float x, float baseline, const Rgba& c) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
};

}  // namespace content
