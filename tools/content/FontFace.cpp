/*
 * Wraps stb_truetype so that the rest of the code sees only code points, font units and pixels.
 * The constructor loads the whole file, and every later query reads from that memory. Metrics come
 * back unscaled, and callers multiply them by scaleFor; rasterise, measure and draw do so
 * themselves. Text drawing rasterises each letter afresh, with no cache.
 */
#include "FontFace.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The rasteriser's only instance in the program, private to this file.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace content {

struct FontFace::Face {
    // The font info keeps a pointer into these bytes, so they must stay unchanged and live as long
    // as it does.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

FontFace::FontFace(const std::string& path) : face_(std::make_unique<Face>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read font " + path);
    face_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(face_->bytes.data(), 0);
    if (face_->bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&face_->info, face_->bytes.data(), offset))
        throw std::runtime_error("not a TrueType font: " + path);
}

// Defined here because the unique_ptr needs the complete Face type to delete it.
FontFace::~FontFace() = default;

bool FontFace::has(uint32_t code) const {
    // Glyph index 0 is the font's missing-glyph entry.
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(code)) != 0;
}

float FontFace::scaleFor(float px) const {
    // An ascent of 1900 and a descent of -500 at 48 px give 48 / 2400 = 0.02.
    return stbtt_ScaleForPixelHeight(&face_->info, px);
}

int FontFace::ascent() const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face_->info, &a, &d, &g);
    return a;
}

int FontFace::descent() const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face_->info, &a, &d, &g);
    return d;
}

int FontFace::lineGap() const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face_->info, &a, &d, &g);
    return g;
}

int FontFace::advance(uint32_t code) const {
    int adv = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(code), &adv, &bearing);
    return adv;
}

int FontFace::kerning(uint32_t first, uint32_t second) const {
    return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(first), static_cast<int>(second));
}

GlyphImage FontFace::rasterise(uint32_t code, float px) const {
    GlyphImage g;
    const float scale = scaleFor(px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen on the baseline with y pointing down, so y0 is negative for
    // ink above the baseline.
    stbtt_GetCodepointBitmapBox(&face_->info, static_cast<int>(code), scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = y0;
    // Glyphs without ink, such as the space, return an empty image; their advance still moves the
    // pen.
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
    stbtt_MakeCodepointBitmap(&face_->info, g.coverage.data(), g.width, g.height, g.width, scale, scale,
                              static_cast<int>(code));
    return g;
}

float FontFace::measure(const std::u32string& text, float px) const {
    const float scale = scaleFor(px);
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        w += advance(text[i]) * scale;
        // Kerning applies between neighbours only, so the first letter has none; draw adds up the
        // same terms, which keeps centred or fitted text consistent with this width.
        if (i > 0) w += kerning(text[i - 1], text[i]) * scale;
    }
    return w;
}

void FontFace::draw(Canvas& canvas, const std::u32string& text, float px, float x, float baseline,
                    const Rgba& c) const {
    const float scale = scaleFor(px);
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) pen += kerning(text[i - 1], text[i]) * scale;
        const GlyphImage g = rasterise(text[i], px);
        // Only the glyph's position is rounded. The pen keeps its fraction, so rounding errors do
        // not add up along the line: advances of 10.4 place letters at 0, 10, 21 and 31.
        const int ox = static_cast<int>(std::lround(pen)) + g.left;
        const int oy = static_cast<int>(std::lround(baseline)) + g.top;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                canvas.blend(ox + gx, oy + gy, c, g.coverage[static_cast<size_t>(gy) * g.width + gx] / 255.0f);
        pen += advance(text[i]) * scale;
    }
}

}  // namespace content
