#pragma once

#include <cstdint>

#include "quonda/tile/TileBitmap.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::eventscript {
class IXml;
}

namespace quonda::tile {

class TileArgs;
class TileBuilder;

// One entry of a sheet's frame table: the rectangle a cell shows (-1: nothing) and the
// pixel offset it is drawn at.
class TileFrame : public rt::RefObj {
    RT_CLASS(TileFrame)
public:
    int32_t id = -1;
    int32_t offsetX = 0;
    int32_t offsetY = 0;

    TileFrame(int32_t id, int32_t offsetX, int32_t offsetY);
};

// A tile sheet kept in a process-wide cache by path. Its rectangles come from a grid cut of
// the image once it has loaded, or from a description whose "image" children list them one
// by one into a frame table that maps cells to rectangles.
class AutoTileBitmap : public TileBitmap {
    RT_CLASS(AutoTileBitmap)
public:
    // Cells per row when a (column, row) cell becomes a cell index.
    int32_t tiles_width = 0;
    // Frame-table entries (TileFrame or null), or null for a grid-cut sheet.
    rt::Ref<rt::ArrayObj> frames;
    rt::String id;

    // Path -> sheet, and description name -> description; null until first needed.
    static rt::Dynamic& bitmaps;
    static rt::Dynamic& xmls;
    // What a cell without a frame-table entry shows.
    static rt::Ref<TileFrame>& EMPTY;

    // Bounds against hostile data: the most rectangles a grid cut makes and the largest
    // frame-table index a description may fill.
    static constexpr int32_t MAX_GRID_RECTS = 1 << 18;
    static constexpr int32_t MAX_FRAMES = 1 << 16;

    AutoTileBitmap(rt::String id, rt::Dynamic image, int32_t tileWidth, int32_t tileHeight);

    void loadGrid();
    void loadImages(const rt::Dynamic& images, int32_t offsetX, int32_t offsetY);
    void addTile(TileBuilder* builder, int32_t column, int32_t row, double x, double y, TileArgs* args,
                 int32_t subtile = -1);
    int32_t getOffset(int32_t column, int32_t row) const;
    rt::Ref<display::Rectangle2D> getTileRect2(int32_t column, int32_t row) const;
    rt::Ref<TileFrame> getFrame(int32_t column, int32_t row) const;
    int32_t getIdx(int32_t x, int32_t y) const;

    static rt::Ref<AutoTileBitmap> get(const rt::String& path, int32_t tileWidth, int32_t tileHeight = -1,
                                       const rt::Ref<eventscript::IXml>& xml = nullptr);
    static rt::Ref<AutoTileBitmap> getCached(const rt::String& path);
    static rt::Ref<eventscript::IXml> getXml(const rt::String& name);
    static void reset();

    // The image callback: sizes the tiles and, without a frame table, cuts the grid.
    void imageLoaded(const rt::Dynamic& loaded);

    // The cell lookup: the rectangle index of a cell and its frame (null without one).
    int32_t lookup(int32_t column, int32_t row, TileFrame*& frame) const;
};

}  // namespace quonda::tile
