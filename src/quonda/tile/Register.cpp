#include "quonda/tile/Register.h"

#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Neighbors.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile {

void registerClasses() {
    rt::registerClass<Neighbors>();
    rt::registerClass<AutoTileBitmap>();
    rt::registerClass<Tile>();
    rt::registerClass<TileAnimation>();
    rt::registerClass<TileBuilder>();
}

}  // namespace quonda::tile
