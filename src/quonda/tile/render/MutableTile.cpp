/*
 * Looks up a tile by the id an observable holds and shows that tile's drawable at fixed offsets.
 * Entering the stage subscribes to the observable and draws at once; each "updated" event draws
 * again, and leaving the stage unsubscribes.
 */
#include "quonda/tile/render/MutableTile.h"

#include <utility>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Displayable.h"
#include "quonda/tile/Tile.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::tile::render {

MutableTile::MutableTile(rt::Ref<common::mutable_::Mutable> value_, int32_t offX_, int32_t offY_)
    : display::DisplayObject(nullptr), value(std::move(value_)), offX(offX_), offY(offY_) {
    addEventListener(rt::String("addedToStage"), rt::bindMethod(this, &MutableTile::init));
    addEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &MutableTile::destroy));
}

void MutableTile::init(const rt::Dynamic&) {
    // Removing first keeps a single subscription when init runs twice without a destroy between.
    // This relies on two bindings of the same method and object counting as the same listener.
    destroy();
    if (value) value->addEventListener(rt::String("updated"), rt::bindMethod(this, &MutableTile::update));
    // The value may have changed while nothing was subscribed, so the tile is looked up afresh.
    update();
}

void MutableTile::destroy(const rt::Dynamic&) {
    if (value) value->removeEventListener(rt::String("updated"), rt::bindMethod(this, &MutableTile::update));
}

// A missing observable, a null value or an id without a tile all end in a null drawable, which
// replaces the one shown before.
void MutableTile::update(const rt::Dynamic&) {
    const rt::Dynamic current = value ? value->get() : rt::Dynamic();
    const rt::Ref<Tile> tile = current.isNull() ? nullptr : Tile::get(rt::toText(current));
    const rt::Dynamic shown = tile ? tile->createDisplay(offX, offY) : rt::Dynamic();
    set_displayable(shown.as<display::Displayable>());
}

MutableTile::~MutableTile() = default;

void MutableTile::reflect(rt::ClassBuilder<MutableTile>& c) {
    using M = MutableTile;
    c.name("com.brellwick.quonda.tile.render.MutableTile")
        .parent<display::DisplayObject>()
        .ctor<rt::Ref<common::mutable_::Mutable>, int32_t, int32_t>({rt::Dynamic(0), rt::Dynamic(0)})
        .field("value", &M::value)
        .field("offX", &M::offX)
        .field("offY", &M::offY)
        .method("init", &M::init, {rt::Dynamic()})
        .method("destroy", &M::destroy, {rt::Dynamic()})
        .method("update", &M::update, {rt::Dynamic()});
}

}  // namespace quonda::tile::render
