// The cell operations of an area that read and write material indices through definitions:
// setting a cell from a material id, switching its overlay, and the per-cell material tests.
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/ground/GroundEvent.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"
#include "world/info/MaterialInfo.h"
#include "world/ground/WaterCells.h"

namespace world {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

Material* cellMaterialOf(int32_t index) {
    return Materials::get_materials()->get(index);
}

// The definition a material was made from; a foreign definition is a cast error.
MaterialInfo* cellInfoOf(const Material* m) {
    // No material and a material without a definition both give null, which callers take as an
    // undefined cell.
    if (!m || m->info.isNull()) return nullptr;
    auto* info = m->info.as<MaterialInfo>();
    if (!info) rt::invalidCast();
    return info;
}

}  // namespace

// Returns whether the stored index changed, not whether the call was valid: writing the same index
// again gives false, as does a cell for which no chunk can be had.
bool Area::setIndex(int32_t x, int32_t y, int32_t z, int32_t index) {
    // The shift rounds down for negative cells too, matching the mask used for the place within
    // the chunk: 37 is chunk 2, place 5, and -1 is chunk -1, place 15.
    const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
    Chunk* c = getChunk(cx, cy, cz);
    if (!c) {
        if (inBounds(cx, cy, cz)) {
            auto made = rt::make<Chunk>(rt::Dynamic(rt::Ref<Area>(this)), cx, cy, cz);
            setChunk(made.get());
        } else {
            makeUnsavedChunk(cx, cy, cz);  // nothing where the chunk key would alias
        }
        // Looked up again because makeUnsavedChunk may have made nothing.
        c = getChunk(cx, cy, cz);
        if (!c) return false;
    }
    const int32_t old = c->set(x & 15, y & 15, z & 15, index);
    // Outside the bounds the index is stored and the change reported, but there is no change
    // count, event, water update or waking of the body.
    if (old == index || !inBounds(cx, cy, cz)) return old != index;
    ++cellChanges;
    static const rt::String kUpdated("updated");
    // The event goes out after the write, so a listener that reads the cell finds the new index;
    // the old one is available only from the event.
    if (hasEventListener(kUpdated)) {  // no one to tell: no event to make
        auto event = rt::make<GroundEvent>(kUpdated, x, y, z, old, index);
        dispatchEvent(event.get());
    }
    const int32_t shape = shapeOf(index);
    // Swapping materials of equal shape, such as a mere overlay change, skips the water and ground
    // updates.
    if (shape != shapeOf(old)) {
        updateWaterMineBlock(x, y, z);
        // A cell that stops blocking no longer holds up a switch or power structure above it.
        if (shape == -1) {
            // Added as unsigned so that the largest height wraps round instead of overflowing a
            // signed integer.
            const int32_t above = int32_t(uint32_t(z) + 1u);
            setGround(x, y, above, getGround(x, y, above) & ~(GroundWord::SWITCH | GroundWord::POWSTRUC));
        }
    }
    // Reached for each change within the bounds, even when the shape stayed the same.
    if (body) body->wakeUp();
    return true;
}

// An unknown id is not refused: it writes index 0, and without a definition setMaterial moves
// nothing out of the way.
bool Area::set(int32_t x, int32_t y, int32_t z, const rt::String& id, const rt::String& overlay, int32_t ramp) {
    rt::Ref<MaterialInfo> info = MaterialInfo::get(id);  // traces an unknown id
    return setMaterial(x, y, z, info.get(), info ? info->getIndex(ramp, overlay) : 0);
}

// The caller must pass an info and index that belong together: info decides whether the cell needs
// clearing, while index alone is what gets stored.
bool Area::setMaterial(int32_t x, int32_t y, int32_t z, MaterialInfo* info, int32_t index) {
    // Only bodies other than the ground's can be in the way: while there are none (as during
    // generation) the query would find nothing.
    const bool movers = !world || world->getNumRigidBodies() > 1 ||
                        (world->getNumRigidBodies() == 1 && world->getRigidBody(0) != body.get());
    // The space is cleared before the block is written, so that bodies are not left inside a solid
    // cell. Materials that do not block skip this.
    if (info && (info->flags & Material::FLAG_BLOCK) && movers) {
        quonda::common::Bounds3D_Float box(x, y, z, 1, 1, 1);
        vacate(&box, GROUND_GROUP, true);
    }
    return setIndex(x, y, z, index);
}

// Keeps the material and its ramp and looks up the index of the same definition with the other
// overlay. It goes straight to setIndex, so nothing is vacated.
bool Area::setOverlay(int32_t x, int32_t y, int32_t z, const rt::String& overlay) {
    Material* m = cellMaterialOf(getIndex(x, y, z));
    MaterialInfo* info = cellInfoOf(m);
    if (!info) return false;
    const rt::String current = m->data.isNull() ? rt::String() : m->data.asString();
    // A null overlay and an empty one count as different, which comparing the text alone would
    // miss.
    if (current.isNull() == overlay.isNull() && current.view() == overlay.view()) return false;
    return setIndex(x, y, z, info->getIndex(m->ramp, overlay));
}

rt::Ref<Material> Area::get(int32_t x, int32_t y, int32_t z) {
    return rt::Ref<Material>(cellMaterialOf(getIndex(x, y, z)));
}

rt::Ref<MaterialInfo> Area::getInfo(int32_t x, int32_t y, int32_t z) {
    return rt::Ref<MaterialInfo>(cellInfoOf(cellMaterialOf(getIndex(x, y, z))));
}

rt::String Area::getId(int32_t x, int32_t y, int32_t z) {
    MaterialInfo* info = cellInfoOf(cellMaterialOf(getIndex(x, y, z)));
    return info ? info->id : rt::String();
}

// A cell without a material and a material without an overlay give the same answer, so the result
// cannot tell them apart.
rt::String Area::getOverlay(int32_t x, int32_t y, int32_t z) {
    Material* m = cellMaterialOf(getIndex(x, y, z));
    return m && !m->data.isNull() ? m->data.asString() : rt::String();
}

int32_t Area::isBlockingWater(int32_t x, int32_t y, int32_t z) {
    return WaterCells(*this).blockingWater(x, y, z);
}

bool Area::blocksLight(int32_t x, int32_t y, int32_t z) {
    const Material* m = cellMaterialOf(getIndex(x, y, z));
    return m && (m->flags & MaterialInfo::FLAG_BLOCK_LIGHT);
}

bool Area::flagsSet(int32_t x, int32_t y, int32_t z, int32_t mask) {
    const Material* m = cellMaterialOf(getIndex(x, y, z));
    // Every bit of the mask is required: flags 4 fail a mask of 6. A cell without a material has
    // no flags and passes only a mask of 0.
    return ((m ? m->flags : 0) & mask) == mask;
}

// Scripts find these methods by the quoted names, which differ from the C++ names in places, so a
// method can be renamed here as long as its string stays.
void Area::reflectGround(rt::ClassBuilder<Area>& c) {
    using D = rt::Dynamic;
    // The braces hold defaults for trailing arguments: a script that leaves out the ramp gets 0.
    c.method("set", &Area::set, {D(int32_t(0))})
        .method("setOverlay", &Area::setOverlay)
        .method("get", &Area::get)
        .method("getInfo", &Area::getInfo)
        .method("getId", &Area::getId)
        .method("getOverlay", &Area::getOverlay)
        .method("isBlockingWater", &Area::isBlockingWater)
        .method("blocksLight", &Area::blocksLight)
        .method("flagsSet", &Area::flagsSet)
        .method("__setGround", &Area::setGroundInChunk)
        .method("addGround", &Area::addGround)
        .method("remGround", &Area::remGround)
        .method("replaceGround", &Area::replaceGround)
        .method("updateGround", &Area::updateGround)
        .method("__updateGroundXY", &Area::updateGroundXY)
        .method("__updateGround", &Area::updateGroundCell)
        .method("hasWater", &Area::hasWater)
        .method("getWaterLevel", &Area::getWaterLevel)
        .method("setWaterLevel", &Area::setWaterLevel)
        .method("addWaterLevel", &Area::addWaterLevel)
        .method("changeWaterLevel", &Area::changeWaterLevel)
        .method("__getWaterLevel", &Area::getWaterLevel_)
        .method("__getWaterLevelDrop", &Area::getWaterLevelDrop)
        .method("canEnterFrom", &Area::canEnterFrom)
        .method("getWaterBlock", &Area::getWaterBlock)
        .method("inWater", &Area::inWater, {D(true)})
        .method("__getWaterHeight", &Area::getWaterHeight_)
        .method("addWaterFlowTile", &Area::addWaterFlowTile)
        .method("__updateWaterMineBlock", &Area::updateWaterMineBlock)
        .method("computeWaterHeight", &Area::computeWaterHeight)
        .method("__createHeightmap", &Area::createHeightmap)
        .method("getHeightmap", &Area::getHeightmap)
        .method("getWaterHeightmap", &Area::getWaterHeightmap)
        .method("__getHeightmap", &Area::getHeightmap_)
        .method("getLandHeight", &Area::getLandHeight)
        .method("getWaterHeight", &Area::getWaterHeight);
}

}  // namespace world
