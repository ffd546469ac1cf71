#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::tile {

class AutoTileBitmap;

// Collects tile rectangles and packs them into few drawables: start begins an empty build,
// each added tile cuts its cell out of its sheet's image, and finish closes the build into
// null (nothing made), the one drawable, or a compound of all of them.
class TileBuilder : public rt::RefObj {
    RT_CLASS(TileBuilder)
public:
    TileBuilder();

    void start();
    // The sheet's cell at (column, row) drawn at (x, y); the column wraps at the sheet's row
    // width. A sheet whose image has not arrived adds nothing.
    void addTile(const rt::Ref<AutoTileBitmap>& sheet, int32_t column, int32_t row, double x, double y);
    rt::Dynamic finish();

private:
    rt::Ref<rt::ArrayObj> drawables_;
};

}  // namespace quonda::tile
