// A world object's ground decal.

#include "quonda/common/Bounds3D.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/tile/Tile.h"
#include "render/QuadOverlay.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"

namespace world {

// Only a tile laid out into cells has a base cell to draw; any other tile makes no decal.
void BaseObject::makeGround() {
    const BaseObjectInfo* def = info.get();
    if (!def || def->ground_tile.isNull() || !def->ground_bounds) return;
    const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(def->ground_tile);
    if (!tile || !tile->base) return;
    const rt::Dynamic base(tile->base);
    const bool rotate = !def->xml || def->xml->get(rt::String("rotate_ground")) != rt::String("false");
    ground = rt::Dynamic(
        rt::make<render::QuadOverlay>(def->ground_bounds, base, rt::Dynamic(rt::Ref<BaseObject>(this)), rotate));
}

}  // namespace world
