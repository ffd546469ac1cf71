/*
 * Builds icons from one cell of a tile sheet and turns them into drawables and sprites. An icon is
 * made directly, copied from another one, or read off a tile's base image by fromTile.
 * getDisplayable draws the cell into a tile builder and keeps the result in the displayable field;
 * createSprite wraps that kept drawable in a new display object and tints it from the icon's
 * colour. The reflection at the end opens the same fields and calls to scripts, with its own list
 * of default arguments.
 */
#include "world/info/Icon.h"

#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Displayable.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/base/WorldTrace.h"

namespace world {

using quonda::tile::TileAnimation;

Icon::Icon(rt::Ref<quonda::tile::AutoTileBitmap> sheet_, int32_t x_, int32_t y_, int32_t type_, double scale_,
           const rt::String& animation_, double fps_)
    : x(x_), y(y_), sheet(std::move(sheet_)), type(type_), scale(scale_) {
    if (!animation_.isNull()) {
        animation = TileAnimation::find(animation_);
        // An animation name that finds nothing is only traced; the icon is still built, with a
        // null animation.
        if (!animation) WorldTrace::say("No Animation found: " + animation_.str(), "Icon", "new", __LINE__);
    }
    fps = fps_;
    color = quonda::renderer::Color::WHITE();
}

rt::Ref<Icon> Icon::fromTile(const rt::Dynamic& tile, int32_t type, double scale, const rt::String& animation,
                             double fps) {
    rt::checkNotNull(tile.asObject());
    // A native Tile is read straight from its fields, and its base must be present.
    if (auto* t = tile.as<quonda::tile::Tile>()) {
        const quonda::tile::TileData& base = *rt::checkNotNull(t->base.get());
        return rt::make<Icon>(base.sheet, base.x, base.y, type, scale, animation, fps);
    }
    // By name: a script may hand in any object with a base image of a sheet, x and y.
    const rt::Dynamic base = rt::readMember(tile, "base", true);
    rt::checkNotNull(base.asObject());
    // A sheet of another type becomes a null reference, and getDisplayable then finishes a builder
    // with no tile added.
    rt::Ref<quonda::tile::AutoTileBitmap> sheet(rt::readMember(base, "sheet", true).as<quonda::tile::AutoTileBitmap>());
    return rt::make<Icon>(sheet, rt::toInt(rt::readMember(base, "x", true)), rt::toInt(rt::readMember(base, "y", true)),
                          type, scale, animation, fps);
}

rt::Ref<Icon> Icon::clone() const {
    // No animation id: the copy looks nothing up and takes this icon's animation below.
    rt::Ref<Icon> copy = rt::make<Icon>(sheet, x, y, type, scale, rt::String(), fps);
    // The same colour and animation objects: no second lookup of the animation.
    copy->color = color;
    copy->animation = animation;
    // The copy's displayable is still null, so it builds its own on first use.
    return copy;
}

rt::Dynamic Icon::getDisplayable() {
    // Changes to x, y or sheet no longer show once this is set; putting displayable back to null
    // makes the next call build it again.
    if (!displayable.isNull()) return displayable;
    auto builder = rt::make<quonda::tile::TileBuilder>();
    builder->start();
    if (sheet) sheet->addTile(builder.get(), x, y, 0, 0, nullptr);
    displayable = builder->finish();
    return displayable;
}

rt::Dynamic Icon::createSprite() {
    auto sprite = rt::make<quonda::display::DisplayObject>(getDisplayable().as<quonda::display::Displayable>());
    // The colour is read at each call, so a change to it tints sprites made later, while earlier
    // ones keep the numbers they were given.
    quonda::renderer::Color* c = rt::checkNotNull(color.get());
    quonda::display::ColorTransform& t = *rt::checkNotNull(sprite->colorTransform.get());
    t.set_red(c->r);
    t.set_green(c->g);
    t.set_blue(c->b);
    return rt::Dynamic(sprite);
}

void Icon::reflect(rt::ClassBuilder<Icon>& c) {
    // These defaults repeat those of the header (type 0, scale 0.6, no animation, fps 10). Change
    // both together, or script and native callers get different icons.
    c.name("world.Icon")
        .ctor<rt::Ref<quonda::tile::AutoTileBitmap>, int32_t, int32_t, int32_t, double, rt::String, double>(
            rt::Defaults{rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0.6), rt::Dynamic(),
                         rt::Dynamic(10.0)})
        .field("x", &Icon::x)
        .field("y", &Icon::y)
        .field("sheet", &Icon::sheet)
        .field("type", &Icon::type)
        .field("scale", &Icon::scale)
        .field("animation", &Icon::animation)
        .field("fps", &Icon::fps)
        .field("color", &Icon::color)
        .field("displayable", &Icon::displayable)
        .method("clone", &Icon::clone)
        .method("getDisplayable", &Icon::getDisplayable)
        .method("createSprite", &Icon::createSprite)
        .staticMethod("fromTile", &Icon::fromTile,
                      rt::Defaults{rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0.6), rt::Dynamic(), rt::Dynamic(10.0)});
}

}  // namespace world
