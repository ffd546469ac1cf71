/*
 * Makes the tile classes known to the runtime and connects tiled text to the tile registry. The
 * text hooks and the neighbour name tables are set up first, then the classes are registered. The
 * hooks keep no state of their own: one looks a tile up by id and the others work on the tile
 * handed to them.
 */
#include "quonda/tile/Register.h"

#include "quonda/text/InlineTiles.h"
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
#include "runtime/ScriptException.h"

namespace quonda::tile {

namespace {

// Tiled text finds its tiles through this seam.
void fillInlineTiles() {
    text::InlineTiles::Hooks hooks;
    hooks.find = +[](const rt::String& id) { return rt::Dynamic(Tile::get(id)); };
    // Width and height require a real tile, whereas the display hook below answers null for
    // anything else.
    hooks.width = +[](const rt::Dynamic& tile) { return double(rt::checkNotNull(tile.as<Tile>())->getWidth()); };
    hooks.height = +[](const rt::Dynamic& tile) { return double(rt::checkNotNull(tile.as<Tile>())->getHeight()); };
    hooks.display = +[](const rt::Dynamic& tile) {
        Tile* t = tile.as<Tile>();
        return t ? t->createDisplay(0, 0) : rt::Dynamic();
    };
    text::InlineTiles::install(hooks);
}

}  // namespace

void registerClasses() {
    fillInlineTiles();
    // Filled before Neighbors is registered, so its two static fields already hold the tables.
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
