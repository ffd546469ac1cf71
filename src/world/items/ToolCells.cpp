/*
 * Reads cells of an area for the tool operations and sets up the boxes they draw or query with. A
 * cell is looked up through material(), and the tests on blocking, ramp and mine power then work
 * on that pointer, each accepting null. Apart from one scratch box in structureOn, nothing is kept
 * between calls.
 */
#include "world/items/ToolCells.h"
#include "world/ground/GroundWord.h"

#include <cmath>

#include "physics/Shape.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/BreakBrick.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/objects/BaseObject.h"
#include "world/info/GroundInfo.h"
#include "world/info/MaterialInfo.h"

namespace world {

using quonda::voxels::world::Material;

// The first test is written as a negation because each comparison with NaN is false, which sends
// NaN to the lower limit. Clamping comes before the conversion, so doubleToInt sees only values in
// range: -0.25 gives -1, and 1e12 gives FAR.
int32_t ToolCells::floorCell(double v) {
    const double f = std::floor(v);
    if (!(f > -FAR)) return -FAR;
    return f < FAR ? rt::doubleToInt(f) : FAR;
}

Material* ToolCells::material(Area& area, int32_t x, int32_t y, int32_t z) {
    return area.get(x, y, z).get();
}

bool ToolCells::blocking(const Material* m) {
    return m && (m->flags & 1) != 0;
}

bool ToolCells::fullBlock(const Material* m) {
    return blocking(m) && m->ramp == 0;
}

// Since a full block has ramp 0, the value for a cell that does not block has to be something
// other than 0.
int32_t ToolCells::shape(Area& area, int32_t x, int32_t y, int32_t z) {
    const Material* m = material(area, x, y, z);
    return blocking(m) ? m->ramp : -1;
}

// Bit 1 of the ramp marks the flat-topped ones: ramps 2, 3 and 6 pass, while 1, 4 and 5 fail. The
// ground word is read only when the material did not settle it and water is allowed.
bool ToolCells::isGround(Area& area, int32_t x, int32_t y, int32_t z, bool water) {
    const Material* m = material(area, x, y, z);
    if (blocking(m) && (m->ramp == 0 || (m->ramp & 2) != 0)) return true;
    return water && GroundWord::hasWater(area.getGround(x, y, z));
}

// A null material, or one whose info is not a MaterialInfo, yields NO_MINE_POWER.
int32_t ToolCells::minePower(const Material* m) {
    auto* info = m ? m->info.as<MaterialInfo>() : nullptr;
    return info ? info->mine_power : NO_MINE_POWER;
}

void ToolCells::unitCube(quonda::common::Bounds3D_Float& b, double x, double y, double z) {
    b.min_x = x;
    b.min_y = y;
    b.min_z = z;
    b.max_x = x + 1;
    b.max_y = y + 1;
    b.max_z = z + 1;
}

namespace {

// Lays a box onto the floor of a ramp cell, as the crack overlay lays its boxes.
void skewOnRamp(int32_t ramp, quonda::renderer::Mat4& transform) {
    if (ramp == 0) return;
    render::BreakBrick::rampSkew(ramp, &transform);
}

}  // namespace

// The box is a unit cube around the origin, and the matrix flattens it to h and moves it into
// place. With z = 4 and h = 0.2 the centre lies at 5.1, so the slab spans 5.0 to 5.2, resting on
// the cell's top.
int32_t ToolCells::groundSlab(Area& area, quonda::common::Bounds3D_Float& bounds, quonda::renderer::Mat4& transform,
                              int32_t x, int32_t y, int32_t z, double h) {
    bounds.min_x = bounds.min_y = bounds.min_z = -0.5;
    bounds.max_x = bounds.max_y = bounds.max_z = 0.5;
    transform.identity();
    transform._set(10, h);
    transform._set(12, x + 0.5);
    transform._set(13, y + 0.5);
    transform._set(14, z + 1.0 + h / 2);
    int32_t ramp = material(area, x, y, z)->ramp;
    if (ramp & 2) ramp = 0;
    skewOnRamp(ramp, transform);
    return ramp;
}

double ToolCells::cableHeight(Area& area) {
    GroundInfo* g = area.info ? area.info->groundInfo.get() : nullptr;
    return g ? g->cableHeight : 0.125;
}

double ToolCells::ladderThickness(Area& area) {
    GroundInfo* g = area.info ? area.info->groundInfo.get() : nullptr;
    return g ? g->ladderThickness : 0.125;
}

// The query box straddles the top face of the cell: for z = 4 it reaches from 4.1 to 5.1, around
// top = 5. The filters then decide which objects and shapes count.
rt::Dynamic ToolCells::structureOn(Area& area, int32_t x, int32_t y, int32_t z) {
    // Scratch: the query copies the box before anything else can change it.
    static rt::Ref<quonda::common::Bounds3D_Float>& scratch =
        *new rt::Ref<quonda::common::Bounds3D_Float>(rt::make<quonda::common::Bounds3D_Float>());
    quonda::common::Bounds3D_Float& box = *scratch;
    box.min_x = x;
    box.min_y = y;
    box.min_z = z + 0.1;
    box.max_x = x + 1.0;
    box.max_y = y + 1.0;
    box.max_z = z + 1.1;
    const double top = z + 1.0;
    const rt::Dynamic onTop = rt::makeFunction(
        [top](rt::Args a) { return rt::Dynamic(Action::filterStructureOn(top, rt::argOr(a, 0).as<BaseObject>())); });
    const rt::Dynamic shapes = rt::makeFunction(
        [](rt::Args a) { return rt::Dynamic(Action::filterStructureShape(rt::argOr(a, 0).as<physics::Shape>())); });
    rt::Ref<rt::ArrayObj> found = area.getObjects(onTop, &box, -0.05, shapes);
    return found && found->length() > 0 ? found->get(0) : rt::Dynamic();
}

}  // namespace world
