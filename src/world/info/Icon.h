#pragma once

#include <cstdint>

#include "quonda/renderer/Color.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace world {

// The small picture of a thing: one cell of a tile sheet, how the world shows it (display
// type, scale, an optional tile animation and its speed) and a colour.
class Icon : public rt::RefObj {
    RT_CLASS(Icon)
public:
    int32_t x = 0;
    int32_t y = 0;
    rt::Ref<quonda::tile::AutoTileBitmap> sheet;
    int32_t type = 0;
    double scale = 0.6;
    rt::Ref<quonda::tile::TileAnimation> animation;
    double fps = 10;
    rt::Ref<quonda::renderer::Color> color;  // the shared white until changed
    rt::Dynamic displayable;                 // the cell's drawable, made on first use

    Icon(rt::Ref<quonda::tile::AutoTileBitmap> sheet = nullptr, int32_t x = 0, int32_t y = 0, int32_t type = 0,
         double scale = 0.6, const rt::String& animation = {}, double fps = 10);

    // The icon of a tile's base layer.
    static rt::Ref<Icon> fromTile(const rt::Dynamic& tile, int32_t type = 0, double scale = 0.6,
                                  const rt::String& animation = {}, double fps = 10);

    rt::Ref<Icon> clone() const;
    rt::Dynamic getDisplayable();
    // A new display object showing the drawable, tinted by the colour (alpha left alone).
    rt::Dynamic createSprite();
};

}  // namespace world
