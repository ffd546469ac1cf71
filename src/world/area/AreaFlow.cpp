// The water flow of an area: cells whose water changed wait in a queue, and each step moves
// one level unit from every queued cell to the cell below or to one side neighbour.
#include "runtime/IntMap.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"
#include "world/base/UniformRandom.h"
#include "world/ground/WaterCells.h"

namespace world {

namespace {

int32_t flowWrap(int32_t v, int32_t d) {
    return int32_t(uint32_t(v) + uint32_t(d));
}

constexpr int32_t kFlowDx[4] = {-1, 1, 0, 0};
constexpr int32_t kFlowDy[4] = {0, 0, -1, 1};
constexpr int32_t kFlowCode[4] = {3, 2, 5, 4};

}  // namespace

void Area::stepWater() {
    if (!waterFlowTiles) return;
    if (waterFlowCount > 0) --waterFlowCount;
    // Cells queued from here on wait for the next step.
    rt::Ref<rt::IntMap> tiles = std::move(waterFlowTiles);
    waterFlowTiles = nullptr;
    // Copies of keys and values, in the map's one order: a hook holding the map may change it.
    const std::vector<int32_t> keys = tiles->keys();
    const std::vector<rt::Dynamic> values = tiles->mapValues();
    for (size_t i = 0; i < keys.size(); ++i) {
        const int32_t key = keys[i];
        const rt::Dynamic& v = values[i];
        flowCell(getIdxX(key), getIdxY(key), getIdxZ(key), v.isNumber() ? rt::doubleToInt(v.asNumber()) : 0);
    }
}

void Area::flowCell(int32_t x, int32_t y, int32_t z, int32_t q) {
    auto lower = [this](int32_t lx, int32_t ly, int32_t lz) {
        setWaterLevel(lx, ly, lz, std::max(getWaterLevel(lx, ly, lz) - 1, 0));
    };
    // Every read of the examination comes before its first write: one reader serves them.
    WaterCells cells(*this);
    for (int32_t k = 0; k < 3; ++k)
        if (cells.ground(x, y, flowWrap(z, -k)) & GroundWord::DRAIN) {
            lower(x, y, z);
            waterFlowCount = WATER_FLOW_COUNT;
            return;
        }
    const int32_t s = cells.blocking(x, y, z);
    const int32_t below = flowWrap(z, -1);
    const int32_t levelBelow = cells.level(x, y, below);
    if (levelBelow < 7 && cells.canEnterFrom(s, x, y, z, 1)) {
        setWaterLevel(x, y, below, levelBelow + 1);
        // A spring (a full cube holding water) gives without losing.
        if (s != 0)
            lower(x, y, z);
        else
            addWaterFlowTile(x, y, z, getWaterLevel(x, y, z));
        waterFlowCount = WATER_FLOW_COUNT;
        return;
    }
    // Wrapping: the queued value comes from scripts too.
    const int32_t t = (q > 1 && waterFlowCount > 0) ? q : rt::wrapSub(q, 1);
    int32_t best = t, chosen = -1;
    const int32_t W = getWidth(), H = getHeight();
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t nx = flowWrap(x, kFlowDx[n]), ny = flowWrap(y, kFlowDy[n]);
        if (nx < 0 || nx >= W || ny < 0 || ny >= H) continue;
        if (!cells.canEnterFrom(s, x, y, z, kFlowCode[n])) continue;
        const int32_t g = cells.levelDrop(nx, ny, z);
        if (g < best) {
            best = g;
            chosen = n;
        } else if (g == best && UniformRandom::next() < 0.5) {
            chosen = n;
        }
    }
    if (chosen < 0 || best >= t) return;
    const int32_t tx = flowWrap(x, kFlowDx[chosen]), ty = flowWrap(y, kFlowDy[chosen]);
    const int32_t tz = best >= 0 ? z : below;  // poured over an edge, it lands one lower
    setWaterLevel(tx, ty, tz, std::min(cells.level(tx, ty, tz) + 1, 7));
    if (s != 0) {
        lower(x, y, z);
        if (best < rt::wrapSub(q, 1)) waterFlowCount = WATER_FLOW_COUNT;
    } else {
        addWaterFlowTile(x, y, z, getWaterLevel(x, y, z));
        waterFlowCount = WATER_FLOW_COUNT;
    }
}

void Area::updateWater_(int32_t x, int32_t y, int32_t z, int32_t old, int32_t current) {
    const int32_t o = GroundWord::waterLevel(old), n = GroundWord::waterLevel(current);
    updateWaterHeight(x, y, z, o, n);
    if (!waterFlowTiles) waterFlowTiles = rt::make<rt::IntMap>();
    if (n != 0)
        addWaterFlowTile(x, y, z, n);
    else
        waterFlowTiles->remove(getIdx(x, y, z));
    if (n >= o) return;
    WaterCells cells(*this);  // the re-queueing only reads
    const int32_t above = cells.level(x, y, flowWrap(z, 1));
    if (above) addWaterFlowTile(x, y, flowWrap(z, 1), above);
    const int32_t layers = o == 7 ? 2 : 1;
    for (int32_t k = 0; k < layers; ++k) {
        const int32_t threshold = k == 0 ? n : 0, lz = flowWrap(z, k);
        for (int32_t d = 0; d < 4; ++d) {
            const int32_t nx = flowWrap(x, kFlowDx[d]), ny = flowWrap(y, kFlowDy[d]);
            const int32_t level = cells.level(nx, ny, lz);
            if (level > threshold) addWaterFlowTile(nx, ny, lz, level);
        }
    }
}

}  // namespace world
