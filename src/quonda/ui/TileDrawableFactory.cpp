/*
 * Renders a tile through a builder, shifted by the offsets, and keeps the finished drawable for
 * later calls.
 */
#include "quonda/ui/TileDrawableFactory.h"

#include <utility>

#include "quonda/tile/TileBuilder.h"
#include "quonda/ui/SkinTiles.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

TileDrawableFactory::TileDrawableFactory(rt::Dynamic tile_, double offsetX_, double offsetY_)
    : tile(std::move(tile_)), offsetX(offsetX_), offsetY(offsetY_) {}

rt::Dynamic TileDrawableFactory::create(double, double) {
    // Once disp is set, later changes to tile or the offsets no longer affect the result. If
    // finish gives null, the next call builds again.
    if (disp.isNull()) {
        // Keeps this object alive until the build is over.
        rt::Ref<TileDrawableFactory> self(this);
        const rt::Ref<tile::TileBuilder> builder = SkinTiles::newBuilder();
        SkinTiles::renderTile(tile, *builder, offsetX, offsetY);
        disp = builder->finish();
    }
    return disp;
}

void TileDrawableFactory::reflect(rt::ClassBuilder<TileDrawableFactory>& c) {
    using T = TileDrawableFactory;
    c.name("com.brellwick.quonda.ui.TileDrawableFactory")
        .ctor<rt::Dynamic, double, double>()
        .field("tile", &T::tile)
        .field("offsetX", &T::offsetX)
        .field("offsetY", &T::offsetY)
        .field("disp", &T::disp)
        .method("create", &T::create);
}

}  // namespace quonda::ui
