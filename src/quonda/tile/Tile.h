#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class ArrayObj;
class IntMap;
class StringMap;
}  // namespace rt

namespace quonda::eventscript {
class IXml;
}

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::tile {

class AutoTileBitmap;
class TileArgs;
class TileBuilder;

// One image of a tile: a cell of a sheet with a pixel offset, drawing arguments, a weight
// among the tile's layers and a condition text kept for scripts.
class TileData : public rt::RefObj {
    RT_CLASS(TileData)
public:
    ~TileData() override;
    rt::Ref<AutoTileBitmap> sheet;
    int32_t x = 0;
    int32_t y = 0;
    double p = 0;
    rt::String _if;
    double offsetX = 0;
    double offsetY = 0;
    rt::Ref<TileArgs> args;

    TileData(rt::Ref<AutoTileBitmap> sheet, int32_t x, int32_t y);

    // Same sheet, cell, offsets and arguments object; weight 0 and no condition.
    rt::Ref<TileData> copy() const;
    // Adds the image at (x, y) shifted by whole sheet cells; only pass 0 adds anything.
    void render(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row, int32_t pass);
    // Whether the pixel at (px, py) from the tile's drawing origin is opaque enough.
    bool hasPixel(double px, double py) const;
    rt::Ref<display::Rectangle2D> getBounds() const;

    // An image description; with allowId an "id" names a tile whose base image is copied.
    // Null when that tile does not exist or has no base image.
    static rt::Ref<TileData> fromXML(const rt::String& path, const rt::Ref<platform::Xml>& element,
                                     bool allowId = false);

private:
    // The rectangle of the cell and the frame found for it (null without a frame table).
    display::Rectangle2D* cellRect(rt::Ref<rt::RefObj>& frameHeld, int32_t& frameX, int32_t& frameY) const;
};

// A named picture from the data files: a base image and weighted layer images, of which
// one is chosen per block of cells by a hash of the block's position.
class Tile : public rt::RefObj {
    RT_CLASS(Tile)
public:
    ~Tile() override;
    static constexpr int32_t DEFAULT_SIZE = 16;

    rt::String id;
    rt::Ref<TileData> base;
    int32_t stride = 1;
    int32_t strideWidth = 0;
    bool animateSub = false;
    rt::Ref<rt::ArrayObj> layers;
    double p_total = 0;
    rt::Ref<rt::StringMap> neighbors;
    bool baseFirst = true;
    int32_t width_ = -1;
    int32_t height_ = -1;
    rt::Ref<rt::IntMap> displayables;

    Tile(rt::String id, rt::String path, rt::Ref<platform::Xml> xml);

    // Id -> Tile; null until the first tile and after reset.
    static rt::Dynamic& tiles;

    static rt::Ref<Tile> get(const rt::String& id);
    // The same lookup without the report (a caller that has its own fallback).
    static rt::Ref<Tile> find(const rt::String& id);
    static bool exists(const rt::String& id);
    static void reset();
    // Stores under the id the tile named by "equals" (nothing when there is none), else a
    // new tile; a repeated id is reported.
    static void setTile(const rt::String& id, const rt::String& path, const rt::Ref<platform::Xml>& element);
    static void setFromSheet(const rt::String& id, const rt::Ref<AutoTileBitmap>& sheet, int32_t column, int32_t row);
    // A "tilesheet" element: its cell size ("width", "height", else DEFAULT_SIZE) and the sheet.
    static void loadTilesheet(const rt::String& path, const rt::Ref<eventscript::IXml>& xml);

    rt::String getId() const { return id; }
    rt::String getBase() const;
    rt::Ref<TileData> getTileBase() const { return base; }
    int32_t getWidth();
    int32_t getHeight();
    rt::Ref<display::Rectangle2D> getInnerBounds() const;
    bool isNeighbor(const Tile* other) const;

    void render(int32_t frame, TileBuilder* builder, double x, double y, int32_t column = 0, int32_t row = 0);
    void renderBase(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row, int32_t pass);
    // cellX and cellY are integers, or null to take the cell from the position.
    void _render(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row,
                 const rt::Dynamic& cellX, const rt::Dynamic& cellY, int32_t pass);
    rt::Dynamic newDisplay(int32_t column, int32_t row, TileBuilder* builder, double x = 0, double y = 0,
                           int32_t unused = 0);
    // The drawable for the offsets, built once and shared by every caller.
    rt::Dynamic createDisplay(int32_t column = 0, int32_t row = 0);

private:
    void renderLayers(int32_t frame, TileBuilder* builder, double x, double y, int32_t column, int32_t row,
                      const rt::Dynamic& cellX, const rt::Dynamic& cellY, int32_t pass);
    // The first layer's sheet, when it is one.
    AutoTileBitmap* firstLayerSheet() const;
};

}  // namespace quonda::tile
