// Block breaking: one crack overlay per cell being broken, kept in break_map and drawn from
// overlays, ended with a puff of "break" particles or healed away without them.

#include <string>

#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "render/BreakBrick.h"
#include "runtime/IntMap.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"

namespace world {

namespace {

rt::String breakAttr(Area& a, const char* name) {
    quonda::eventscript::IXml* xml = a.info ? a.info->xml.get() : nullptr;
    if (xml && xml->exists(rt::String(name))) return xml->get(rt::String(name));
    return rt::String("break");
}

void traceMissing(const std::string& what, const rt::String& id) {
    quonda::common::TraceOutput::trace(
        rt::Dynamic(rt::String(what + id.str())),
        quonda::common::TraceOutput::position("AreaBreak.cpp", 0, "Area", "getBrickBreak"));
}

}  // namespace

rt::String Area::getBreakTile() {
    return breakAttr(*this, "break_tile");
}

rt::String Area::getBreakAnim() {
    return breakAttr(*this, "break_anim");
}

rt::Dynamic Area::getBrickBreak(int32_t x, int32_t y, int32_t z) {
    const int32_t key = getIdx(x, y, z);
    // The map and the overlay list are fields scripts can clear: none is an empty one.
    rt::Dynamic found = break_map ? break_map->get(key) : rt::Dynamic();
    if (!found.isNull()) return found;
    const rt::String tileId = getBreakTile(), animId = getBreakAnim();
    rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::find(tileId);
    if (!tile) traceMissing("No Tile found: ", tileId);
    rt::Ref<quonda::tile::TileAnimation> anim = quonda::tile::TileAnimation::find(animId);
    if (!anim) traceMissing("No Animation found: ", animId);
    // The crack is drawn from the tile's base layer: a tile without one has nothing to show.
    const rt::Dynamic base = tile && tile->base ? rt::Dynamic(tile->base) : rt::Dynamic();
    if (!tile || !anim || base.isNull()) {
        endBrickBreak(x, y, z);
        return rt::Dynamic();
    }
    rt::Dynamic made(
        rt::make<render::BreakBrick>(x, y, z, rt::Dynamic(rt::Ref<Area>(this)), base, rt::Dynamic(anim), 10.0));
    rt::scratch(overlays).items.push_back(made);
    rt::scratch(break_map).set(key, made);
    return made;
}

bool Area::incBrickBreak(int32_t x, int32_t y, int32_t z, double amount, int32_t flags) {
    const rt::Dynamic made = getBrickBreak(x, y, z);
    auto* o = made.as<render::BreakBrick>();
    if (!o) {
        endBrickBreak(x, y, z);
        return false;
    }
    // Nothing to add (or a progress too large to grow) is no reason to end the break: only
    // reaching the overlay's length is.
    const double raised = o->frame + amount;
    if (!(amount > 0) || raised == o->frame) return true;
    if (o->setFrame(raised)) {
        o->flags = flags;
        return true;
    }
    endBrickBreak(x, y, z);
    return false;
}

void Area::endBrickBreak(int32_t x, int32_t y, int32_t z) {
    const rt::Dynamic found = break_map ? break_map->get(getIdx(x, y, z)) : rt::Dynamic();
    if (found.isNull()) return;
    removeBreak(found);
    addParticles(rt::String("break"), double(x) + 0.5, double(y) + 0.5, double(z) + 0.5);
}

void Area::removeBreak(const rt::Dynamic& overlay) {
    auto* o = overlay.as<render::BreakBrick>();
    if (!overlay.isNull() && !o) rt::invalidCast();
    rt::checkNotNull(o);
    rt::Ref<render::BreakBrick> keep(o);
    const int32_t key = getIdx(o->tile_x, o->tile_y, o->tile_z);
    // Only this overlay's own entry: a stale overlay must not take a newer one's place.
    if (break_map && break_map->get(key).asObject() == o) break_map->remove(key);
    if (overlays) {
        auto& list = overlays->items;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->asObject() == o) {
                list.erase(it);
                break;
            }
    }
    o->destroy();
}

}  // namespace world
