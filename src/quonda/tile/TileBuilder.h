#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
}

namespace quonda::display {
class BitmapDisplayable;
class Rectangle2D;
}  // namespace quonda::display

namespace quonda::tile {

class TileArgs;
class TileBatch;
class TileBitmap;
class TileFrame;

// Packs image rectangles placed at 2D positions into few drawables: each run of
// consecutive rectangles of one image becomes one drawable (a bitmap for a single
// rectangle, a batch of quads otherwise), and finish returns null, the one drawable, or a
// compound of all of them in order.
class TileBuilder : public rt::RefObj {
    RT_CLASS(TileBuilder)
public:
    ~TileBuilder() override;
    // The open run: four values per rectangle (x, y, rectangle, arguments or null).
    rt::Ref<rt::ArrayObj> data;
    // The drawables made so far.
    rt::Ref<rt::ArrayObj> displayables;
    rt::Ref<platform::Image> lastImage;
    // Texture inset in texels of every rectangle built.
    double delta = 0;
    // Since start: a rectangle was left out because its image has not arrived, so what
    // finish returns is not the whole drawing.
    bool incomplete = false;

    static double DEFAULT_DELTA;

    TileBuilder();

    void start();
    void addRect(platform::Image* image, double x, double y, display::Rectangle2D* rect, TileArgs* args);
    void addTile(TileBitmap* sheet, double x, double y, int32_t index, TileArgs* args, int32_t subtile = -1,
                 TileFrame* frame = nullptr);
    void addSubtile(TileBitmap* sheet, double x, double y, display::Rectangle2D* rect, TileArgs* args, int32_t subtile,
                    TileFrame* frame = nullptr);
    void addDisplayable(const rt::Dynamic& drawable);
    void buildLast();
    rt::Ref<display::BitmapDisplayable> createBitmap(platform::Image* image);
    rt::Ref<TileBatch> createTileBatch();
    rt::Dynamic finish();

private:
    void ensureStarted();
};

}  // namespace quonda::tile
