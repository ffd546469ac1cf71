#pragma once

#include "quonda/ui/DrawableFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// One tile drawn at its own size at an offset: the same drawable for every size asked.
class TileDrawableFactory : public rt::RefObj, public DrawableFactory {
    RT_CLASS(TileDrawableFactory)
public:
    rt::Dynamic tile;
    double offsetX = 0;
    double offsetY = 0;
    // The one drawable, once made.
    rt::Dynamic disp;

    TileDrawableFactory(rt::Dynamic tile, double offsetX, double offsetY);

    // Sizes are ignored. Builds the tile's drawable on the first call that gets one, then
    // hands out that drawable.
    rt::Dynamic create(double width, double height) override;
};

}  // namespace quonda::ui
