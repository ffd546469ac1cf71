/*
 * Holds the flip flags and scale factors for drawing a cell and exposes them to scripts. The
 * static readers in the header do the work, and the wrappers here only adapt their signatures for
 * registration.
 */
#include "quonda/tile/TileArgs.h"

#include "runtime/ClassBuilder.h"

namespace quonda::tile {

TileArgs::TileArgs(int32_t flags_, double scaleX_, double scaleY_) : flags(flags_), scaleX(scaleX_), scaleY(scaleY_) {}

namespace {

// The header's readers take a const pointer; these take a plain one. Null passes through and reads
// as unmirrored at scale 1.
bool flipX(TileArgs* a) {
    return TileArgs::isFlipX(a);
}
bool flipY(TileArgs* a) {
    return TileArgs::isFlipY(a);
}
double scaleXOf(TileArgs* a) {
    return TileArgs::getScaleX(a);
}
double scaleYOf(TileArgs* a) {
    return TileArgs::getScaleY(a);
}

}  // namespace

void TileArgs::reflect(rt::ClassBuilder<TileArgs>& c) {
    c.name("com.brellwick.quonda.tile.TileArgs")
        .ctor<int32_t, double, double>({rt::Dynamic(0), rt::Dynamic(1.0), rt::Dynamic(1.0)})
        .field("flags", &TileArgs::flags)
        .field("scaleX", &TileArgs::scaleX)
        .field("scaleY", &TileArgs::scaleY)
        .staticFieldReadOnly("FLIP_X", &TileArgs::FLIP_X)
        .staticFieldReadOnly("FLIP_Y", &TileArgs::FLIP_Y)
        .staticMethod("isFlipX", &flipX)
        .staticMethod("isFlipY", &flipY)
        .staticMethod("getScaleX", &scaleXOf)
        .staticMethod("getScaleY", &scaleYOf);
}

}  // namespace quonda::tile
