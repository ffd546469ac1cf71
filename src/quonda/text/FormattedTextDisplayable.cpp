/*
 * Keeps the drawable batches of a formatted text in nested maps, font to colour to shake level,
 * and draws them through one shared shader. A layout begins with prepare, which empties the bounds
 * and seeds the glyph map with the keys of the batches already held; the caller then adds glyph
 * positions, and finish turns each run into a Text. Batches whose keys recur are refilled rather
 * than rebuilt, and those left without glyphs are disposed. The bounds grow as finish goes, so
 * they are complete only after it returns.
 */
#include "quonda/text/FormattedTextDisplayable.h"

#include <algorithm>

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/text/FontShader2D.h"
#include "quonda/text/Text.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::CharacterPos;
using common::Font;
using display::Rectangle2D;
using text::FontShader2D;

namespace {

// Answers the child map under key, creating and storing an IntMap when there is none. Nesting two
// calls therefore builds a missing font and colour path in one step. The child levels can be
// IntMaps because colours and shake levels are integers.
rt::Ref<rt::MapObj> batchChildMap(rt::MapObj* parent, const rt::Dynamic& key) {
    rt::Ref<rt::MapObj> m = parent->mapGet(key).asRef<rt::MapObj>();
    if (!m) {
        m = rt::make<rt::IntMap>();
        parent->mapSet(key, rt::Dynamic(m));
    }
    return m;
}

// The positions of glyphs the filter keeps, in order. The run itself when it keeps them
// all, which is the common case: a long text then copies nothing.
rt::Ref<rt::ArrayObj> keptGlyphs(const rt::Ref<rt::ArrayObj>& glyphs, Rectangle2D* bounds,
                           const FormattedTextDisplayable::Filter& filter) {
    // With glyphs A, B, C and a filter refusing B, nothing is copied at A, B starts a new array
    // holding just A, and C is appended, giving A, C. When no glyph is refused the result is the
    // array stored in the glyph map, so changing it would change the map too.
    const std::vector<rt::Dynamic>& all = glyphs->items;
    rt::Ref<rt::ArrayObj> out;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool keep = filter(bounds, rt::checkNotNull(all[i].as<CharacterPos>()));
        if (keep && out) out->items.push_back(all[i]);
        // Until the first refusal out stays null and kept glyphs need no work; after it, refused
        // glyphs are simply passed over.
        if (keep || out) continue;
        out = rt::makeArray();
        // At least this glyph is dropped, so the result can hold at most one fewer than the input
        // and never has to grow.
        out->items.reserve(all.size() - 1);
        out->items.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out ? out : glyphs;
}

// Rectangle fields are dynamic values; anything that is not a number counts as 0 in the box
// arithmetic.
double batchNum(const rt::Dynamic& v) {
    return v.isNumber() ? v.asNumber() : 0;
}

}  // namespace

FormattedTextDisplayable::FormattedTextDisplayable()
    : text(rt::make<rt::ObjectMap>()), bounds(rt::make<Rectangle2D>()) {}

// The right and bottom edges come to -100000, left of and above the origin corner at 100000.
// Merging the box 10, 20, 30, 40 gives a right edge of max(-100000, 40) = 40 and a left edge of
// min(100000, 10) = 10, so exactly that box remains. This relies on boxes lying within 100000 of
// zero.
void FormattedTextDisplayable::setEmpty(Rectangle2D* r) {
    r->x = rt::Dynamic(100000.0);
    r->y = rt::Dynamic(100000.0);
    r->width = rt::Dynamic(-200000.0);
    r->height = rt::Dynamic(-200000.0);
}

void FormattedTextDisplayable::merge(Rectangle2D* r, double x, double y, double w, double h) {
    const double bx = batchNum(r->x), by = batchNum(r->y);
    // The far edges are worked out before x and y are overwritten, since the old width and height
    // count from the old corner.
    const double right = std::max(bx + batchNum(r->width), x + w);
    const double bottom = std::max(by + batchNum(r->height), y + h);
    const double nx = std::min(bx, x), ny = std::min(by, y);
    r->x = rt::Dynamic(nx);
    r->y = rt::Dynamic(ny);
    r->width = rt::Dynamic(right - nx);
    r->height = rt::Dynamic(bottom - ny);
}

// Seeds map with an empty array for each batch held from the previous layout. finish walks only
// the keys of map, so without this a batch whose font, colour or shake level has vanished from the
// text would be skipped there and go on being drawn with its old glyphs.
void FormattedTextDisplayable::prepare(const rt::Ref<rt::ObjectMap>& map) {
    rt::checkNotNull(map.get());
    setEmpty(rt::checkNotNull(bounds.get()));
    for (const rt::Dynamic& f : rt::checkNotNull(text.get())->mapKeys()) {
        auto* colors = text->mapGet(f).as<rt::MapObj>();
        if (!colors) continue;
        for (const rt::Dynamic& c : colors->mapKeys()) {
            auto* shakes = colors->mapGet(c).as<rt::MapObj>();
            if (!shakes) continue;
            for (const rt::Dynamic& k : shakes->mapKeys()) {
                rt::Ref<rt::MapObj> inner = batchChildMap(batchChildMap(map.get(), f).get(), c);
                // Arrays already in the map are left alone, so glyphs placed before this call
                // survive.
                if (!inner->mapExists(k)) inner->mapSet(k, rt::Dynamic(rt::makeArray()));
            }
        }
    }
}

// Needs the map that prepare seeded. For each run it filters the glyphs, then updates, creates or
// disposes the matching batch, and finally merges the batch's box into the bounds.
void FormattedTextDisplayable::finish(const rt::Ref<rt::ObjectMap>& map, const Filter& filter) {
    rt::checkNotNull(map.get());
    rt::checkNotNull(text.get());
    rt::checkNotNull(bounds.get());
    for (const rt::Dynamic& f : map->mapKeys()) {
        auto* colors = map->mapGet(f).as<rt::MapObj>();
        if (!colors) continue;
        rt::Ref<Font> font = f.asRef<Font>();
        for (const rt::Dynamic& c : colors->mapKeys()) {
            auto* shakes = colors->mapGet(c).as<rt::MapObj>();
            if (!shakes) continue;
            for (const rt::Dynamic& k : shakes->mapKeys()) {
                rt::Ref<rt::ArrayObj> glyphs = rt::checkNotNull(shakes->mapGet(k).as<rt::ArrayObj>());
                rt::Ref<rt::MapObj> oldShakes;
                if (auto* oc = text->mapGet(f).as<rt::MapObj>()) oldShakes = oc->mapGet(c).asRef<rt::MapObj>();
                rt::Ref<Text> old = oldShakes ? oldShakes->mapGet(k).asRef<Text>() : nullptr;
                // The filter is handed the live bounds, which at this point lack the boxes of this
                // batch and of those still to come. The filtered run replaces only the local
                // reference; the map keeps the full one.
                if (!glyphs->items.empty() && filter) glyphs = keptGlyphs(glyphs, bounds.get(), filter);
                // Reached both by seeded runs that got no glyphs and by runs the filter emptied.
                // The old batch must leave the map along with its disposal, or render would still
                // find it.
                if (glyphs->items.empty()) {
                    if (old) {
                        old->dispose();
                        oldShakes->mapRemove(k);
                    }
                    continue;
                }
                if (old) {
                    old->update(font, glyphs);
                } else {
                    old = rt::make<Text>(font, glyphs);
                    batchChildMap(batchChildMap(text.get(), f).get(), c)->mapSet(k, rt::Dynamic(old));
                }
                Rectangle2D* b = old->bounds.get();
                const double w = batchNum(b->width), h = batchNum(b->height);
                // A batch without area is left out, as its corner would otherwise stretch the
                // bounds to a place where nothing shows. If no batch is merged, the bounds keep
                // the values from setEmpty, negative width included.
                if (w != 0 && h != 0) merge(bounds.get(), batchNum(b->x), batchNum(b->y), w, h);
            }
        }
    }
}

void FormattedTextDisplayable::finishBy(const rt::Ref<rt::ObjectMap>& map, const rt::Dynamic& filter) {
    if (filter.isNull()) return finish(map, nullptr);
    // Capturing the function value by reference is enough because finish calls the filter only
    // while it runs and does not keep it.
    finish(map, [&filter](Rectangle2D* r, CharacterPos* p) {
        return rt::toBool(rt::call(filter, {rt::Dynamic(r), rt::Dynamic(p)}));
    });
}

// Counts fonts, not batches: the inner maps stay after their last batch is removed, so this can be
// true while render finds nothing to draw.
bool FormattedTextDisplayable::canRender() {
    return text && text->size() > 0;
}

void FormattedTextDisplayable::render(platform::Framebuffer* target, renderer::Matrix2D* transform,
                                      renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    platform::graphics4::Graphics* g = &rt::checkNotNull(target)->g4();
    FontShader2D* shader = nullptr;
    if (!text) return;
    for (const rt::Dynamic& f : text->mapKeys()) {
        auto* font = f.as<Font>();
        auto* colors = text->mapGet(f).as<rt::MapObj>();
        // A font without its page image has nothing to draw from.
        if (!font || !colors || !font->userData.as<platform::Image>()) continue;
        // Fetched at the first drawable font and reused for the others, so a text with no such
        // font never asks for the shader.
        if (!shader) shader = FontShader2D::get(g, transform, colorTransform, blend);
        shader->setFont(g, font);
        for (const rt::Dynamic& c : colors->mapKeys()) {
            auto* shakes = colors->mapGet(c).as<rt::MapObj>();
            if (!shakes || shakes->size() == 0) continue;
            // State is set from the outer loop inwards, colour once per colour map and wiggle once
            // per batch, so each must be in place before the batch renders.
            shader->setColor(g, rt::toInt(c), false);
            for (const rt::Dynamic& k : shakes->mapKeys()) {
                // Each shake level adds an eighth: level 4 gives 0.5 and level 0 gives none.
                shader->setWiggle(g, 0.125 * rt::toInt(k));
                if (auto* batch = shakes->mapGet(k).as<Text>()) batch->render(g);
            }
        }
    }
}

// Disposes the batches but leaves the map entries where they are, so canRender answers as it did
// before.
void FormattedTextDisplayable::destroy() {
    if (!text) return;
    for (const rt::Dynamic& colors : text->mapValues())
        if (auto* cm = colors.as<rt::MapObj>())
            for (const rt::Dynamic& shakes : cm->mapValues())
                if (auto* sm = shakes.as<rt::MapObj>())
                    for (const rt::Dynamic& batch : sm->mapValues())
                        if (auto* t = batch.as<Text>()) t->dispose();
}

void FormattedTextDisplayable::reflect(rt::ClassBuilder<FormattedTextDisplayable>& c) {
    using F = FormattedTextDisplayable;
    // Scripts get finishBy under the name finish, since they pass a function value and not a C++
    // Filter.
    c.name("com.brellwick.quonda.text.FormattedTextDisplayable")
        .field("__refCount", &F::refCount)
        .field("text", &F::text)
        .field("bounds", &F::bounds)
        .method("prepare", &F::prepare)
        .method("finish", &F::finishBy)
        .method("canRender", &F::canRender)
        .method("render", &F::render)
        .method("getBounds", &F::getBounds)
        .method("destroy", &F::destroy)
        .method("incRef", &F::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &F::decRef, {rt::Dynamic::fromInt(1)});
}

}  // namespace quonda::text
