#include "FontBaker.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace content {

namespace {

struct PlacedGlyph {
    uint32_t code = 0;
    GlyphImage image;
    int x = 0, y = 0;           // rectangle on the page, padding included
    int width = 0, height = 0;  // 0 for a glyph without image
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

int roundPx(float v) {
    return static_cast<int>(std::lround(v));
}

// Shelf packing, tallest first: rows fill left to right and a new row starts under the
// tallest glyph of the last. Glyph heights vary little, so rows waste little space.
void packShelves(std::vector<PlacedGlyph*>& glyphs) {
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const PlacedGlyph* a, const PlacedGlyph* b) { return a->height > b->height; });
    int x = 0, y = 0, row = 0;
    for (PlacedGlyph* g : glyphs) {
        if (x + g->width > FontBaker::PAGE) {
            x = 0;
            y += row;
            row = 0;
        }
        if (y + g->height > FontBaker::PAGE) throw std::runtime_error("font glyphs do not fit one page");
        g->x = x;
        g->y = y;
        x += g->width;
        row = std::max(row, g->height);
    }
}

}  // namespace

std::vector<uint32_t> FontBaker::glyphCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 33; c <= 126; ++c) codes.push_back(c);
    for (uint32_t c = 161; c <= 255; ++c) codes.push_back(c);
    for (uint32_t c = 0x100; c <= 0x17F; ++c) codes.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x20ACu}) codes.push_back(c);
    return codes;
}

void FontBaker::bake(const FontFace& face, const std::string& faceName, OutputFolder& out, const std::string& folder,
                     const std::string& name) {
    const float scale = face.scaleFor(PIXELS);
    const int ascent = roundPx(face.ascent() * scale);
    const int lineHeight = ascent + roundPx(-face.descent() * scale) + roundPx(face.lineGap() * scale);
    const int spaceAdvance = roundPx(face.advance(32) * scale);

    std::vector<PlacedGlyph> glyphs;
    for (uint32_t code : glyphCodes()) {
        if (!face.has(code)) continue;
        PlacedGlyph g;
        g.code = code;
        g.image = face.rasterise(code, PIXELS);
        g.xadvance = roundPx(face.advance(code) * scale);
        if (g.image.width > 0) {
            g.width = g.image.width + 2 * PADDING;
            g.height = g.image.height + 2 * PADDING;
            g.xoffset = g.image.left - PADDING;
            g.yoffset = ascent + g.image.top - PADDING;
        }
        glyphs.push_back(std::move(g));
    }
    // The no-break space: a transparent 1 x 1 cell, so that it is a drawn glyph (which
    // layout never breaks at) that shows nothing; it is packed with padding around it.
    PlacedGlyph nbsp;
    nbsp.code = 160;
    nbsp.width = nbsp.height = 1 + 2 * PADDING;
    nbsp.xadvance = spaceAdvance;
    glyphs.push_back(nbsp);

    std::vector<PlacedGlyph*> packed;
    for (PlacedGlyph& g : glyphs)
        if (g.width > 0) packed.push_back(&g);
    packShelves(packed);

    // White ink with its colour premultiplied by its coverage, clear elsewhere: the 2D tree
    // blends premultiplied colours, so a clear texel adds nothing and filtering at a glyph's
    // edge fades it evenly.
    Canvas page(PAGE, PAGE);
    page.fillRect(0, 0, PAGE, PAGE, {0, 0, 0, 0});
    for (const PlacedGlyph& g : glyphs)
        for (int y = 0; y < g.image.height; ++y)
            for (int x = 0; x < g.image.width; ++x) {
                const float c = g.image.coverage[static_cast<size_t>(y) * g.image.width + x] / 255.0f;
                page.at(g.x + PADDING + x, g.y + PADDING + y) = {c, c, c, c};
            }

    PlacedGlyph space;
    space.code = 32;
    space.xadvance = spaceAdvance;
    glyphs.insert(glyphs.begin(), space);
    std::sort(glyphs.begin(), glyphs.end(), [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.code < b.code; });

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n<font internalScale=\"0.5\">\n";
    xml << "  <info face=\"" << faceName << "\" size=\"" << roundPx(PIXELS) << "\" bold=\"0\" italic=\"0\""
        << " charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"true\" aa=\"1\" padding=\"" << PADDING << ','
        << PADDING << ',' << PADDING << ',' << PADDING << "\" spacing=\"0,0\" outline=\"0\"/>\n";
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << ascent << "\" scaleW=\"" << PAGE << "\" scaleH=\""
        << PAGE << "\" pages=\"1\" packed=\"0\"/>\n";
    xml << "  <pages>\n    <page id=\"0\" file=\"" << name << "_0.png\"/>\n  </pages>\n";
    xml << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const PlacedGlyph& g : glyphs) {
        // The no-break space's rectangle is its one pixel inside its padding.
        const bool cell = g.code == 160;
        xml << "    <char id=\"" << g.code << "\" x=\"" << (cell ? g.x + PADDING : g.x) << "\" y=\""
            << (cell ? g.y + PADDING : g.y) << "\" width=\"" << (cell ? 1 : g.width) << "\" height=\""
            << (cell ? 1 : g.height) << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset << "\" xadvance=\""
            << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    xml << "  </chars>\n";

    std::ostringstream pairs;
    size_t count = 0;
    for (const PlacedGlyph& first : glyphs)
        for (const PlacedGlyph& second : glyphs) {
            const int amount = roundPx(face.kerning(first.code, second.code) * scale);
            if (amount == 0) continue;
            pairs << "    <kerning first=\"" << first.code << "\" second=\"" << second.code << "\" amount=\"" << amount
                  << "\"/>\n";
            ++count;
        }
    xml << "  <kernings count=\"" << count << "\">\n" << pairs.str() << "  </kernings>\n</font>\n";

    out.png(folder + "/" + name + "_0.png", page);
    out.text(folder + "/" + name + ".fnt", xml.str());
}

}  // namespace content
