/*
 * Keeps a sheet's image together with an append-only run of tile rectangles, looked up by
 * position.
 */
#include "quonda/tile/TileBitmap.h"

#include <utility>

#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile {

TileBitmap::TileBitmap(rt::Dynamic image_, int32_t tileWidth_, int32_t tileHeight_)
    : tileWidth(tileWidth_), tileHeight(tileHeight_), image(std::move(image_)), rects(rt::make<rt::ArrayObj>()) {}

// A null rectangle is still stored and takes an index, so later tiles keep their numbers.
void TileBitmap::addTileRect(const rt::Ref<display::Rectangle2D>& rect) {
    if (!rects) rects = rt::make<rt::ArrayObj>();
    rects->items.push_back(rt::Dynamic(rect));
}

// The pointer is borrowed from rects and lasts only while something holds the rectangle;
// getTileRect wraps it in a counted reference.
display::Rectangle2D* TileBitmap::rectAt(int32_t index) const {
    if (index < 0 || !rects || index >= rects->length()) return nullptr;
    return rects->items[size_t(index)].as<display::Rectangle2D>();
}

void TileBitmap::reflect(rt::ClassBuilder<TileBitmap>& c) {
    c.name("com.brellwick.quonda.tile.TileBitmap")
        .ctor<rt::Dynamic, int32_t, int32_t>()
        .field("tileWidth", &TileBitmap::tileWidth)
        .field("tileHeight", &TileBitmap::tileHeight)
        .field("image", &TileBitmap::image)
        .field("rects", &TileBitmap::rects)
        .method("addTileRect", &TileBitmap::addTileRect)
        .method("getTileRect", &TileBitmap::getTileRect);
}

}  // namespace quonda::tile
