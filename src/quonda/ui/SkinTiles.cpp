#include "quonda/ui/SkinTiles.h"

#include "platform/Image.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"

namespace quonda::ui {

rt::Ref<tile::TileBuilder> SkinTiles::newBuilder() {
    auto b = rt::make<tile::TileBuilder>();
    b->start();
    return b;
}

void SkinTiles::addRect(const rt::Dynamic& builder, const rt::Dynamic& image, double x, double y,
                        display::Rectangle2D* rect, tile::TileArgs* args) {
    if (auto* b = builder.as<tile::TileBuilder>()) {
        b->addRect(image.as<platform::Image>(), x, y, rect, args);
        return;
    }
    // By name: StretchDrawableFactory.__addRect is script-visible and takes any builder, so a
    // script may hand it its own builder object.
    const rt::Dynamic given[] = {image, rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(rect), rt::Dynamic(args)};
    rt::callMethod(builder, "addRect", given);
}

double SkinTiles::tileWidth(const rt::Dynamic& picture) {
    if (auto* own = picture.as<tile::Tile>()) return own->getWidth();
    // By name: a TileDrawableFactory's tile is any value a script gives it, its own tile
    // object among them.
    return rt::argToNumber(rt::callMethod(picture, "getWidth", {}));
}

double SkinTiles::tileHeight(const rt::Dynamic& picture) {
    if (auto* own = picture.as<tile::Tile>()) return own->getHeight();
    // By name: a TileDrawableFactory's tile is any value a script gives it, its own tile
    // object among them.
    return rt::argToNumber(rt::callMethod(picture, "getHeight", {}));
}

void SkinTiles::renderTile(const rt::Dynamic& picture, tile::TileBuilder& builder, double x, double y) {
    if (auto* own = picture.as<tile::Tile>()) {
        own->_render(0, &builder, x, y, 0, 0, rt::Dynamic(), rt::Dynamic(), 0);
        return;
    }
    // By name: a TileDrawableFactory's tile is any value a script gives it, its own tile
    // object among them.
    const rt::Dynamic given[] = {rt::Dynamic(0), rt::Dynamic(&builder), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(0),
                                 rt::Dynamic(0), rt::Dynamic(),         rt::Dynamic(),  rt::Dynamic(0)};
    rt::callMethod(picture, "_render", given);
}

}  // namespace quonda::ui
