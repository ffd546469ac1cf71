#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::ui {

// The skins' calls into the tile layer (tiles, tile builders, tile drawing arguments). They
// go by name, as the data loader's do, except a piece added to the engine's own builder,
// which is called straight.
struct SkinTiles {
    // A new builder, started.
    static rt::Dynamic newBuilder();
    // builder.addRect(image, x, y, rect, args); args may be null (no scaling).
    static void addRect(const rt::Dynamic& builder, const rt::Dynamic& image, double x, double y,
                        const rt::Dynamic& rect, const rt::Dynamic& args);
    // Closes the builder: null, its one drawable or a compound of its drawables.
    static rt::Dynamic finish(const rt::Dynamic& builder);
    // New tile drawing arguments.
    static rt::Dynamic newArgs(int32_t flags, double scaleX, double scaleY);
    // The tile registered under the name (null, with the tile layer's message, when none).
    static rt::Dynamic getTile(const rt::Dynamic& name);
    // The tile's size in pixels.
    static double tileWidth(const rt::Dynamic& tile);
    static double tileHeight(const rt::Dynamic& tile);
    // Draws the tile into the builder at (x, y), offsets 0, pass 0.
    static void renderTile(const rt::Dynamic& tile, const rt::Dynamic& builder, double x, double y);
};

}  // namespace quonda::ui
