#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::tile {
class TileArgs;
class TileBuilder;
}  // namespace quonda::tile

namespace quonda::ui {

// The skins' calls into the tile layer (tiles, tile builders, tile drawing arguments). The
// engine's own tiles and builders are called by type; a tile or a builder that a script
// hands a skin as its own object (a TileDrawableFactory's tile, the builder given to
// StretchDrawableFactory.__addRect) is called by name.
struct SkinTiles {
    // A new builder, started.
    static rt::Ref<tile::TileBuilder> newBuilder();
    // builder.addRect(image, x, y, rect, args); args may be null (no scaling).
    static void addRect(const rt::Dynamic& builder, const rt::Dynamic& image, double x, double y,
                        display::Rectangle2D* rect, tile::TileArgs* args);
    // The tile's size in pixels.
    static double tileWidth(const rt::Dynamic& picture);
    static double tileHeight(const rt::Dynamic& picture);
    // Draws the tile into the builder at (x, y), offsets 0, pass 0.
    static void renderTile(const rt::Dynamic& picture, tile::TileBuilder& builder, double x, double y);
};

}  // namespace quonda::ui
