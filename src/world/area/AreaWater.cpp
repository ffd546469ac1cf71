// Water levels of an area's cells, the per-cell water tests the flow and the flood fill share,
// the point queries (water-tight objects, under the surface), and the queueing of cells for
// the flow.
#include <algorithm>
#include <cmath>

#include "physics/Shape.h"
#include "quonda/common/Array2D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/world/Chunk.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"
#include "world/ground/WaterCells.h"

namespace world {

using quonda::voxels::world::Chunk;

namespace {

constexpr int32_t kWaterTightGroup = 0x400;

int32_t waterWrap(int32_t v, int32_t d) {
    return int32_t(uint32_t(v) + uint32_t(d));
}

// The side neighbours in the order the flow and the re-queueing visit them.
constexpr int32_t kSideDx[4] = {-1, 1, 0, 0};
constexpr int32_t kSideDy[4] = {0, 0, -1, 1};

}  // namespace

bool Area::hasWater(int32_t x, int32_t y, int32_t z) {
    return GroundWord::waterLevel(getGround(x, y, z)) != 0;
}

int32_t Area::getWaterLevel(int32_t x, int32_t y, int32_t z) {
    return GroundWord::waterLevel(getGround(x, y, z));
}

void Area::changeWaterLevel(int32_t x, int32_t y, int32_t z, int32_t old, int32_t level) {
    static const rt::String kHook("changeWaterLevel");
    if (!vars || !vars->exists(kHook)) return;
    rt::call(vars->get(kHook), {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z), rt::Dynamic(old), rt::Dynamic(level)});
}

void Area::setWaterLevel(int32_t x, int32_t y, int32_t z, int32_t level) {
    const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
    // Nothing is stored outside the grid, so no level changes there.
    if (!inBounds(cx, cy, cz)) return;
    Chunk* c = getChunk(cx, cy, cz);
    const int32_t w = c ? c->flags()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] : 0;
    const int32_t word = GroundWord::withWaterLevel(w, level);
    if (c)
        setGroundInChunk(c, x, y, z, word);
    else
        setGround(x, y, z, word);  // makes the chunk
    if (GroundWord::waterLevel(w) != level) changeWaterLevel(x, y, z, GroundWord::waterLevel(w), level);
}

int32_t Area::addWaterLevel(int32_t x, int32_t y, int32_t z, int32_t delta) {
    if (!inBounds(x >> 4, y >> 4, z >> 4)) return 0;
    const int32_t w = getGround(x, y, z), old = GroundWord::waterLevel(w);
    const int64_t sum = int64_t(old) + delta;
    const int32_t level = sum < 1 ? 0 : (sum >= 8 ? 7 : int32_t(sum));
    setGround(x, y, z, GroundWord::withWaterLevel(w, level));
    if (level != old) changeWaterLevel(x, y, z, old, level);
    return level - old;
}

int32_t Area::getWaterLevel_(int32_t x, int32_t y, int32_t z) {
    const int32_t above = getWaterLevel(x, y, waterWrap(z, 1));
    return above > 0 ? above + 7 : getWaterLevel(x, y, z);
}

int32_t Area::getWaterLevelDrop(int32_t x, int32_t y, int32_t z) {
    return WaterCells(*this).levelDrop(x, y, z);
}

bool Area::canEnterFrom(int32_t shape, int32_t x, int32_t y, int32_t z, int32_t direction) {
    return WaterCells(*this).canEnterFrom(shape, x, y, z, direction);
}

rt::Ref<rt::ArrayObj> Area::getWaterBlock(double x, double y, double z) {
    quonda::common::Bounds3D_Float box(x, y, z, 0, 0, 0);
    // The shape's own volume, not its box: a water-tight ball or a turned box keeps dry only
    // what it holds.
    auto inside = rt::make<rt::NativeFunction>(
        [x, y, z](rt::Args args) -> rt::Dynamic {
            auto* shape = args.empty() ? nullptr : args[0].as<physics::Shape>();
            if (!shape || !(shape->getCollisionGroup() & kWaterTightGroup)) return rt::Dynamic(false);
            return rt::Dynamic(shape->containsPoint(x, y, z));
        },
        1);
    return getObjects(rt::Dynamic(), &box, 0, rt::Dynamic(inside));
}

bool Area::inWater(double x, double y, double z, bool checkBlocks) {
    if (checkBlocks) {
        rt::Ref<rt::ArrayObj> blocks = getWaterBlock(x, y, z);
        if (blocks && blocks->length() > 0) return false;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    const int32_t X = detail::cellFloor(x), Y = detail::cellFloor(y), Z = detail::cellFloor(z);
    double h = (z - std::floor(z)) * 7;
    int32_t layer, c;
    if (hasWater(X, Y, Z)) {
        layer = Z;
        c = getWaterLevel_(X, Y, Z);
    } else if (hasWater(X, Y, waterWrap(Z, -1))) {
        layer = waterWrap(Z, -1);
        h += 7;
        c = getWaterLevel(X, Y, layer);
    } else {
        return false;
    }
    if (h < c) return true;
    auto* grid = rt::checkNotNull(water_height.as<quonda::common::Array2D>());
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t v = (i == 1 && j == 1) ? c : getWaterLevel_(waterWrap(X, i - 1), waterWrap(Y, j - 1), layer);
            grid->set(i, j, rt::Dynamic(v));
        }
    const double fx = x - std::floor(x), fy = y - std::floor(y);
    const double surface = getWaterHeight_(0, 0) * (1 - fx) * (1 - fy) + getWaterHeight_(1, 0) * fx * (1 - fy) +
                           getWaterHeight_(0, 1) * (1 - fx) * fy + getWaterHeight_(1, 1) * fx * fy;
    return h < surface;
}

int32_t Area::getWaterHeight_(int32_t i, int32_t j) {
    auto* grid = rt::checkNotNull(water_height.as<quonda::common::Array2D>());
    auto at = [grid](int32_t a, int32_t b) {
        const rt::Dynamic v = grid->get(a, b);
        return v.isNumber() ? rt::doubleToInt(v.asNumber()) : 0;
    };
    const int32_t m = std::max(at(i + 1, j), at(i, j + 1));
    int32_t r = std::max(m, at(i, j));
    // The diagonal counts only through a wet edge cell: no leaking across a dry corner.
    if (m > 0) r = std::max(r, at(i + 1, j + 1));
    return r;
}

void Area::addWaterFlowTile(int32_t x, int32_t y, int32_t z, int32_t value) {
    if (!waterFlowTiles) waterFlowTiles = rt::make<rt::IntMap>();
    waterFlowTiles->set(getIdx(x, y, z), rt::Dynamic(value));
}

void Area::updateWaterMineBlock(int32_t x, int32_t y, int32_t z) {
    // Most cells lie inside one chunk together with every cell read below. While none of those
    // holds water nothing is queued (the reads have no other effect): a glance at the chunk's
    // ground words does.
    const int32_t lx = x & 15, ly = y & 15, lz = z & 15;
    if (lx >= 1 && lx <= 14 && ly >= 1 && ly <= 14 && lz <= 14) {
        const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
        Chunk* c = inBounds(cx, cy, cz) ? getChunk(cx, cy, cz) : nullptr;
        if (!c) return;  // no words: every cell reads dry
        const uint16_t* words = c->flags()->data.data();
        constexpr uint16_t kLevelBits = GroundWord::HAS_WATER;
        uint16_t wet = 0;
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t i = lx + 16 * ly + 256 * (lz + k);
            wet |= words[i] | words[i - 1] | words[i + 1] | words[i - 16] | words[i + 16];
        }
        if (!(wet & kLevelBits)) return;
    }
    WaterCells cells(*this);  // queueing only reads
    auto queueWet = [this, &cells](int32_t qx, int32_t qy, int32_t qz) {
        const int32_t level = cells.level(qx, qy, qz);
        if (level) addWaterFlowTile(qx, qy, qz, level);
    };
    const int32_t up = waterWrap(z, 1);
    queueWet(x, y, z);
    queueWet(x, y, up);
    for (int32_t n = 0; n < 4; ++n) queueWet(waterWrap(x, kSideDx[n]), waterWrap(y, kSideDy[n]), z);
    // The layer above counts when the cell above is open to water; asked only when there is
    // water there to queue.
    bool wetAbove = false;
    for (int32_t n = 0; n < 4 && !wetAbove; ++n)
        wetAbove = cells.level(waterWrap(x, kSideDx[n]), waterWrap(y, kSideDy[n]), up);
    if (wetAbove && cells.blockingWater(x, y, up) != 0)
        for (int32_t n = 0; n < 4; ++n) queueWet(waterWrap(x, kSideDx[n]), waterWrap(y, kSideDy[n]), up);
}

}  // namespace world
