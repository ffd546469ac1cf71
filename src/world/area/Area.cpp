/*
 * Builds a world area on top of its chunk grid and answers basic questions about it: what a cell
 * holds, whether it blocks, which objects lie in a box and how far a ray gets. Both constructors
 * size the grid and then share build; the one with a definition goes on to the sky, the script
 * variables and the timers. Queries reuse boxes, vectors and callbacks that the area keeps, so an
 * answer lasts until the next query of its kind. The static helpers serve path search, packed tile
 * keys and scripts, which reach the area through the names in reflect.
 */
#include "world/area/Area.h"

#include <limits>

#include "physics/Joint.h"
#include "physics/RevoluteJoint.h"
#include "physics/RevoluteJointConfig.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "platform/Image.h"
#include "quonda/common/Array2D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/Node3D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/TreeValues.h"
#include "world/area/AABBCallback.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/lights/Billboards.h"
#include "world/state/GameState.h"
#include "world/ground/GroundEvent.h"
#include "world/ground/GroundWord.h"
#include "world/area/ItemCallback.h"
#include "world/area/ClosedTiles.h"
#include "world/area/PathObjects.h"
#include "world/items/ItemParticle.h"
#include "world/power/PowerNetwork.h"
#include "world/area/Projectiles.h"
#include "world/area/RaytraceCallback.h"
#include "world/info/ScriptScope.h"
#include "world/state/Timer.h"
#include "world/ground/WorldDetector.h"
#include "world/ground/WorldGeometry.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace detail {

// Sides beyond the Int range clamp to it; NaN gives an empty range through the callers'
// clamps to the grid (floor and ceil of NaN convert to 0 both).
int32_t cellFloor(double v) {
    // Rounds toward minus infinity, not toward zero: -0.5 lies in cell -1 and 2.7 in cell 2.
    return rt::doubleToInt(std::floor(std::clamp(v, -2147483648.0, 2147483647.0)));
}

int32_t cellCeil(double v) {
    // The upper partner of cellFloor: 2.1 gives 3, while exactly 2.0 stays 2, so a side that lies
    // on a cell border is not pushed one cell further.
    return rt::doubleToInt(std::ceil(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace detail

namespace {

// Empties a query's filters when the query ends, by a throw or not. A filter made in C++ may
// hold its caller's objects in captures that no walk reports; kept by the area's callback
// after the query, it would hold the area out of every collection through those objects.
class FiltersDropped {
public:
    // Keeps the addresses of the callback's own fields, so the callback must outlive this object.
    // A query with fewer than three filters leaves the other entries null, and the destructor
    // skips them.
    explicit FiltersDropped(rt::Dynamic& a, rt::Dynamic* b = nullptr, rt::Dynamic* c = nullptr) : filters_{&a, b, c} {}
    ~FiltersDropped() {
        for (rt::Dynamic* f : filters_)
            if (f) *f = rt::Dynamic();
    }
    // Not copyable: when a copy ended, it would empty the filters while the query that owns them
    // was still running.
    FiltersDropped(const FiltersDropped&) = delete;
    FiltersDropped& operator=(const FiltersDropped&) = delete;

private:
    rt::Dynamic* filters_[3];
};

// Chunks per axis: at most 32 (512 cells, the range of the packed tile keys), so that no
// size from data or a script allocates a grid beyond memory or keys that alias.
int32_t gridSide(int32_t chunks, const rt::String& id) {
    if (chunks > 32)
        WorldTrace::say("Area " + id.str() + " is " + std::to_string(chunks) + " chunks on an axis; cut to 32", "Area",
                        "new", __LINE__);
    // The lower limit turns a negative size into 0, an empty axis. So 40 becomes 32 with the
    // message above, and -3 becomes 0 without one.
    return std::clamp(chunks, 0, 32);
}

}  // namespace

// The base is built before the body can check anything, so each size is read behind a null test. A
// null definition therefore makes an empty grid for a moment and then throws in the first
// statement. The argument is moved into the field only after these reads.
Area::Area(rt::Ref<AreaInfo> info_, rt::Ref<GameState> state_, double time)
    : GridChunkList(gridSide(info_ ? info_->width : 0, info_ ? info_->id : rt::String()),
                    gridSide(info_ ? info_->height : 0, info_ ? info_->id : rt::String()),
                    gridSide(info_ ? info_->depth : 0, info_ ? info_->id : rt::String())) {
    rt::checkNotNull(info_.get());
    info = std::move(info_);
    state = std::move(state_);
    // The colour and the two wave points are copied into new objects, so changing them on the area
    // does not write into the definition. Where the definition has none, the area gets a default
    // object and the field is still not null.
    waterColor = info->waterColor ? rt::make<quonda::renderer::Color>(info->waterColor->r, info->waterColor->g,
                                                                      info->waterColor->b, info->waterColor->a)
                                  : rt::make<quonda::renderer::Color>();
    auto copyPoint = [](const rt::Ref<quonda::renderer::Point>& p) {
        return p ? rt::make<quonda::renderer::Point>(p->x, p->y, p->z, p->w) : rt::make<quonda::renderer::Point>();
    };
    waveScale = copyPoint(info->waveScale);
    waveSpeed = copyPoint(info->waveSpeed);
    // The sky keeps the game's clock; a stand-alone area starts at the time it is given.
    if (info->atmosphere)
        atmosphere = rt::Dynamic(rt::make<render::Atmosphere>(info->atmosphere, state ? state->time : time));
    // Has to come before the script variables, because it makes the locals that setLocal writes to
    // below.
    build(info->width, info->height, info->depth, info->gravity);
    vars = quonda::eventscript::EventHandler::createVariables();
    // Scripts find the area as "this" in both vars and locals, but the game state only in vars.
    // Both stores are filled before makeTimers, which evaluates expressions against them.
    vars->set("this", rt::Dynamic(rt::Ref<Area>(this)));
    vars->set("state", rt::Dynamic(state));
    ScriptScope::setLocal(locals.get(), "this", rt::Dynamic(rt::Ref<Area>(this)));
    makeTimers();
}

// Makes an area without a definition, from sizes and gravity alone. It sets no info, state or
// atmosphere and makes no timers, so code that also handles such areas must test these for null.
Area::Area(int32_t width, int32_t height, int32_t depth, double gravity)
    : GridChunkList(gridSide(width, rt::String()), gridSide(height, rt::String()), gridSide(depth, rt::String())) {
    waterColor = rt::make<quonda::renderer::Color>();
    waveScale = rt::make<quonda::renderer::Point>();
    waveSpeed = rt::make<quonda::renderer::Point>();
    build(width, height, depth, gravity);
    // An empty map, unlike the one from createVariables in the other constructor; here "this" is
    // set in locals only.
    vars = rt::make<rt::StringMap>();
    ScriptScope::setLocal(locals.get(), "this", rt::Dynamic(rt::Ref<Area>(this)));
}

Area::~Area() = default;

// The parts of construction that need no definition, in the order later steps read them.
void Area::build(int32_t, int32_t, int32_t, double gravity) {
    block = rt::make<quonda::voxels::renderer::BlockCollisionBounds>();
    break_map = rt::make<rt::IntMap>();
    itemCallback = rt::make<ItemCallback>();
    aabbCallback = rt::make<AABBCallback>();
    cache_queue = rt::make<quonda::common::Dequeue>();
    locals = rt::make<script::Locals>();
    relative_billboards = rt::make<rt::ArrayObj>();
    // Solves exp(-(fog * 200)^2) = THRESHOLD for fog, so squared exponential fog falls to
    // THRESHOLD at distance 200. The root is real only while THRESHOLD is above 0 and at most 1.
    fog = std::sqrt(-std::log(THRESHOLD)) / 200;
    // From here on parts receive the area while it is still being built. The chunk grid exists,
    // but the object lists, the physics world and the ground body do not, so the constructors of
    // these parts must not use them.
    raytraceCallback = rt::make<RaytraceCallback>(this);
    items = rt::make<AreaItems>(this);
    projectiles = rt::make<Projectiles>(this);
    billboards = rt::Dynamic(rt::make<Billboards>(rt::Ref<Area>(this)));  // over the chunk grid made above
    // Each list gets an array of its own. A new list field belongs in this set, or it stays null
    // after construction.
    for (rt::Ref<rt::ArrayObj>* list : {&objects, &point_lights, &spot_lights, &particles, &overlays, &models, &masks,
                                        &animated, &transparent, &selected, &water_block})
        *list = rt::make<rt::ArrayObj>();
    power = rt::make<PowerNetwork>(this);
    timers = rt::make<rt::StringMap>();

    world = rt::make<physics::World>();
    // Gravity acts along z only, the axis that the area's depth is measured on.
    world->setGravity(0, 0, gravity * 150);
    // Needs the world made just above, since the matrix belongs to it. Setting the detectors
    // before the ground body is added means that no ground pair is met without one.
    setupDetector(world->getCollisionMatrix());

    auto bodyConfig = rt::make<physics::RigidBodyConfig>();
    bodyConfig->type = physics::RigidBodyConfig::STATIC;
    body = rt::make<physics::RigidBody>(bodyConfig);
    auto shapeConfig = rt::make<physics::ShapeConfig>();
    shapeConfig->collisionGroup = GROUND_GROUP;
    // -1 has all 32 bits set, so the ground's own mask excludes no collision group.
    shapeConfig->collisionMask = -1;
    geom = rt::make<WorldGeometry>(this);
    shapeConfig->geometry = geom;
    auto shape = rt::make<physics::Shape>(shapeConfig);
    // Marks the shape with the area itself, so code that is handed the ground shape can get from
    // it to its area.
    shape->userData = rt::Dynamic(rt::Ref<Area>(this));
    // Must stay the first shape of this body: QueryFilter::isWorldBlock takes a ground-group shape
    // at any other position for an added block.
    body->addShape(shape);
    world->addRigidBody(body);

    unsaved_chunks = rt::make<rt::IntMap>();
    // The constructor takes a corner and sizes, not two corners, hence the subtractions: an axis
    // from 2 to 6 is passed as 2 and 4. The result starts equal to the grid but is a separate
    // object, so widening it leaves bounds alone.
    unsaved_bounds = rt::make<quonda::common::Bounds3D_Int>(
        bounds->min_x, bounds->min_y, bounds->min_z, bounds->max_x - bounds->min_x, bounds->max_y - bounds->min_y,
        bounds->max_z - bounds->min_z);
    // Scratch objects that every box query and ray of this area overwrites, which saves allocating
    // them per call. They are not reflected, so traverse has to report them.
    queryBox_ = rt::make<physics::Aabb>();
    rayFrom_ = rt::make<physics::Vec3>();
    rayTo_ = rt::make<physics::Vec3>();
}

// One timer per "timer" element with a script; a later id replaces an earlier one.
void Area::makeTimers() {
    for (const rt::Ref<platform::Xml>& e : XmlRead::children(*info->xml, "timer")) {
        script::ExprPtr expr = quonda::eventscript::EventHandler::parseXml(e);
        if (!expr) continue;
        // Evaluated once, while the area is being built, so the period does not follow later
        // changes to the variables it was computed from.
        const double seconds = quonda::eventscript::EventHandler::evalFloat(e, rt::String("seconds"), vars, locals);
        const rt::String name = XmlRead::attr(*e, "id");
        // The file gives seconds and the timer counts sixtieths: 2.5 seconds become 150. The check
        // uses the converted number, and the message divides the limit by 60 to name it in seconds
        // again.
        if (!Timer::soundTotal(seconds * 60)) {
            WorldTrace::say("WARNING: timer " + name.str() + " of area " + info->id.str() + " is not made: its seconds, " +
                                rt::numberText(seconds) + ", are no period from 0 to " +
                                rt::numberText(Timer::kMaxAmount / 60),
                            "Area", "makeTimers", __LINE__);
            // One unusable timer is dropped and the rest are still made.
            continue;
        }
        // Keyed by the id attribute, so timers that share an id also share one entry.
        timers->set(name, rt::Dynamic(rt::make<Timer>(seconds * 60, script::TreeValues::expr(expr.get()))));
    }
}

// Routes collisions between the ground and the ordinary shapes to WorldDetector. The matrix is
// indexed by an ordered pair of types, so each pair is entered both ways round, with the flag
// telling the detector which side holds the ground.
void Area::setupDetector(physics::CollisionMatrix* matrix) {
    rt::checkNotNull(matrix);
    auto swapped = rt::make<WorldDetector>(this, matrix, true);
    auto plain = rt::make<WorldDetector>(this, matrix, false);
    // Relies on the geometry types from SPHERE to CONVEX_HULL being consecutive numbers; a type
    // outside that run gets no ground detector here.
    for (int32_t t = physics::Geometry::SPHERE; t <= physics::Geometry::CONVEX_HULL; ++t) {
        matrix->setDetector(t, WorldGeometry::TYPE, swapped);
        matrix->setDetector(WorldGeometry::TYPE, t, plain);
    }
    // Two ground geometries never touch.
    matrix->setDetector(WorldGeometry::TYPE, WorldGeometry::TYPE, rt::make<physics::Detector>(false));
}

// Turns cell coordinates into chunk coordinates, 16 cells to a chunk. The shift rounds down, so
// cell -1 belongs to chunk -1 and not to chunk 0, as a division by 16 would have it.
Chunk* Area::chunkAt(int32_t x, int32_t y, int32_t z) {
    return getChunk(x >> 4, y >> 4, z >> 4);
}

int32_t Area::getIndex(int32_t x, int32_t y, int32_t z) {
    Chunk* c = chunkAt(x, y, z);
    // The low four bits are the place inside the chunk: cell 37 is cell 5 of chunk 2, and cell -1
    // is cell 15 of chunk -1. A cell without a chunk reads as 0.
    return c ? c->data()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] : 0;
}

int32_t Area::getGround(int32_t x, int32_t y, int32_t z) {
    // Unlike getIndex, this answers 0 for a cell whose chunk fails inBounds without looking the
    // chunk up.
    if (!inBounds(x >> 4, y >> 4, z >> 4)) return 0;
    Chunk* c = chunkAt(x, y, z);
    return c ? c->flags()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] : 0;
}

// Gives the ramp of a blocking material, or -1 for one that does not block or is unknown. Callers
// must compare with -1, since 0 is a blocking answer.
int32_t Area::shapeOf(int32_t index) {
    const Material* m = Materials::get_materials()->get(index);
    return m && (m->flags & Material::FLAG_BLOCK) ? m->ramp : -1;
}

int32_t Area::isBlocking(int32_t x, int32_t y, int32_t z) {
    return shapeOf(getIndex(x, y, z));
}

int32_t Area::isBlockingIncWater(int32_t x, int32_t y, int32_t z) {
    // While a ray that includes water is under way, a cell with any water counts as blocking with
    // shape 0, whatever material it holds. With the flag down, the answer is that of isBlocking.
    if (incWater_ && GroundWord::waterLevel(getGround(x, y, z)) != 0) return 0;
    return isBlocking(x, y, z);
}

// Counts cells, not chunks: a max_x of 3 gives 48. Without bounds the size is 0.
int32_t Area::getWidth() const {
    return bounds ? rt::wrapMul(bounds->max_x, 16) : 0;
}

int32_t Area::getHeight() const {
    return bounds ? rt::wrapMul(bounds->max_y, 16) : 0;
}

int32_t Area::getDepth() const {
    return bounds ? rt::wrapMul(bounds->max_z, 16) : 0;
}

// Writes the three minimums and then the three maximums, in cells. Chunk bounds from -1 to 4 on x
// give -16 in out[0] and 64 in out[3]. The caller supplies room for six numbers.
void Area::cellBounds(int32_t out[6]) const {
    // The grid, widened by the chunks kept outside it.
    const quonda::common::Bounds3D_Int* b = unsaved_bounds ? unsaved_bounds.get() : bounds.get();
    // With neither set of bounds the range is empty, so a loop from minimum to maximum does
    // nothing.
    if (!b) {
        std::fill(out, out + 6, 0);
        return;
    }
    out[0] = rt::wrapMul(b->min_x, 16);
    out[1] = rt::wrapMul(b->min_y, 16);
    out[2] = rt::wrapMul(b->min_z, 16);
    out[3] = rt::wrapMul(b->max_x, 16);
    out[4] = rt::wrapMul(b->max_y, 16);
    out[5] = rt::wrapMul(b->max_z, 16);
}

// Returns the callback's own list, not a copy. The next call empties and refills that same array,
// so a caller that queries again while walking the answer has to copy it first.
rt::Ref<rt::ArrayObj> Area::getObjects(const rt::Dynamic& filter, quonda::common::Bounds3D_Float* box, double margin,
                                       const rt::Dynamic& shapeFilter) {
    rt::checkNotNull(box);
    aabbCallback->init(filter, shapeFilter);
    // Clears the filters only, once the return value has been taken; the list of objects is
    // untouched.
    const FiltersDropped dropped(aabbCallback->filter, &aabbCallback->filterShape);
    // The margin is added on every side: a box from 2 to 3 with margin 0.5 searches from 1.5 to
    // 3.5. The caller's box is not changed.
    queryBox_->set(box->min_x - margin, box->min_y - margin, box->min_z - margin, box->max_x + margin,
                   box->max_y + margin, box->max_z + margin);
    world->aabbTest(aabbCallback.get(), queryBox_.get());
    return aabbCallback->objects;
}

// Works like getObjects but with separate filters for objects and items. The pointer returned is
// to the area's own callback: the area owns it, its filters are already empty, and the next call
// resets it.
ItemCallback* Area::getObjectsAndItems(const rt::Dynamic& objectFilter, const rt::Dynamic& itemFilter,
                                       quonda::common::Bounds3D_Float* box, double margin,
                                       const rt::Dynamic& shapeFilter) {
    rt::checkNotNull(box);
    itemCallback->init(objectFilter, itemFilter, shapeFilter);
    const FiltersDropped dropped(itemCallback->filterObjects, &itemCallback->filterItems, &itemCallback->filterShape);
    queryBox_->set(box->min_x - margin, box->min_y - margin, box->min_z - margin, box->max_x + margin,
                   box->max_y + margin, box->max_z + margin);
    world->aabbTest(itemCallback.get(), queryBox_.get());
    return itemCallback.get();
}

double Area::raytrace(bool incWorld, const rt::Dynamic& filter, const rt::Dynamic& from, const rt::Dynamic& to,
                      int32_t flags, bool incWater) {
    // Null end points fail here, before any coordinate is read or the shared ray vectors are
    // touched.
    rt::checkNotNull(from.asObject());
    rt::checkNotNull(to.asObject());
    // By name: a script may pass any object with x, y and z.
    auto coord = [](const rt::Dynamic& p, const char* name) { return rt::toNumber(rt::readMember(p, name, true)); };
    return raytraceXYZ(incWorld, filter, coord(from, "x"), coord(from, "y"), coord(from, "z"), coord(to, "x"),
                       coord(to, "y"), coord(to, "z"), flags, incWater);
}

// The cast itself, shared with raytrace. The flag for water has to be up before rayCast, because
// isBlockingIncWater reads it while the ray passes through the ground.
double Area::raytraceXYZ(bool incWorld, const rt::Dynamic& filter, double fx, double fy, double fz, double tx,
                         double ty, double tz, int32_t flags, bool incWater) {
    rayFrom_->set(fx, fy, fz);
    rayTo_->set(tx, ty, tz);
    incWater_ = incWater;
    raytraceCallback->init(incWorld, filter, flags);
    const FiltersDropped dropped(raytraceCallback->filter);
    try {
        world->rayCast(raytraceCallback.get(), rayFrom_.get(), rayTo_.get());
    } catch (...) {
        incWater_ = false;  // a throwing filter must not leave water solid for later rays
        throw;
    }
    // The normal way out lowers the flag as well, so that isBlockingIncWater goes back to ignoring
    // water.
    incWater_ = false;
    // Read from the callback after the cast, so the number is a plain copy that later rays do not
    // change.
    return raytraceCallback->fraction;
}

// ---- utilities --------------------------------------------------------------------------------

rt::Ref<quonda::common::Bounds3D_Float> Area::tmp;
// Scratch objects shared by all areas, unlike queryBox_ and the ray vectors, which each area has
// for itself. Their contents hold only until the next use.
rt::Ref<physics::Aabb> Area::aabb_;
rt::Ref<quonda::renderer::Point> Area::from_;
rt::Ref<quonda::renderer::Point> Area::to_;
rt::Ref<physics::Vec3> Area::fromVec;
rt::Ref<physics::Vec3> Area::toVec;
rt::Dynamic Area::water_height;

// Runs when the class is registered, and again from blocksTile in case that is called earlier. A
// set tmp means the whole group exists, so repeated calls keep the objects already in use.
void Area::initStatics() {
    if (tmp) return;
    tmp = rt::make<quonda::common::Bounds3D_Float>();
    aabb_ = rt::make<physics::Aabb>();
    from_ = rt::make<quonda::renderer::Point>();
    to_ = rt::make<quonda::renderer::Point>();
    fromVec = rt::make<physics::Vec3>();
    toVec = rt::make<physics::Vec3>();
    water_height = rt::Dynamic(rt::make<quonda::common::Array2D>(3, 3));
}

void Area::addJoint(const rt::Dynamic& joint) {
    auto* j = joint.as<physics::Joint>();
    // A value that is present but no joint is an invalid cast; null passes this test and raises a
    // null reference in checkNotNull below.
    if (!joint.isNull() && !j) rt::invalidCast();
    world->addJoint(rt::Ref<physics::Joint>(rt::checkNotNull(j)));
}

void Area::removeJoint(const rt::Dynamic& joint) {
    auto* j = joint.as<physics::Joint>();
    if (!joint.isNull() && !j) rt::invalidCast();
    world->removeJoint(rt::checkNotNull(j));
}

// The same answer as shapeOf for a material already at hand, except that a missing material throws
// instead of giving -1.
int32_t Area::isBlocking_(const rt::Dynamic& material) {
    auto* m = rt::checkNotNull(material.as<Material>());
    return (m->flags & Material::FLAG_BLOCK) ? m->ramp : -1;
}

// Orders two search nodes by depth so far plus the distance to the goal along the axes. For the
// goal (4, 0, 0), a node at (1, 0, 0) with depth 3 scores 3 + 3 = 6. Equal scores give false, as a
// sort order requires.
bool Area::toPoint(double x, double y, double z, quonda::common::Node3D* a, quonda::common::Node3D* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    auto estimate = [&](const quonda::common::Node3D* n) {
        return std::abs(n->x - x) + n->depth + std::abs(n->y - y) + std::abs(n->z - z);
    };
    return estimate(a) < estimate(b);
}

// Tells whether a box covers enough of a tile, taken as one cell wide and two high. The shared tmp
// is overwritten, so no caller may keep bounds in it across this call.
bool Area::blocksTile(quonda::common::Bounds3D_Float* box, int32_t x, int32_t y, int32_t z, double margin) {
    rt::checkNotNull(box);
    initStatics();
    tmp->min_x = x, tmp->min_y = y, tmp->min_z = z;
    tmp->max_x = double(x) + 1, tmp->max_y = double(y) + 1, tmp->max_z = double(z) + 2;
    tmp->intersection(tmp.get(), box->min_x, box->min_y, box->min_z, box->max_x - box->min_x, box->max_y - box->min_y,
                      box->max_z - box->min_z);
    // Compares the overlap on x and y, each on its own. With margin 0.5, a box that covers 0.7 of
    // the tile on both axes blocks it, while 0.7 by 0.4 does not.
    return tmp->max_x - tmp->min_x > 1 - margin && tmp->max_y - tmp->min_y > 1 - margin;
}

bool Area::filterFlags(int32_t flags, const rt::Ref<BaseObject>& object) {
    BaseObjectInfo* i = rt::checkNotNull(rt::checkNotNull(object.get())->info.get());
    // One common bit is enough: block 5 (binary 101) matches flags 4 but not flags 2.
    return (i->block & flags) != 0;
}

bool Area::eq(int32_t i, double f) {
    // Rounds f to the nearest whole number with 0.1 of slack either way, so near a half two
    // numbers match: 2.45 equals both 2 and 3, while 2.3 equals only 2.
    return double(i) == std::floor(f - 0.1 + 0.5) || double(i) == std::floor(f + 0.1 + 0.5);
}

// Compares the root of the node's chain, not the node itself, with the given cell.
bool Area::pathDestinationXYZ(quonda::common::Node3D* node, int32_t x, int32_t y, int32_t z) {
    quonda::common::Node3D* r = rt::checkNotNull(rt::checkNotNull(node)->getRoot().get());
    return r->x == x && r->y == y && r->z == z;
}

bool Area::pathDestination(quonda::common::Node3D* node, const rt::Ref<rt::ArrayObj>& targets) {
    quonda::common::Node3D* r = rt::checkNotNull(rt::checkNotNull(node)->getRoot().get());
    for (const rt::Dynamic& t : rt::checkNotNull(targets.get())->items) {
        // Every target reached must be a Node3D; null or another type throws. An empty list
        // matches nothing.
        auto* n = rt::checkNotNull(t.as<quonda::common::Node3D>());
        if (n->x == r->x && n->y == r->y && n->z == r->z) return true;
    }
    return false;
}

// Packs a cell into one key: a step in x changes it by 1, in y by WIDTH, in z by WIDTH squared.
// Keys are unique only while each coordinate plus OFF stays from 0 to below WIDTH. The sums are
// unsigned, so coordinates beyond that wrap instead of overflowing a signed number.
int32_t Area::getIdx(int32_t x, int32_t y, int32_t z) {
    return int32_t(uint32_t(x + 0u + OFF) + uint32_t(y + 0u + OFF) * uint32_t(WIDTH) +
                   uint32_t(z + 0u + OFF) * uint32_t(WIDTH) * uint32_t(WIDTH));
}

int32_t Area::getIdxX(int32_t key) {
    return key % WIDTH - OFF;  // the remainder keeps the key's sign
}

int32_t Area::getIdxY(int32_t key) {
    // Removes the x part of the key, so 1024 here has to equal WIDTH. Scaling by a power of two is
    // exact in a double for any 32-bit key, and floor keeps negative keys rounding down.
    const int32_t q = int32_t(std::floor(key * (1.0 / 1024)));
    return q % WIDTH - OFF;
}

int32_t Area::getIdxZ(int32_t key) {
    // 1048576 is 1024 * 1024, which removes the x and y parts together. No remainder is needed,
    // since z is the highest part.
    return int32_t(std::floor(key * (1.0 / 1048576))) - OFF;
}

bool Area::allowsRequestItem(const rt::Ref<BaseObject>& object) {
    BaseObjectInfo* i = rt::checkNotNull(rt::checkNotNull(object.get())->info.get());
    if (i->params.isNull() || !rt::hasMember(i->params, "canRequestItems")) return false;
    // By name: params is the definition's anonymous object, which data and scripts fill.
    const rt::Dynamic v = rt::readMember(i->params, "canRequestItems", true);
    // Only a real true counts; a number 1 or the text "true" is refused, as is a definition
    // without the member.
    return v.isBool() && v.asBool();
}

quonda::voxels::world::ChunkList* Area::getList() {
    return this;
}

bool Area::isChunkLive(quonda::voxels::world::Chunk*) {
    return true;
}

void Area::chunkLoaded(quonda::voxels::world::Chunk*) {}

// Reports the references that reflect does not list. A new unreflected reference in this class has
// to be added here, or the collector will not see it.
void Area::traverse(rt::Tracer& t) {
    t(queryBox_);
    t(rayFrom_);
    t(rayTo_);
    GridChunkList::traverse(t);
}

void Area::reflect(rt::ClassBuilder<Area>& c) {
    using D = rt::Dynamic;
    // Scripts use the quoted names, some of which differ from the C++ ones, such as __incWater for
    // incWater_. The braces hold defaults for the last parameters: raytrace takes -1 and false for
    // flags and incWater, and the constructor can do without state and time. A change to a
    // signature must keep its list in step.
    c.onRegister(&Area::initStatics)
        .name("world.Area")
        .parent<quonda::voxels::world::GridChunkList>()
        .ctor<rt::Ref<AreaInfo>, rt::Ref<GameState>, double>({D(), D(0.0)})
        .field("fog", &Area::fog)
        .field("atmosphere", &Area::atmosphere)
        .field("info", &Area::info)
        .field("vars", &Area::vars)
        .field("point_lights", &Area::point_lights)
        .field("spot_lights", &Area::spot_lights)
        .field("items", &Area::items)
        .field("projectiles", &Area::projectiles)
        .field("particles", &Area::particles)
        .field("billboards", &Area::billboards)
        .field("relative_billboards", &Area::relative_billboards)
        .field("locals", &Area::locals)
        .field("overlays", &Area::overlays)
        .field("objects", &Area::objects)
        .field("models", &Area::models)
        .field("transparent", &Area::transparent)
        .field("selected", &Area::selected)
        .field("water_block", &Area::water_block)
        .field("masks", &Area::masks)
        .field("animated", &Area::animated)
        .field("world", &Area::world)
        .field("body", &Area::body)
        .field("state", &Area::state)
        .field("power", &Area::power)
        .field("geom", &Area::geom)
        .field("timers", &Area::timers)
        .field("waterColor", &Area::waterColor)
        .field("waveScale", &Area::waveScale)
        .field("waveSpeed", &Area::waveSpeed)
        .field("unsaved_chunks", &Area::unsaved_chunks)
        .field("unsaved_bounds", &Area::unsaved_bounds)
        .field("groundCt", &Area::groundCt)
        .field("groundPartial", &Area::groundPartial)
        .field("isInit", &Area::isInit)
        .field("mask", &Area::mask)
        .field("mask_dirty", &Area::mask_dirty)
        .field("heightmap", &Area::heightmap)
        .field("_heightmap", &Area::_heightmap)
        .field("heightmap_dirty", &Area::heightmap_dirty)
        .field("water_heightmap", &Area::water_heightmap)
        .field("_water_heightmap", &Area::_water_heightmap)
        .field("water_heightmap_dirty", &Area::water_heightmap_dirty)
        .field("flood_time", &Area::flood_time)
        .field("waterFlowTiles", &Area::waterFlowTiles)
        .field("waterFlowCount", &Area::waterFlowCount)
        .field("cache_queue", &Area::cache_queue)
        .field("aabbCallback", &Area::aabbCallback)
        .field("itemCallback", &Area::itemCallback)
        .field("raytraceCallback", &Area::raytraceCallback)
        .field("__incWater", &Area::incWater_)
        .field("break_map", &Area::break_map)
        .field("block", &Area::block)
        // methods
        .method("addWorldBlock", &Area::addWorldBlock, {D(int32_t(GROUND_GROUP)), D(int32_t(-1))})
        .method("getGroundTexture", &Area::getGroundTexture)
        .method("getGroundEmission", &Area::getGroundEmission)
        .method("getGroundNormal", &Area::getGroundNormal)
        .method("getModelArray", &Area::getModelArray)
        .method("addModel", &Area::addModel)
        .method("removeModel", &Area::removeModel)
        .method("addBillboard", &Area::addBillboard, {D(0.0), D(0.0), D(0.0)})
        .method("removeBillboard", &Area::removeBillboard)
        .method("addMask", &Area::addMask)
        .method("removeMask", &Area::removeMask)
        .method("add", &Area::add, {D(true)})
        .method("relocate", &Area::relocate, {D(), D(true)})
        .method("relocateItem", &Area::relocateItem, {D(true)})
        .method("vacate", &Area::vacate, {D(true)})
        .method("spawn", &Area::spawn, {D(0.0)})
        .method("remove", &Area::remove, {D(false)})
        .method("getById", &Area::getById)
        .method("getAllById", &Area::getAllById)
        .method("countById", &Area::countById, {D()})
        .method("addParticles", &Area::addParticles, {D(), D()})
        .method("getWidth", &Area::getWidth)
        .method("getHeight", &Area::getHeight)
        .method("getDepth", &Area::getDepth)
        .method("runEvent", &Area::runEvent, {D(), D(), D()})
        .method("init", &Area::init)
        .method("destroy", &Area::destroy)
        .method("clear", &Area::clear)
        .method("generate", &Area::generate, {D()})
        .method("generateAsync", &Area::generateAsync, {D()})
        .method("onChunkAdded", &Area::onChunkAdded)
        .method("makeDirty", &Area::makeDirty)
        .method("getMask", &Area::getMask)
        .method("computeHeight", &Area::computeHeight)
        .method("handlePhysics", &Area::handlePhysics)
        .method("update", &Area::update)
        .method("setIndex", &Area::setIndex)
        .method("getIndex", &Area::getIndex)
        .method("getChunk", &Area::getChunk)
        .method("isBlocking", &Area::isBlocking)
        .method("getGround", &Area::getGround)
        .method("setGround", &Area::setGround)
        .method("stepWater", &Area::stepWater)
        .method("__updateWater", &Area::updateWater_)
        .method("getList", &Area::getList)
        .method("isChunkLive", &Area::isChunkLive)
        .method("chunkLoaded", &Area::chunkLoaded)
        .method("getObjects", &Area::getObjects)
        .method("getObjectsAndItems", &Area::getObjectsAndItems)
        .method("raytrace", &Area::raytrace, {D(int32_t(-1)), D(false)})
        .method("__isBlockingIncWater", &Area::isBlockingIncWater)
        .method("write", &Area::write)
        .method("__addRead", &Area::addRead)
        .method("read", &Area::read)
        .method("setupDetector", &Area::setupDetector)
        .method("addJoint", &Area::addJoint)
        .method("removeJoint", &Area::removeJoint)
        // statics
        .staticMethod("sortPointLength", &Area::sortPointLength)
        .staticMethod("getVacateDeltas", &Area::getVacateDeltas)
        .staticMethod("makeParticles", &Area::makeParticles)
        .staticMethod("particlesStep", &Area::particlesStep)
        .staticMethod("__isBlocking", &Area::isBlocking_)
        .staticField("__water_height", &Area::water_height)
        .staticMethod("toPoint", &Area::toPoint)
        .staticField("tmp", &Area::tmp)
        .staticMethod("blocksTile", &Area::blocksTile, {D(0.5)})
        .staticMethod("filterFlags", &Area::filterFlags)
        .staticMethod("eq", &Area::eq)
        .staticField("__aabb", &Area::aabb_)
        .staticField("__from", &Area::from_)
        .staticField("__to", &Area::to_)
        .staticField("__fromVec", &Area::fromVec)
        .staticField("__toVec", &Area::toVec)
        .staticMethod("getIdx", &Area::getIdx)
        .staticMethod("getIdxX", &Area::getIdxX)
        .staticMethod("getIdxY", &Area::getIdxY)
        .staticMethod("getIdxZ", &Area::getIdxZ)
        .staticMethod("pathDestination", &Area::pathDestination)
        .staticMethod("pathDestinationXYZ", &Area::pathDestinationXYZ)
        .staticMethod("load", &Area::load)
        .staticMethod("save", &Area::save)
        .staticMethod(
            "makeRevoluteJoint",
            +[](const rt::Dynamic& config) -> D {
                // Null in gives null out, so a script can pass on a missing config; any other type
                // is an invalid cast.
                if (config.isNull()) return D();
                auto* c = config.as<physics::RevoluteJointConfig>();
                if (!c) rt::invalidCast();
                return D(rt::make<physics::RevoluteJoint>(rt::Ref<physics::RevoluteJointConfig>(c)));
            })
        .staticMethod(
            "noObjects", +[](const D&) { return false; })
        .staticMethod(
            "noItems", +[](const D&) { return false; })
        .staticMethod(
            "allObjects", +[](const D&) { return true; })
        .staticMethod(
            "allItems", +[](const D&) { return true; })
        .staticMethod("allowsRequestItem", &Area::allowsRequestItem);
    // The cell, ground, water and height operations.
    reflectGround(c);
    // The queries, walkability, breaking, belts and path search.
    reflectQueries(c);
}

}  // namespace world
