/*
 * Turns strings into positioned glyphs, and positioned glyphs into textured quads. placeCharacters
 * walks a string and collects the positions a placer gives out; the constructor or update then
 * writes them into the vertex buffer, with texture coordinates taken from the font's page image.
 * Positions are copied into the vertices, so a later change to one shows only after another
 * update.
 */
#include "quonda/text/Text.h"

#include <cmath>
#include <utility>

#include "platform/Image.h"
#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "quonda/text/CharacterPlacer.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;

namespace {

int32_t countOf(const rt::Ref<rt::ArrayObj>& chars) {
    return chars ? static_cast<int32_t>(chars->items.size()) : 0;
}

}  // namespace

Text::Text(const rt::Ref<Font>& font, const rt::Ref<rt::ArrayObj>& chars)
    : QuadRenderable(countOf(chars), renderer::shader::UVBitmapShader2DAlpha::getStructure()) {
    updateQuads(font, chars);
}

void Text::update(const rt::Ref<Font>& font, const rt::Ref<rt::ArrayObj>& chars) {
    const int32_t n = countOf(chars);
    if (n != quad_count) setSize(n);
    updateQuads(font, chars);
}

void Text::updateQuads(const rt::Ref<Font>& font, const rt::Ref<rt::ArrayObj>& chars) {
    Font* f = rt::checkNotNull(font.get());
    // Factors from page pixels to texture coordinates: on a page 256 pixels wide, a glyph at x 64
    // with width 16 spans u 0.25 to 0.3125. Without a page image both stay 0.
    double tw = 0, th = 0;
    if (auto* image = f->userData.as<platform::Image>()) {
        if (image->get_realWidth() > 0) tw = 1.0 / image->get_realWidth();
        if (image->get_realHeight() > 0) th = 1.0 / image->get_realHeight();
    }
    // Starting from null gives each rewrite a new rectangle, so one handed out earlier keeps its
    // values, and the first glyph seeds the union without pulling in the origin.
    bounds = nullptr;
    rt::Ref<rt::Float32Array> a = vertices->lock();
    const int32_t n = countOf(chars);
    for (int32_t i = 0; i < n; ++i) {
        auto* p = rt::checkNotNull(chars->items[i].as<CharacterPos>());
        Character* g = rt::checkNotNull(p->character.get());
        const double x = CharacterPos::snap(p->x_);
        const double y = CharacterPos::snap(p->y_);
        const double w = g->width * p->scale * f->internalScaleX;
        const double h = g->height * p->scale * f->internalScaleY;
        if (!bounds)
            bounds = rt::make<display::Rectangle2D>(x, y, w, h);
        else
            bounds->addRectangle(x, y, w, h);
        // A vertex is five floats: position at offset 0, texture coordinates at 2, glyph index at
        // 4.
        setQuad(a.get(), i, x, y, x + w, y + h, 5, 0);
        setQuad(a.get(), i, g->x * tw, g->y * th, (g->x + g->width) * tw, (g->y + g->height) * th, 5, 2);
        setQuadData(a.get(), i, i, i, i, i, 5, 4);
    }
    if (!bounds) bounds = rt::make<display::Rectangle2D>(0, 0, 0, 0);
    vertices->unlock();
}

void Text::placeCharacters(const rt::Ref<rt::ArrayObj>& out, const rt::Ref<Font>& font, const rt::String& text,
                           const rt::Ref<CharacterPlacer>& placer, double scale) {
    Font* f = rt::checkNotNull(font.get());
    CharacterPlacer* p = rt::checkNotNull(placer.get());
    const std::string_view s = text.view();
    // -1 means no preceding character. It is set again on each call, so a string laid out in
    // several pieces has no predecessor at the start of each piece.
    int32_t prev = -1;
    for (size_t i = 0; i < s.size();) {
        const int32_t c = Font::nextCodePoint(s, i);
        rt::Ref<Character> g = f->getCharacter(c);
        if (c == 10) p->newLine(font, scale);
        if (g) {
            // Characters that are not displayable still go through the placer, which has to
            // account for them in the layout; they just get no quad.
            rt::Ref<CharacterPos> pos = p->place(g, prev, scale, c);
            if (pos && g->isDisplayable() && out) out->items.emplace_back(std::move(pos));
        }
        prev = c;
    }
}

int32_t Text::quadCount(const rt::Ref<rt::ArrayObj>& chars) {
    return countOf(chars);
}

void Text::reflect(rt::ClassBuilder<Text>& c) {
    c.name("com.brellwick.quonda.text.Text")
        .parent<renderer::QuadRenderable>()
        .ctor<rt::Ref<Font>, rt::Ref<rt::ArrayObj>>()
        .field("bounds", &Text::bounds)
        .method("update", &Text::update)
        .method("updateQuads", &Text::updateQuads)
        .staticMethod("placeCharacters", &Text::placeCharacters, {rt::Dynamic(1.0)})
        .staticMethod("quadCount", &Text::quadCount);
}

}  // namespace quonda::text
