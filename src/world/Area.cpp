/*
 * Joins a grid of voxel chunks to a physics world, in which the ground is one static body with a
 * custom geometry. Cell reads split a coordinate into chunk and local parts, and a material's
 * flags and ramp decide the collision shape. Cell changes are announced by an event and wake the
 * ground body. Box and ray queries reuse callback and vector objects owned by the area, so their
 * results last only until the next query of the same kind.
 */
#include "world/Area.h"

#include <limits>

#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/AABBCallback.h"
#include "world/GroundEvent.h"
#include "world/ItemCallback.h"
#include "world/RaytraceCallback.h"
#include "world/WorldDetector.h"
#include "world/WorldGeometry.h"

namespace world {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace detail {

// Sides beyond the Int range clamp to it; NaN gives an empty range through the callers'
// clamps to the grid (floor and ceil of NaN convert to 0 both).
int32_t cellFloor(double v) {
    // Rounds toward negative infinity, so -0.25 belongs to cell -1, where a plain cast would give
    // 0.
    return rt::doubleToInt(std::floor(std::clamp(v, -2147483648.0, 2147483647.0)));
}

int32_t cellCeil(double v) {
    // Gives an exclusive end: a side at 2.0 ends after cell 1, and one at 2.1 also takes in cell
    // 2.
    return rt::doubleToInt(std::ceil(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace detail

namespace {

// Chunks per axis: at most 32 (512 cells, the range of the packed tile keys), so that no
// size handed in by name allocates a grid beyond memory.
int32_t gridSide(int32_t chunks) {
    // A negative count becomes 0, which gives a grid without cells.
    return std::clamp(chunks, 0, 32);
}

}  // namespace

Area::Area(int32_t width, int32_t height, int32_t depth, double gravity)
    : GridChunkList(gridSide(width), gridSide(height), gridSide(depth)),
      block(rt::make<quonda::voxels::renderer::BlockCollisionBounds>()),
      queryBox_(rt::make<physics::Aabb>()),
      rayFrom_(rt::make<physics::Vec3>()),
      rayTo_(rt::make<physics::Vec3>()) {
    world = rt::make<physics::World>();
    // The default gravity of -0.1 becomes -15 along z.
    world->setGravity(0, 0, gravity * 150);
    // The detectors are in place before the ground body joins the world, so no step or query can
    // meet the ground geometry without them.
    setupDetector(world->getCollisionMatrix());

    auto bodyConfig = rt::make<physics::RigidBodyConfig>();
    bodyConfig->type = physics::RigidBodyConfig::STATIC;
    body = rt::make<physics::RigidBody>(bodyConfig);
    geom = rt::make<WorldGeometry>(this);
    auto shapeConfig = rt::make<physics::ShapeConfig>();
    shapeConfig->collisionGroup = GROUND_GROUP;
    // All bits are set, so the mask excludes no collision group.
    shapeConfig->collisionMask = -1;
    shapeConfig->geometry = geom;
    auto shape = rt::make<physics::Shape>(shapeConfig);
    // Lets code that is handed this shape find the area it belongs to.
    shape->userData = rt::Dynamic(rt::Ref<Area>(this));
    body->addShape(shape);
    world->addRigidBody(body);

    raytraceCallback = rt::make<RaytraceCallback>(this);
    aabbCallback = rt::make<AABBCallback>();
    itemCallback = rt::make<ItemCallback>();
}

void Area::setupDetector(physics::CollisionMatrix* matrix) {
    rt::checkNotNull(matrix);
    auto swapped = rt::make<WorldDetector>(this, matrix, true);
    auto plain = rt::make<WorldDetector>(this, matrix, false);
    // Relies on the geometry type constants from SPHERE to CONVEX_HULL being consecutive. Each
    // pair is registered in both orders, and the flag passed to the detector tells it that the
    // ground comes second. A new shape type outside this range needs its own registration.
    for (int32_t t = physics::Geometry::SPHERE; t <= physics::Geometry::CONVEX_HULL; ++t) {
        matrix->setDetector(t, WorldGeometry::TYPE, swapped);
        matrix->setDetector(WorldGeometry::TYPE, t, plain);
    }
    // Two ground geometries never touch.
    matrix->setDetector(WorldGeometry::TYPE, WorldGeometry::TYPE, rt::make<physics::Detector>(false));
}

Chunk* Area::chunkAt(int32_t x, int32_t y, int32_t z) {
    // The shift divides by 16 rounding down, also for negative cells: cell 37 is in chunk 2 and
    // cell -1 in chunk -1.
    return getChunk(x >> 4, y >> 4, z >> 4);
}

int32_t Area::getIndex(int32_t x, int32_t y, int32_t z) {
    Chunk* c = chunkAt(x, y, z);
    // The mask gives the position within the chunk, 0 to 15: cell 37 is local cell 5, and cell -1
    // is local cell 15.
    return c ? c->data()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] : 0;
}

int32_t Area::getGround(int32_t x, int32_t y, int32_t z) {
    if (!inBounds(x >> 4, y >> 4, z >> 4)) return 0;
    Chunk* c = chunkAt(x, y, z);
    return c ? c->flags()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] : 0;
}

bool Area::setIndex(int32_t x, int32_t y, int32_t z, int32_t index) {
    const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
    if (!inBounds(cx, cy, cz)) return false;
    Chunk* c = getChunk(cx, cy, cz);
    if (!c) {
        // The chunk is made before old and new values are compared, so even a write that changes
        // nothing can leave a new chunk in the grid.
        auto made = rt::make<Chunk>(rt::Dynamic(rt::Ref<Area>(this)), cx, cy, cz);
        setChunk(made.get());
        c = made.get();
    }
    // The chunk's set returns the previous index, which serves both the change test and the event.
    const int32_t old = c->set(x & 15, y & 15, z & 15, index);
    if (old == index) return false;
    auto event = rt::make<GroundEvent>(rt::String("updated"), x, y, z, old, index);
    // Listeners run with the new index already stored, and before the ground body is woken.
    dispatchEvent(event.get());
    if (body) body->wakeUp();
    return true;
}

int32_t Area::shapeOf(int32_t index) {
    // An index without a material counts as not blocking. A ramp of 0 is a full cube, so callers
    // must test for 0 or more, not for a nonzero value.
    const Material* m = Materials::get_materials()->get(index);
    return m && (m->flags & Material::FLAG_BLOCK) ? m->ramp : -1;
}

int32_t Area::isBlocking(int32_t x, int32_t y, int32_t z) {
    return shapeOf(getIndex(x, y, z));
}

int32_t Area::__isBlockingIncWater(int32_t x, int32_t y, int32_t z) {
    // Water wins over the cell's own material: ground word 0x4000 has water level 2, so the cell
    // is a full cube even if its material is a ramp or does not block.
    if (__incWater && waterLevel(getGround(x, y, z)) != 0) return 0;
    return isBlocking(x, y, z);
}

int32_t Area::getWidth() const {
    // The grid's bounds count chunks of 16 cells, so a maximum of 3 gives 48 cells.
    return bounds ? rt::wrapMul(bounds->max_x, 16) : 0;
}

int32_t Area::getHeight() const {
    return bounds ? rt::wrapMul(bounds->max_y, 16) : 0;
}

int32_t Area::getDepth() const {
    return bounds ? rt::wrapMul(bounds->max_z, 16) : 0;
}

void Area::cellBounds(int32_t out[6]) const {
    out[0] = out[1] = out[2] = 0;
    out[3] = getWidth();
    out[4] = getHeight();
    out[5] = getDepth();
}

void Area::handlePhysics(double a) {
    if (!world) return;
    // At least 1.5 steps per unit of a keep each step within 1/90: a = 4 gives 6 steps of 4/360.
    // The minimum of two makes a = 1 run as two steps of 1/120.
    const int32_t steps = std::max(2, rt::doubleToInt(std::ceil(a * 1.5)));
    const double h = a / (steps * 60.0);
    for (int32_t i = 0; i < steps; ++i) world->step(h);
}

rt::Ref<rt::ArrayObj> Area::getObjects(const rt::Dynamic& filter, quonda::common::Bounds3D_Float* box, double margin,
                                       const rt::Dynamic& shapeFilter) {
    rt::checkNotNull(box);
    // The callback and the query box are shared by all calls, so a caller that needs the list
    // beyond the next query must copy it. A filter must not start another box query on the same
    // area.
    aabbCallback->init(filter, shapeFilter);
    queryBox_->set(box->min_x - margin, box->min_y - margin, box->min_z - margin, box->max_x + margin,
                   box->max_y + margin, box->max_z + margin);
    world->aabbTest(aabbCallback.get(), queryBox_.get());
    return aabbCallback->objects;
}

ItemCallback* Area::getObjectsAndItems(const rt::Dynamic& objectFilter, const rt::Dynamic& itemFilter,
                                       quonda::common::Bounds3D_Float* box, double margin,
                                       const rt::Dynamic& shapeFilter) {
    rt::checkNotNull(box);
    // Uses its own callback, so the result of getObjects is left alone, but the query box is the
    // same one.
    itemCallback->init(objectFilter, itemFilter, shapeFilter);
    queryBox_->set(box->min_x - margin, box->min_y - margin, box->min_z - margin, box->max_x + margin,
                   box->max_y + margin, box->max_z + margin);
    world->aabbTest(itemCallback.get(), queryBox_.get());
    return itemCallback.get();
}

double Area::raytrace(bool incWorld, const rt::Dynamic& filter, const rt::Dynamic& from, const rt::Dynamic& to,
                      int32_t flags, bool incWater) {
    rt::checkNotNull(from.asObject());
    rt::checkNotNull(to.asObject());
    // Reads members by name, so the points may be of different types.
    auto coord = [](const rt::Dynamic& p, const char* name) { return rt::toNumber(rt::readMember(p, name, true)); };
    return raytraceXYZ(incWorld, filter, coord(from, "x"), coord(from, "y"), coord(from, "z"), coord(to, "x"),
                       coord(to, "y"), coord(to, "z"), flags, incWater);
}

double Area::raytraceXYZ(bool incWorld, const rt::Dynamic& filter, double fx, double fy, double fz, double tx,
                         double ty, double tz, int32_t flags, bool incWater) {
    rayFrom_->set(fx, fy, fz);
    rayTo_->set(tx, ty, tz);
    // The flag is a field because __isBlockingIncWater takes only cell coordinates. It must be set
    // before the cast and holds only for its duration.
    __incWater = incWater;
    raytraceCallback->init(incWorld, filter, flags);
    try {
        world->rayCast(raytraceCallback.get(), rayFrom_.get(), rayTo_.get());
    } catch (...) {
        __incWater = false;  // a throwing filter must not leave water solid for later rays
        throw;
    }
    __incWater = false;
    // The fraction is relative to the whole segment: a nearest hit 4 units along a ray of 10 gives
    // 0.4.
    return raytraceCallback->fraction;
}

void Area::traverse(rt::Tracer& t) {
    // These three are private and not registered in reflect, so they are reported here before the
    // base class reports its own.
    t(queryBox_);
    t(rayFrom_);
    t(rayTo_);
    GridChunkList::traverse(t);
}

void Area::reflect(rt::ClassBuilder<Area>& c) {
    // C++ default arguments are not part of a member pointer's type, so the defaults given here
    // repeat those in the header and must change together with them.
    c.name("world.Area")
        .parent<quonda::voxels::world::GridChunkList>()
        .ctor<int32_t, int32_t, int32_t, double>({1, 1, 1, -0.1})
        .field("world", &Area::world)
        .field("body", &Area::body)
        .field("geom", &Area::geom)
        .field("block", &Area::block)
        .field("__incWater", &Area::__incWater)
        .field("aabbCallback", &Area::aabbCallback)
        .field("itemCallback", &Area::itemCallback)
        .field("raytraceCallback", &Area::raytraceCallback)
        .method("setupDetector", &Area::setupDetector)
        .method("getIndex", &Area::getIndex)
        .method("setIndex", &Area::setIndex)
        .method("getGround", &Area::getGround)
        .method("isBlocking", &Area::isBlocking)
        .method("__isBlockingIncWater", &Area::__isBlockingIncWater)
        .method("getWidth", &Area::getWidth)
        .method("getHeight", &Area::getHeight)
        .method("getDepth", &Area::getDepth)
        .method("handlePhysics", &Area::handlePhysics)
        .method("getObjects", &Area::getObjects)
        .method("getObjectsAndItems", &Area::getObjectsAndItems)
        .method("raytrace", &Area::raytrace, {-1, false});
}

}  // namespace world
