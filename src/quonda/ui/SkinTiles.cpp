#include "quonda/ui/SkinTiles.h"

#include <initializer_list>

#include "platform/Image.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"

namespace quonda::ui {

namespace {

constexpr const char* kTileBuilderClass = "com.brellwick.quonda.tile.TileBuilder";
constexpr const char* kTileArgsClass = "com.brellwick.quonda.tile.TileArgs";
constexpr const char* kTileClass = "com.brellwick.quonda.tile.Tile";

rt::Dynamic callOn(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args) {
    // By name: tile classes sit in the tile room above; a mod's skin may replace them.
    return rt::callMethod(o, name, rt::Args(args.begin(), args.size()));
}

// The engine's own builder, or null for anything else (a script's class among them, which
// keeps the call by name).
tile::TileBuilder* ownBuilder(const rt::Dynamic& builder) {
    // Before the classes are registered no class record matches.
    const rt::ClassInfo* own = tile::TileBuilder::staticClassInfo();
    rt::RefObj* b = builder.asObject();
    return own && b && b->classInfo() == own ? static_cast<tile::TileBuilder*>(b) : nullptr;
}

}  // namespace

rt::Dynamic SkinTiles::newBuilder() {
    rt::Dynamic b = ModHandler::createByName(kTileBuilderClass, {});
    callOn(b, "start", {});
    return b;
}

void SkinTiles::addRect(const rt::Dynamic& builder, const rt::Dynamic& image, double x, double y,
                        const rt::Dynamic& rect, const rt::Dynamic& args) {
    // A repeated skin adds thousands of pieces: the lookup by name would cost most of the build.
    if (tile::TileBuilder* b = ownBuilder(builder)) {
        b->addRect(image.as<platform::Image>(), x, y, rect.as<display::Rectangle2D>(), args.as<tile::TileArgs>());
        return;
    }
    callOn(builder, "addRect", {image, rt::Dynamic(x), rt::Dynamic(y), rect, args});
}

rt::Dynamic SkinTiles::finish(const rt::Dynamic& builder) {
    return callOn(builder, "finish", {});
}

rt::Dynamic SkinTiles::newArgs(int32_t flags, double scaleX, double scaleY) {
    return ModHandler::createByName(kTileArgsClass, {rt::Dynamic(flags), rt::Dynamic(scaleX), rt::Dynamic(scaleY)});
}

rt::Dynamic SkinTiles::getTile(const rt::Dynamic& name) {
    if (name.isNull()) return {};
    return ModHandler::callClass(kTileClass, "get", {name});
}

double SkinTiles::tileWidth(const rt::Dynamic& tile) {
    return rt::argToNumber(callOn(tile, "getWidth", {}));
}

double SkinTiles::tileHeight(const rt::Dynamic& tile) {
    return rt::argToNumber(callOn(tile, "getHeight", {}));
}

void SkinTiles::renderTile(const rt::Dynamic& tile, const rt::Dynamic& builder, double x, double y) {
    callOn(tile, "_render",
           {rt::Dynamic(0), builder, rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(),
            rt::Dynamic(), rt::Dynamic(0)});
}

}  // namespace quonda::ui
