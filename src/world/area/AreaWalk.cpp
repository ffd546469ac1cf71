// Walkability: whether a walker may stand in a tile, whether a box is free, and where the
// ladders next to a tile are.

#include <algorithm>
#include <vector>

#include "physics/RigidBody.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/AreaWalk.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/ground/GroundWord.h"

namespace world {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace walk {

const Material& materialAt(Area& a, int32_t x, int32_t y, int32_t z) {
    // The registry answers material 0 for an index past its end.
    return *rt::checkNotNull(Materials::get_materials()->get(a.getIndex(x, y, z)));
}

// Ramp 0 and the other ramp values count alike here, while emptyBounds stops only at ramp 0: a
// blocking cell with ramp 2 refuses a walker but leaves a box free.
bool solid(const Material& m) {
    return (m.flags & Material::FLAG_BLOCK) && m.ramp != -1;
}

// By name: params is the definition's anonymous object, which data and scripts fill.
rt::Dynamic hook(BaseObject& o, const char* name) {
    const rt::Dynamic& params = o.info->params;
    // A member that holds null reads the same as a missing one, so canEnter then falls back to its
    // own object tests.
    if (!params.isObject() || !rt::hasMember(params, name)) return rt::Dynamic();
    return rt::readMember(params, name, true);
}

// Only null and a real false refuse. A hook that answers the number 0 lets the walker in.
bool refuses(const rt::Dynamic& answer) {
    return answer.isNull() || (answer.isBool() && !answer.asBool());
}

bool hookAllows(BaseObject& o, const rt::Dynamic& canEnter, int32_t x, int32_t y, int32_t z, int32_t mask) {
    quonda::renderer::Point& p = rt::scratch(BaseObject::point_);
    // The tile's centre, not its corner: tile (3, 4, 5) starts as (3.5, 4.5, 5.5), and
    // transformPoint then rewrites the point in place.
    p.set(double(x) + 0.5, double(y) + 0.5, double(z) + 0.5, 1);
    o.transformPoint(&p);
    return !refuses(rt::call(canEnter, {rt::Dynamic(rt::Ref<quonda::renderer::Point>(&p)), rt::Dynamic(mask)}));
}

std::vector<rt::Ref<BaseObject>> blockersIn(Area& a, quonda::common::Bounds3D_Float* box, double margin,
                                            const rt::Dynamic& shapeFilter, int32_t mask) {
    // Counted references keep the objects alive while the caller runs hooks, even if a script
    // drops one from the area.
    std::vector<rt::Ref<BaseObject>> out;
    // The hooks called afterwards may query the area again: the list is copied first.
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(a.getObjects(rt::Dynamic(), box, margin, shapeFilter)->items))
        if (auto* o = v.as<BaseObject>(); o && o->info && (o->info->block & mask) != 0) out.emplace_back(o);
    return out;
}

quonda::common::Bounds3D_Float* scratchBox(double x0, double y0, double z0, double x1, double y1, double z1) {
    // Must come before tmp is dereferenced on the next line.
    Area::initStatics();
    quonda::common::Bounds3D_Float& b = *Area::tmp;
    b.min_x = x0, b.min_y = y0, b.min_z = z0;
    b.max_x = x1, b.max_y = y1, b.max_z = z1;
    return &b;
}

}  // namespace walk

bool Area::isSolid(int32_t x, int32_t y, int32_t z) {
    return walk::solid(walk::materialAt(*this, x, y, z));
}

bool Area::canEnter(int32_t x, int32_t y, int32_t z, int32_t mask, int32_t flags) {
    if (x < 0 || y < 0 || z < 0 || x >= getWidth() || y >= getHeight() || z >= getDepth()) return false;
    if (isSolid(x, y, z)) return false;
    // At z = 0 this asks for cell -1, which lies outside the grid and reads as material 0. In the
    // test below, ramp -1 counts as odd, so such a block asks for no free cell above.
    const Material& below = walk::materialAt(*this, x, y, rt::wrapSub(z, 1));
    // On a full block or an even ramp the walker's head needs the cell above free too.
    if ((below.flags & Material::FLAG_BLOCK) && (below.ramp & 1) == 0 && isSolid(x, y, rt::wrapAdd(z, 1))) return false;
    // With no mask only the cells decide, and the objects are not queried.
    if (mask == 0) return true;
    // The list is complete before the first pass, so a hook that queries the area and overwrites
    // the scratch box does not disturb this walk.
    for (const rt::Ref<BaseObject>& o : walk::blockersIn(*this, walk::walkerBox(x, y, z), 0, rt::Dynamic(), mask)) {
        // By name: params is the definition's anonymous object, which data and scripts fill.
        const rt::Dynamic canEnterHook = walk::hook(*o, "canEnter");
        // A hook has the only say for its object: when it allows the walker, the self and box
        // tests below are skipped.
        if (!canEnterHook.isNull()) {
            if (!walk::hookAllows(*o, canEnterHook, x, y, z, mask)) return false;
            continue;
        }
        if ((o->info->self & flags) != 0) return false;
        if (blocksTile(o->getAABB(), x, y, z)) return false;
    }
    return true;
}

bool Area::emptyBounds(quonda::common::Bounds3D_Float* bounds, int32_t mask, double margin,
                       const rt::Dynamic& shapeFilter) {
    rt::checkNotNull(bounds);
    // One object sharing a bit with the mask is enough; its canEnter hook is not asked.
    if (mask != 0 && !walk::blockersIn(*this, bounds, margin, shapeFilter, mask).empty()) return false;
    // The upper end is exclusive: min 1.2, max 2.5 and margin 0.5 give cells 0 to 2. Clipping
    // leaves out what lies beyond the grid, so that part counts as free here, though canEnter
    // refuses such tiles.
    const int32_t x0 = std::max(0, detail::cellFloor(bounds->min_x - margin)),
                  x1 = std::min(getWidth(), detail::cellCeil(bounds->max_x + margin));
    const int32_t y0 = std::max(0, detail::cellFloor(bounds->min_y - margin)),
                  y1 = std::min(getHeight(), detail::cellCeil(bounds->max_y + margin));
    const int32_t z0 = std::max(0, detail::cellFloor(bounds->min_z - margin)),
                  z1 = std::min(getDepth(), detail::cellCeil(bounds->max_z + margin));
    for (int32_t z = z0; z < z1; ++z)
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const Material& m = walk::materialAt(*this, x, y, z);
                if ((m.flags & Material::FLAG_BLOCK) && m.ramp == 0) return false;
            }
    return true;
}

// The answer is the side the ladder's cell is on: 0 for x + 1, 1 for y + 1, 2 for x - 1, 3 for y -
// 1. The first match wins, so ladders on both x sides give 2. Compare with -1, since 0 is a real
// direction.
int32_t Area::getLadderDir(int32_t x, int32_t y, int32_t z) {
    if (getGround(rt::wrapSub(x, 1), y, z) & GroundWord::LADDER_R) return 2;
    if (getGround(rt::wrapAdd(x, 1), y, z) & GroundWord::LADDER_L) return 0;
    if (getGround(x, rt::wrapSub(y, 1), z) & GroundWord::LADDER_U) return 3;
    if (getGround(x, rt::wrapAdd(y, 1), z) & GroundWord::LADDER_D) return 1;
    return -1;
}

}  // namespace world
