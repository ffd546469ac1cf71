#pragma once

#include <cstdint>

#include "quonda/display/Rectangle2D.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::tile {

// A plain tile sheet: an image (null until loaded), the size of one grid tile and the
// tile rectangles in image pixels; a tile's index is its position in rects.
class TileBitmap : public rt::RefObj {
    RT_CLASS(TileBitmap)
public:
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    rt::Dynamic image;
    rt::Ref<rt::ArrayObj> rects;

    TileBitmap(rt::Dynamic image, int32_t tileWidth, int32_t tileHeight);

    void addTileRect(const rt::Ref<display::Rectangle2D>& rect);
    // The rectangle at the index; null for a negative index, one past the end, or an entry
    // a script replaced by something else.
    rt::Ref<display::Rectangle2D> getTileRect(int32_t index) const {
        return rt::Ref<display::Rectangle2D>(rectAt(index));
    }
    display::Rectangle2D* rectAt(int32_t index) const;
    int32_t rectCount() const { return rects ? rects->length() : 0; }
};

}  // namespace quonda::tile
