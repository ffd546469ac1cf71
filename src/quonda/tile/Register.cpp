#include "quonda/tile/Register.h"

#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Frame.h"
#include "quonda/tile/Neighbors.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBatch.h"
#include "quonda/tile/TileBitmap.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile {

void registerClasses() {
    Neighbors::initStatics();
    rt::registerClass<Neighbors>();
    rt::registerClass<TileArgs>();
    rt::registerClass<TileBitmap>();
    rt::registerClass<TileFrame>();
    rt::registerClass<AutoTileBitmap>();
    rt::registerClass<TileData>();
    rt::registerClass<Tile>();
    rt::registerClass<Frame>();
    rt::registerClass<TileAnimation>();
    rt::registerClass<TileBuilder>();
    rt::registerClass<TileBatch>();
}

}  // namespace quonda::tile
