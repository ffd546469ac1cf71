#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/Aabb.h"
#include "physics/CollisionMatrix.h"
#include "physics/RigidBody.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/renderer/BlockCollisionBounds.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "render/RenderedArea.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"
#include "script/Locals.h"

namespace platform {
class Image;
}
namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Int = Bounds3D<int32_t>;
class BytesInput;
class BytesOutput;
class Dequeue;
class Node3D;
}  // namespace quonda::common
namespace quonda::renderer {
class Camera;
class Color;
class Point;
}  // namespace quonda::renderer
namespace quonda::voxels::world {
class Chunk;
class ChunkEvent;
class Material;
}  // namespace quonda::voxels::world
namespace quonda::particles {
class AnimatedParticle;
}
namespace physics {
class Shape;
class Joint;
class RevoluteJointConfig;
}  // namespace physics

namespace world {

class AABBCallback;
class AreaInfo;
class MaterialInfo;
class AreaItems;
class BaseObject;
class Billboards;
class GameState;
class ItemCallback;
class ItemParticle;
class PowerNetwork;
class ClosedTiles;
class PathObjects;
class Projectiles;
class RaytraceCallback;
class WorldGeometry;

// One playable region: a grid of voxel chunks and one physics world in which the whole voxel
// ground is a single static body. This is the part the physics binding needs: the world with
// its ground body and detectors, the cell reads of collision, the physics step and the box
// and ray queries. It is also the chunk renderers' manager: the world they walk and draw, and
// the area its views draw (RenderedArea).
class Area : public quonda::voxels::world::GridChunkList,
             public quonda::voxels::renderer::ChunkManager,
             public render::RenderedArea {
    RT_CLASS(Area)
public:
    static constexpr double THRESHOLD = 0.1171875;
    static constexpr const char* INIT = "init";
    static constexpr const char* DESTROY = "destroy";
    static constexpr const char* ADD_OBJECT = "add_object";
    static constexpr const char* REM_OBJECT = "rem_object";
    static constexpr const char* UPDATE_GROUND = "update_ground";
    static constexpr const char* FLOOD = "flood";
    static constexpr int32_t FLOOD_SPEED = 20;
    static constexpr int32_t WATER_FLOW_COUNT = 30;
    static constexpr int32_t WIDTH = 1024;
    static constexpr int32_t OFF = 512;
    // Collision group of the ground body's shapes.
    static constexpr int32_t GROUND_GROUP = 0x100;
    // Loose items form this collision group.
    static constexpr int32_t ITEM_GROUP = 4;
    // The largest body an area record's UInt24 length can hold.
    static constexpr int32_t MAX_RECORD_BYTES = (1 << 24) - 1;

    // Scratch values shared by every area (made at registration; calls using them do not nest).
    static rt::Ref<quonda::common::Bounds3D_Float> tmp;
    static rt::Ref<physics::Aabb> aabb_;
    static rt::Ref<quonda::renderer::Point> from_, to_;
    static rt::Ref<physics::Vec3> fromVec, toVec;
    static rt::Dynamic water_height;

    // ---- fields, in the order scripts list them ----------------------------------------------
    double fog = 0;
    rt::Dynamic atmosphere;  // the sky, made from the definition's atmosphere; null without one
    rt::Ref<AreaInfo> info;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<rt::ArrayObj> point_lights;
    rt::Ref<rt::ArrayObj> spot_lights;
    rt::Ref<AreaItems> items;
    rt::Ref<Projectiles> projectiles;
    rt::Ref<rt::ArrayObj> particles;
    rt::Dynamic billboards;  // the per-chunk billboard systems (Billboards), made with the area
    rt::Ref<rt::ArrayObj> relative_billboards;
    rt::Ref<script::Locals> locals;
    rt::Ref<rt::ArrayObj> overlays;
    rt::Ref<rt::ArrayObj> objects;
    rt::Ref<rt::ArrayObj> models;
    rt::Ref<rt::ArrayObj> transparent;
    rt::Ref<rt::ArrayObj> selected;
    rt::Ref<rt::ArrayObj> water_block;
    rt::Ref<rt::ArrayObj> masks;
    rt::Ref<rt::ArrayObj> animated;
    rt::Ref<physics::World> world;
    rt::Ref<physics::RigidBody> body;
    rt::Ref<GameState> state;
    rt::Ref<PowerNetwork> power;
    rt::Ref<WorldGeometry> geom;
    rt::Ref<rt::StringMap> timers;
    rt::Ref<quonda::renderer::Color> waterColor;
    rt::Ref<quonda::renderer::Point> waveScale;
    rt::Ref<quonda::renderer::Point> waveSpeed;
    rt::Ref<rt::IntMap> unsaved_chunks;
    rt::Ref<quonda::common::Bounds3D_Int> unsaved_bounds;
    int32_t groundCt = 0;
    double groundPartial = 0;
    // Counts the cells of the area whose material changed (wrapping): the game state tells
    // from it whether the world changed since the last save.
    uint32_t cellChanges = 0;
    bool isInit = false;
    rt::Ref<platform::Image> mask;
    bool mask_dirty = true;
    rt::Dynamic heightmap;
    rt::Dynamic _heightmap;  // one byte per cell column, or null
    bool heightmap_dirty = true;
    rt::Dynamic water_heightmap;
    rt::Dynamic _water_heightmap;
    bool water_heightmap_dirty = true;
    double flood_time = FLOOD_SPEED;
    rt::Ref<rt::IntMap> waterFlowTiles;
    int32_t waterFlowCount = WATER_FLOW_COUNT;
    rt::Ref<quonda::common::Dequeue> cache_queue;
    rt::Ref<AABBCallback> aabbCallback;
    rt::Ref<ItemCallback> itemCallback;
    rt::Ref<RaytraceCallback> raytraceCallback;
    bool incWater_ = false;
    // Set when generateAsync stopped because a script of it ran past its time budget: the
    // area is not whole (not seen by scripts).
    bool generationPastBudget = false;
    rt::Ref<rt::IntMap> break_map;
    rt::Ref<quonda::voxels::renderer::BlockCollisionBounds> block;

    // An area of the definition; the sky's clock is the game's when there is a game, else time.
    Area(rt::Ref<AreaInfo> info, rt::Ref<GameState> state = nullptr, double time = 0);
    // A bare grid of width x height x depth chunks with gravity x 150 along z and no
    // definition: the physics binding's tests and benchmarks use it.
    Area(int32_t width = 1, int32_t height = 1, int32_t depth = 1, double gravity = -0.1);
    // Out of line: the callbacks and the geometry are only declared here.
    ~Area() override;

    // ---- life cycle ---------------------------------------------------------------------------
    void init();
    void destroy();
    void clear();
    void generate(const rt::Dynamic& data = rt::Dynamic());
    void generateAsync(const rt::Dynamic& onComplete, const rt::Dynamic& data = rt::Dynamic());
    void runEvent(const rt::String& name, const rt::Dynamic& onComplete = rt::Dynamic(),
                  const rt::String& localName = rt::String(), const rt::Dynamic& localValue = rt::Dynamic());
    void onChunkAdded(quonda::voxels::world::Chunk* chunk) override;
    quonda::voxels::world::Chunk* getChunk(int32_t x, int32_t y, int32_t z) override;
    void makeDirty(const rt::Dynamic& event);
    // makeDirty for a change of cell (cx, cy, cz) of a chunk to newMaterial.
    void makeDirtyAt(quonda::voxels::world::Chunk* chunk, int32_t cx, int32_t cy, int32_t cz, int32_t newMaterial);
    platform::Image* getMask();
    // The land height of column (x, y) scanning down from h: the top of the first opaque cell.
    int32_t computeHeight(int32_t x, int32_t y, int32_t h);
    // The chunk key of a position outside the grid, or -1 where the key would alias.
    static int32_t unsavedKey(int32_t cx, int32_t cy, int32_t cz);

    // ---- membership -----------------------------------------------------------------------------
    void add(const rt::Ref<BaseObject>& object, bool vacate = true);
    void remove(const rt::Ref<BaseObject>& object, bool moving = false);
    rt::Ref<BaseObject> spawn(const rt::String& kind, const rt::String& id, double x, double y, double z,
                              double angle = 0);
    void vacate(quonda::common::Bounds3D_Float* box, int32_t groups, bool items = true);
    bool relocate(quonda::common::Bounds3D_Float* box, const rt::Ref<BaseObject>& object, double dx, double dy,
                  double dz, const rt::Dynamic& filter = rt::Dynamic(), bool move = true);
    bool relocateItem(quonda::common::Bounds3D_Float* box, const rt::Ref<ItemParticle>& item, double dx, double dy,
                      double dz, bool move = true);
    static rt::Ref<rt::ArrayObj> getVacateDeltas(quonda::common::Bounds3D_Float* a, quonda::common::Bounds3D_Float* b);
    static int32_t sortPointLength(quonda::renderer::Point* p, quonda::renderer::Point* q);
    rt::Ref<BaseObject> getById(const rt::String& id);
    rt::Ref<rt::ArrayObj> getAllById(const rt::String& id);
    int32_t countById(const rt::String& id, quonda::common::Bounds3D_Float* box = nullptr);

    // ---- decorations ----------------------------------------------------------------------------
    rt::Ref<physics::Shape> addWorldBlock(double x, double y, double z, double w, double h, double d,
                                          int32_t group = GROUND_GROUP, int32_t mask = -1);
    rt::Dynamic getGroundTexture();
    rt::Dynamic getGroundEmission();
    rt::Dynamic getGroundNormal();
    rt::Ref<rt::ArrayObj> getModelArray(int32_t type);
    void addModel(int32_t type, const rt::Dynamic& model);
    void removeModel(int32_t type, const rt::Dynamic& model);
    void addMask(const rt::Dynamic& mask);
    void removeMask(const rt::Dynamic& mask);
    // Billboards and particle systems are made by their renderers' classes, reached by name:
    // until those exist the adds give null and list nothing.
    rt::Dynamic addBillboard(const rt::Dynamic& definition, double x = 0, double y = 0, double z = 0);
    void removeBillboard(const rt::Dynamic& billboard);
    rt::Dynamic addParticles(const rt::String& name, double x, double y, double z,
                             const rt::Dynamic& text = rt::Dynamic(), const rt::Dynamic& value = rt::Dynamic());
    static rt::Dynamic makeParticles(const rt::Dynamic& definition, const rt::Dynamic& text, const rt::Dynamic& value);

    // ---- the update step --------------------------------------------------------------------
    void update(const rt::Dynamic& event);
    // The sub-step count of an update of amount a: "steps" of the settings when it holds an
    // Int32, else max(2, ceil(1.5 a)); either way at most 1,000.
    static int32_t subSteps(double a);
    static void particlesStep(const rt::Ref<rt::ArrayObj>& running, const rt::Ref<rt::ArrayObj>& kept, double a);
    // Water: the flow step (the water itself comes with the ground's water operations).
    void stepWater();
    void updateWater_(int32_t x, int32_t y, int32_t z, int32_t old, int32_t current);
    // Stores a ground word inside the grid, making the cell's chunk when missing, and gives
    // the word before; a change is announced as "update_ground" (and reaches the water when
    // water bits change).
    int32_t setGround(int32_t x, int32_t y, int32_t z, int32_t word);

    // ---- the chunk renderers' manager ----------------------------------------------------------
    // The area is its own chunk grid; every chunk stays live while the area does, and a drawn
    // chunk needs nothing more of it.
    quonda::voxels::world::ChunkList* getList() override;
    bool isChunkLive(quonda::voxels::world::Chunk* chunk) override;
    void chunkLoaded(quonda::voxels::world::Chunk* chunk) override;

    // ---- what its views draw (AreaRendered.cpp) ------------------------------------------------
    rt::Dynamic renderedAtmosphere() override;
    double renderedFog() override;
    double renderedShadowZ() override;
    rt::ArrayObj* renderedMasks() override;
    rt::ArrayObj* renderedOverlays() override;
    rt::ArrayObj* renderedParticles() override;
    rt::ArrayObj* renderedModels() override;
    rt::ArrayObj* renderedTransparent() override;
    rt::ArrayObj* renderedSelected() override;
    rt::ArrayObj* renderedWaterBlock() override;
    rt::ArrayObj* renderedPointLights() override;
    rt::ArrayObj* renderedSpotLights() override;
    quonda::renderer::Color* renderedWaterColor() override;
    quonda::renderer::Point* renderedWaveSpeed() override;
    quonda::renderer::Point* renderedWaveScale() override;
    rt::Dynamic renderedWaves() override;
    rt::Dynamic renderedDust() override;
    rt::Dynamic renderedBubbles() override;
    double renderedBubbleSize() override;
    double renderedBubbleStrength() override;
    quonda::renderer::Color* renderedWaterSurface() override;
    double renderedWaterHeight(double x, double y) override;
    quonda::common::Bounds3D_Int* renderedBounds() override;
    rt::MapObj* renderedUnsavedChunks() override;
    quonda::common::Bounds3D_Int* renderedUnsavedBounds() override;
    int64_t renderedGroundCount() override;
    bool renderedGroundMipmaps() override;
    rt::ArrayObj* renderedGroundImages(GroundImages which) override;
    rt::Ref<platform::Image> renderedMap(Maps which) override;
    physics::World* renderedPhysics() override;
    physics::Geometry* renderedGeometry() override;
    rt::ArrayObj* renderedLights(Lights which, bool make) override;
    int32_t renderedIndex(int32_t x, int32_t y, int32_t z) override;
    int32_t renderedGround(int32_t x, int32_t y, int32_t z) override;
    int32_t renderedCableNeighbors(int32_t x, int32_t y, int32_t z, int32_t mask) override;
    int32_t renderedRampShape(int32_t code) override;
    GroundSizes renderedGroundSizes() override;
    quonda::renderer::Color* renderedBreakEmit() override;
    void renderedRemoveBreak(const rt::Dynamic& crack) override;

    // ---- the save record -----------------------------------------------------------------------
    void write(quonda::common::BytesOutput* output);
    static void save(Area* area, quonda::common::BytesOutput* output);
    void read(quonda::common::BytesInput* input, int32_t version, const rt::Ref<rt::IntMap>& map);
    void addRead(const rt::Ref<BaseObject>& object);
    static void load(const rt::Ref<GameState>& state, const rt::String& id, quonda::common::BytesInput* input,
                     int32_t version, const rt::Ref<rt::IntMap>& map, const rt::Dynamic& onLoaded);

    // ---- utilities ------------------------------------------------------------------------------
    void addJoint(const rt::Dynamic& joint);
    void removeJoint(const rt::Dynamic& joint);
    static int32_t isBlocking_(const rt::Dynamic& material);
    static bool toPoint(double x, double y, double z, quonda::common::Node3D* a, quonda::common::Node3D* b);
    static bool blocksTile(quonda::common::Bounds3D_Float* box, int32_t x, int32_t y, int32_t z, double margin = 0.5);
    static bool filterFlags(int32_t flags, const rt::Ref<BaseObject>& object);
    static bool eq(int32_t i, double f);
    static bool pathDestinationXYZ(quonda::common::Node3D* node, int32_t x, int32_t y, int32_t z);
    static bool pathDestination(quonda::common::Node3D* node, const rt::Ref<rt::ArrayObj>& targets);
    static int32_t getIdx(int32_t x, int32_t y, int32_t z);
    static int32_t getIdxX(int32_t key);
    static int32_t getIdxY(int32_t key);
    static int32_t getIdxZ(int32_t key);
    static bool allowsRequestItem(const rt::Ref<BaseObject>& object);
    // Makes the scratch statics (once; registration calls it).
    static void initStatics();

    // Installs the voxel ground's detectors for every pair of a kit shape with the ground.
    void setupDetector(physics::CollisionMatrix* matrix);

    // Cells. A cell without a chunk reads as material 0 and ground word 0.
    int32_t getIndex(int32_t x, int32_t y, int32_t z);
    // Stores a material index inside the grid (making the chunk when missing); on a change
    // it sends "updated" and wakes what rests on the ground. False when nothing changed.
    bool setIndex(int32_t x, int32_t y, int32_t z, int32_t index);
    // The ground word; 0 outside the grid or without a chunk.
    int32_t getGround(int32_t x, int32_t y, int32_t z);
    // The shape value: the material's ramp when it blocks (0 a full cube), else -1.
    int32_t isBlocking(int32_t x, int32_t y, int32_t z);
    // As isBlocking, but a wet cell counts as a cube while __incWater is set.
    int32_t isBlockingIncWater(int32_t x, int32_t y, int32_t z);
    // Sizes in cells.
    int32_t getWidth() const;
    int32_t getHeight() const;
    int32_t getDepth() const;

    // Advances the world by a / 60 in sub-steps of at most 1/90.
    void handlePhysics(double a);

    // The objects whose bodies overlap the box grown by margin (the same list every call).
    rt::Ref<rt::ArrayObj> getObjects(const rt::Dynamic& filter, quonda::common::Bounds3D_Float* box, double margin,
                                     const rt::Dynamic& shapeFilter);
    // The objects and loose items overlapping the box grown by margin.
    ItemCallback* getObjectsAndItems(const rt::Dynamic& objectFilter, const rt::Dynamic& itemFilter,
                                     quonda::common::Bounds3D_Float* box, double margin,
                                     const rt::Dynamic& shapeFilter);
    // The fraction of the nearest hit from one point to another (1 when nothing is hit);
    // the points are anything with x, y and z.
    double raytrace(bool incWorld, const rt::Dynamic& filter, const rt::Dynamic& from, const rt::Dynamic& to,
                    int32_t flags = -1, bool incWater = false);
    double raytraceXYZ(bool incWorld, const rt::Dynamic& filter, double fx, double fy, double fz, double tx, double ty,
                       double tz, int32_t flags = -1, bool incWater = false);

    // Calls visit(x, y, z, value) for each cell of the box whose test value is 0 or more, x
    // fastest, then y, then z: the walk of the cell iterator `block`, without its call
    // through a function value per cell. Cells from floor(min) to ceil(max) - 1 per axis,
    // kept inside cellBounds, where the only chunks are: a ray from far away costs no more
    // than one across the area. An empty range on any axis visits nothing.
    template <class Test, class Visit>
    void forEachCell(const quonda::common::Bounds3D_Float& box, Test test, Visit visit);
    // The cells that can hold a chunk, in cells: minimum in the first three, maximum
    // (exclusive) in the last three. The grid; chunks kept outside it must widen this.
    void cellBounds(int32_t out[6]) const;

    // ---- cells, ground words, water and height maps (AreaCells, AreaGround, AreaWater, AreaHeights)
    bool set(int32_t x, int32_t y, int32_t z, const rt::String& id, const rt::String& overlay, int32_t ramp = 0);
    // `set` with the definition (none for the empty cell) and its material index looked up
    // already: generation sets many cells of one material.
    bool setMaterial(int32_t x, int32_t y, int32_t z, MaterialInfo* info, int32_t index);
    bool setOverlay(int32_t x, int32_t y, int32_t z, const rt::String& overlay);
    rt::Ref<quonda::voxels::world::Material> get(int32_t x, int32_t y, int32_t z);
    rt::Ref<MaterialInfo> getInfo(int32_t x, int32_t y, int32_t z);
    rt::String getId(int32_t x, int32_t y, int32_t z);
    rt::String getOverlay(int32_t x, int32_t y, int32_t z);
    // The shape value for water: 0 within a drain's reach, the ramp of a water-blocking
    // material, else -1.
    int32_t isBlockingWater(int32_t x, int32_t y, int32_t z);
    bool blocksLight(int32_t x, int32_t y, int32_t z);
    bool flagsSet(int32_t x, int32_t y, int32_t z, int32_t mask);
    int32_t setGroundInChunk(quonda::voxels::world::Chunk* chunk, int32_t x, int32_t y, int32_t z, int32_t word);
    void addGround(int32_t x, int32_t y, int32_t z, int32_t bits);
    void remGround(int32_t x, int32_t y, int32_t z, int32_t bits);
    // Mines the cell's ground, then adds the word's bits.
    void replaceGround(int32_t x, int32_t y, int32_t z, int32_t word);
    void updateGround(int32_t cx, int32_t cy, int32_t cz, int32_t changed);
    void updateGroundXY(int32_t cx, int32_t cy, int32_t cz, int32_t x, int32_t y, int32_t changed);
    // Marks stale the chunks that draw the cell (its own, and those across a border it lies on).
    void updateGroundCell(int32_t x, int32_t y, int32_t z, int32_t changed);
    bool hasWater(int32_t x, int32_t y, int32_t z);
    int32_t getWaterLevel(int32_t x, int32_t y, int32_t z);
    void setWaterLevel(int32_t x, int32_t y, int32_t z, int32_t level);
    int32_t addWaterLevel(int32_t x, int32_t y, int32_t z, int32_t delta);
    void changeWaterLevel(int32_t x, int32_t y, int32_t z, int32_t old, int32_t level);
    int32_t getWaterLevel_(int32_t x, int32_t y, int32_t z);
    int32_t getWaterLevelDrop(int32_t x, int32_t y, int32_t z);
    bool canEnterFrom(int32_t shape, int32_t x, int32_t y, int32_t z, int32_t direction);
    rt::Ref<rt::ArrayObj> getWaterBlock(double x, double y, double z);
    bool inWater(double x, double y, double z, bool checkBlocks = true);
    int32_t getWaterHeight_(int32_t i, int32_t j);
    void addWaterFlowTile(int32_t x, int32_t y, int32_t z, int32_t value);
    void updateWaterMineBlock(int32_t x, int32_t y, int32_t z);
    int32_t computeWaterHeight(int32_t x, int32_t y, int32_t z);
    void createHeightmap(int32_t width, int32_t height);
    platform::Image* getHeightmap();
    platform::Image* getWaterHeightmap();
    double getHeightmap_(const rt::Dynamic& bytes, double x, double y);
    double getLandHeight(double x, double y);
    double getWaterHeight(double x, double y);
    // One flow examination of a queued cell that was queued with level q.
    void flowCell(int32_t x, int32_t y, int32_t z, int32_t q);
    // Keeps the water height bytes in step when a cell passes between deep and not deep.
    void updateWaterHeight(int32_t x, int32_t y, int32_t z, int32_t oldLevel, int32_t newLevel);
    // Adds the names above to the area's script table.
    [[gnu::cold]] static void reflectGround(rt::ClassBuilder<Area>& c);

    // ---- point, tile, camera and eye queries; sound distance (AreaQueries.cpp) -------------
    // The first object whose body lies strictly within radius of the point, or null.
    rt::Ref<BaseObject> getAtPos(double x, double y, double z, const rt::Dynamic& filter = rt::Dynamic(),
                                 double radius = 0.25, const rt::Dynamic& shapeFilter = rt::Dynamic());
    // The objects overlapping cell (x, y, z) grown by margin; the default shrinks the cell so
    // that an object merely touching a face is left out.
    rt::Ref<BaseObject> getFirstInTile(int32_t x, int32_t y, int32_t z, const rt::Dynamic& filter,
                                       double margin = -0.001, const rt::Dynamic& shapeFilter = rt::Dynamic());
    rt::Ref<rt::ArrayObj> getAllInTile(int32_t x, int32_t y, int32_t z, const rt::Dynamic& filter,
                                       double margin = -0.001, const rt::Dynamic& shapeFilter = rt::Dynamic());
    // A ray of the given length along the camera's view or the object's eye; the distance to
    // the hit, length when nothing is hit.
    double raytraceCamera(bool incWorld, const rt::Dynamic& filter, quonda::renderer::Camera* camera, double length,
                          int32_t flags = -1, bool incWater = false);
    double raytraceObject(bool incWorld, const rt::Dynamic& filter, BaseObject* object, double length,
                          int32_t flags = -1, bool incWater = false);
    // The distance to the nearest camera of a game screen showing this area; 999999.9 when
    // no screen does.
    double getSoundDistance(double x, double y, double z);
    // The script names of the queries, walkability, breaking, belts and path search.
    [[gnu::cold]] static void reflectQueries(rt::ClassBuilder<Area>& c);

    // ---- block breaking (AreaBreak.cpp) ----------------------------------------------------------
    rt::String getBreakTile();
    rt::String getBreakAnim();
    // The crack overlay of the cell, made on the first request; null when the area's crack
    // tile or animation is missing.
    rt::Dynamic getBrickBreak(int32_t x, int32_t y, int32_t z);
    // Raises the cell's break progress; false once the break has ended (the progress reached
    // the overlay's length) or no overlay could be made. An amount of 0 or less keeps the
    // progress and the break.
    bool incBrickBreak(int32_t x, int32_t y, int32_t z, double amount, int32_t flags = 0);
    // Removes the cell's overlay, if any, with a puff of "break" particles.
    void endBrickBreak(int32_t x, int32_t y, int32_t z);
    // Removes an overlay without particles and stops its "update" listener.
    void removeBreak(const rt::Dynamic& overlay);

    // ---- walkability (AreaWalk.cpp) -------------------------------------------------------------
    // A cell is solid when it blocks with a ramp value other than -1; a walker stands in tile
    // (x, y, z) and fills it and the cell above. Objects take part only when their
    // definition's `block` shares a bit with mask; those whose `self` shares a bit with flags
    // block whatever their box.
    bool canEnter(int32_t x, int32_t y, int32_t z, int32_t mask, int32_t flags = 0);
    // No full block (and, for mask not 0, no object blocking mask) in the box grown by margin.
    bool emptyBounds(quonda::common::Bounds3D_Float* bounds, int32_t mask, double margin = 0,
                     const rt::Dynamic& shapeFilter = rt::Dynamic());
    // The direction (right 0, up 1, left 2, down 3) of a neighbour's ladder face turned
    // towards the tile, or -1.
    int32_t getLadderDir(int32_t x, int32_t y, int32_t z);
    bool isSolid(int32_t x, int32_t y, int32_t z);

    // ---- path search (AreaPath.cpp) --------------------------------------------------------------
    // A* over tiles from a point to a target point; the goal node (its parents lead back to
    // the start), or null.
    rt::Ref<quonda::common::Node3D> pathfind(double sx, double sy, double sz, double tx, double ty, double tz,
                                             int32_t mask = 0,
                                             const rt::Ref<quonda::common::Node3D>& excluded = nullptr);
    // Breadth-first from a point to the nearest tile where test answers non-null: an object
    // with `object` (the answer) and `path` (the node), or null.
    rt::Dynamic findClosest(double sx, double sy, double sz, const rt::Dynamic& test, int32_t mask,
                            const rt::Ref<quonda::common::Node3D>& excluded, int32_t maxDepth = 32);
    // A tile test that answers the first object, else the first loose item, in the tile.
    rt::Dynamic makeMap(const rt::Dynamic& objectFilter, const rt::Dynamic& itemFilter);
    // Offers the step from parent's tile to tile (x, y, z); add receives the node of an
    // allowed step.
    void insertNode(const rt::Dynamic& add, int32_t x, int32_t y, int32_t z,
                    const rt::Ref<quonda::common::Node3D>& parent, int32_t mask,
                    const rt::Ref<quonda::common::Node3D>& excluded);
    // The step rule itself: the node of an allowed step, or null.
    rt::Ref<quonda::common::Node3D> stepNode(int32_t x, int32_t y, int32_t z, quonda::common::Node3D* parent,
                                             int32_t mask, const quonda::common::Node3D* excluded);
    // The step rule without the step's node: false when the step is refused; else level is
    // the level it reaches, and handed the node an object's hook answered in its place (or
    // null).
    bool stepRule(int32_t x, int32_t y, int32_t z, quonda::common::Node3D* parent, int32_t mask,
                  const quonda::common::Node3D* excluded, int32_t& level, rt::Ref<quonda::common::Node3D>& handed);

    // ---- belt searches (AreaBelts.cpp) -----------------------------------------------------------
    // Upstream from the start tiles along powered belts that run towards them; one record
    // per object on every reached tile and per loose item on those belts. At most 1000 nodes.
    // Virtual for a test's area, which answers from a table.
    virtual rt::Ref<rt::ArrayObj> followIncomingBelts(const rt::Ref<rt::ArrayObj>& starts,
                                                      const rt::Ref<rt::ArrayObj>& results,
                                                      const rt::Dynamic& itemFilter, const rt::Dynamic& objectFilter,
                                                      const rt::Ref<BaseObject>& exclude);
    // Downstream from one tile; splitters spread the search in all four directions.
    rt::Ref<rt::ArrayObj> followOutgoingBelts(int32_t x, int32_t y, int32_t z, const rt::Ref<rt::ArrayObj>& results,
                                              const rt::Dynamic& itemFilter, const rt::Dynamic& objectFilter);
    void makeNode(quonda::common::Dequeue* queue, int32_t x, int32_t y, int32_t z,
                  const rt::Ref<quonda::common::Node3D>& parent, int32_t dir);
    void makeNodeOutgoing(quonda::common::Dequeue* queue, int32_t x, int32_t y, int32_t z,
                          const rt::Ref<quonda::common::Node3D>& parent, int32_t dir);
    static bool hasItem(const rt::Ref<rt::ArrayObj>& results, const rt::Dynamic& item);
    static bool hasObject(const rt::Ref<rt::ArrayObj>& results, const rt::Dynamic& object);
    // The filter's verdict on a resting, uncollected loose item's stack; false otherwise.
    static bool includeItem(const rt::Dynamic& filter, const rt::Dynamic& item);

    // ---- dropping items and firing projectiles (AreaDrops.cpp) --------------------------------
    rt::Dynamic dropItem(const rt::Dynamic& item, const rt::Dynamic& from, double x, double y, double z,
                         const rt::Dynamic& dir, double speed);
    void fireProjectile(const rt::Dynamic& item, const rt::Dynamic& spawner, const rt::Dynamic& icon, double x,
                        double y, double z, const rt::Dynamic& dir, double speed, double range,
                        const rt::Dynamic& filter, const rt::Dynamic& light);
    // Files a particle (loose item, projectile) with the area's billboards: op "add", or
    // "move" / "remove" with its place before; nothing while the area has no billboards.
    // False when no script can have run: the area's own registry moved the particle within
    // its chunk.
    // By name: the area's billboards may be a script's own registry, with its own add, move and remove.
    bool fileBillboard(const char* op, const rt::Dynamic& particle, int32_t type, double x, double y, double z);
    // fileBillboard's "move" for a particle in hand, which every moving loose item reports
    // each update: the area's own registry refiles it without making a script value of it.
    bool moveBillboard(quonda::particles::AnimatedParticle& particle, int32_t type, double ox, double oy, double oz);
    // The billboards when they are a registry of the area's own class, else null.
    Billboards* ownBillboards() const;

    void traverse(rt::Tracer& tracer) override;

private:
    void build(int32_t width, int32_t height, int32_t depth, double gravity);
    void makeTimers();
    void makeUnsavedChunk(int32_t cx, int32_t cy, int32_t cz);
    // Sets every cell of the chunk to material 0, z outermost.
    static void emptyChunk(quonda::voxels::world::Chunk* c);
    // Whether a full solid block lies in the cells of box t (shrunk by 0.01).
    bool hitsFullBlock(const quonda::common::Bounds3D_Float& t);
    void readChunks(quonda::common::BytesInput* input, int32_t version, const rt::Ref<rt::IntMap>& map);
    void readOldGround(quonda::common::BytesInput* input, int32_t version);
    void announceGround(const quonda::voxels::world::Chunk& chunk);
    void readTimers(quonda::common::BytesInput* input);
    rt::Dynamic groundFrame(const char* list, const char* fallback);
    quonda::voxels::world::Chunk* chunkAt(int32_t x, int32_t y, int32_t z);
    // The shape value of a material index: its ramp when it blocks, else -1.
    static int32_t shapeOf(int32_t index);

    rt::Ref<physics::Aabb> queryBox_;
    rt::Ref<physics::Vec3> rayFrom_, rayTo_;
    // The object shapes a running path search has met, kept for the next search's storage;
    // searchObjects_ while a search runs that may use them, else null.
    std::unique_ptr<PathObjects> pathObjects_;
    PathObjects* searchObjects_ = nullptr;
    // The closed tiles of the path searches running (a hook may start one inside another),
    // kept for the next searches; SearchTiles hands each search its own.
    class SearchTiles;
    std::vector<std::unique_ptr<ClosedTiles>> closedTiles_;
    size_t searchesRunning_ = 0;
};

namespace detail {
// floor and ceil of a box side as a cell index, with the checked conversion.
int32_t cellFloor(double v);
int32_t cellCeil(double v);
}  // namespace detail

template <class Test, class Visit>
void Area::forEachCell(const quonda::common::Bounds3D_Float& box, Test test, Visit visit) {
    int32_t cells[6];
    cellBounds(cells);
    const int32_t sx = std::max(detail::cellFloor(box.min_x), cells[0]),
                  sy = std::max(detail::cellFloor(box.min_y), cells[1]),
                  sz = std::max(detail::cellFloor(box.min_z), cells[2]);
    const int32_t ex = std::min(detail::cellCeil(box.max_x), cells[3]),
                  ey = std::min(detail::cellCeil(box.max_y), cells[4]),
                  ez = std::min(detail::cellCeil(box.max_z), cells[5]);
    for (int32_t z = sz; z < ez; ++z)
        for (int32_t y = sy; y < ey; ++y)
            for (int32_t x = sx; x < ex; ++x) {
                const int32_t v = test(x, y, z);
                if (v >= 0) visit(x, y, z, v);
            }
}

}  // namespace world
