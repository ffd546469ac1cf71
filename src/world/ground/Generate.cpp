/*
 * Edits and queries an area's grid for world generation: box fills, noise-ordered scattering,
 * flood fills of material and water, random tile spreading, and ramp shapes chosen from
 * neighbouring cells. The methods are static and work on the area or callbacks they are given;
 * what outlives a call here is the RAMPS list, which scripts may replace. Box methods share one
 * visiting order, point lists hold VCoord objects sorted by noise, and both flood walks keep their
 * open cells as triples in a script list. The reflect method publishes all this to scripts with
 * defaults for trailing arguments.
 */
#include "world/ground/Generate.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "quonda/common/Noise.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/MaterialInfo.h"
#include "world/base/UniformRandom.h"
#include "world/ground/VCoord.h"

namespace world {

using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

constexpr int32_t kRampBottom = Material::RAMP_BOTTOM, kRampTop = Material::RAMP_TOP, kRampLeft = Material::RAMP_LEFT,
                  kRampRight = Material::RAMP_RIGHT, kRampBack = Material::RAMP_BACK, kRampFront = Material::RAMP_FRONT,
                  kRampInner = Material::RAMP_INNER;
constexpr int32_t kSideBits = 0x3F;

// Adds in unsigned arithmetic because signed overflow is undefined: 2147483647 plus 1 wraps to
// -2147483648.
int32_t genWrap(int32_t v, int32_t d) {
    return int32_t(uint32_t(v) + uint32_t(d));
}

// Visits the box with z outermost and x innermost; visit returns false to stop early.
template <class Visit>
bool forBox(int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z, Visit visit) {
    // A size of zero or less runs no pass and the result is true, so isFilled and isEmpty both
    // hold for an empty box.
    for (int32_t k = 0; k < h; ++k)
        for (int32_t j = 0; j < l; ++j)
            for (int32_t i = 0; i < w; ++i)
                if (!visit(genWrap(x, i), genWrap(y, j), genWrap(z, k))) return false;
    return true;
}

const Material* genMaterial(Area* area, int32_t x, int32_t y, int32_t z) {
    return Materials::get_materials()->get(area->getIndex(x, y, z));
}

// Accepts a Bool true and nothing else. A script test that returns null or a number therefore
// counts as a refusal.
bool isTrue(const rt::Dynamic& v) {
    return v.isBool() && v.asBool();
}

double numberOr(const rt::Dynamic& v, double fallback) {
    return v.isNumber() ? v.asNumber() : fallback;
}

// A seed left out is drawn once per call, so two calls without one give different noise.
double seedOf(const rt::Dynamic& seed) {
    return seed.isNumber() ? seed.asNumber() : UniformRandom::next() * 12345.6789;
}

// The seed shifts the sample along z after scaling. With scale 0.3, a seed larger by 0.3 gives a
// cell the noise its upper neighbour had, up to rounding.
double noiseAt(int32_t x, int32_t y, int32_t z, double scale, double seed) {
    return quonda::common::Noise::noise(double(x) * scale, double(y) * scale, double(z) * scale + seed);
}

rt::Ref<rt::ArrayObj> sortedPoints(std::vector<rt::Ref<VCoord>>& points) {
    // The sort is stable so that points of equal noise keep their box order, and the same seed and
    // box give the same list.
    std::stable_sort(points.begin(), points.end(),
                     [](const rt::Ref<VCoord>& a, const rt::Ref<VCoord>& b) { return a->noise < b->noise; });
    std::vector<rt::Dynamic> items;
    items.reserve(points.size());
    for (auto& p : points) items.emplace_back(p);
    return rt::makeArray(std::move(items));
}

// A stack of cell triples kept in a script list: pushed x, y, z, popped z, y, x.
void pushCell(rt::ArrayObj* out, int32_t x, int32_t y, int32_t z) {
    out->items.emplace_back(x);
    out->items.emplace_back(y);
    out->items.emplace_back(z);
}

// Fewer than three entries end the walk. An entry that isn't a number reads as 0.
bool popCell(rt::ArrayObj* stack, int32_t& x, int32_t& y, int32_t& z) {
    if (stack->items.size() < 3) return false;
    auto take = [stack] {
        const rt::Dynamic v = stack->items.back();
        stack->items.pop_back();
        return v.isNumber() ? rt::doubleToInt(v.asNumber()) : 0;
    };
    // The comma operator runs left to right, which the order here depends on: z was pushed last
    // and must come off first.
    z = take(), y = take(), x = take();
    return true;
}

bool insideArea(Area* area, int32_t x, int32_t y, int32_t z) {
    return x >= 0 && y >= 0 && z >= 0 && x < area->getWidth() && y < area->getHeight() && z < area->getDepth();
}

// 7 is also the level autoFlood writes, so this test doubles as its visited mark.
bool isFull(Area* area, int32_t x, int32_t y, int32_t z) {
    return area->getWaterLevel(x, y, z) == 7;
}

// Searched afresh on each call because scripts may replace the list. With a null list nothing is
// held, and getAutoRamp then answers 0 for every cell.
bool rampsHold(int32_t code) {
    const rt::Ref<rt::ArrayObj>& ramps = Generate::RAMPS();
    if (!ramps) return false;
    for (const rt::Dynamic& v : ramps->items)
        if (v.isNumber() && v.asNumber() == code) return true;
    return false;
}

// Counts the low six bits and ignores higher ones: 69 (binary 1000101) counts as 2, and 101
// (1100101) as 3.
int32_t bitCount(int32_t s) {
    return std::popcount(uint32_t(s & kSideBits));
}

// Drops both bits of a pair when both are set: a cell walled on opposite sides slopes neither way.
int32_t cancelPairs(int32_t s) {
    if ((s & kRampLeft) && (s & kRampRight)) s &= ~(kRampLeft | kRampRight);
    if ((s & kRampBack) && (s & kRampFront)) s &= ~(kRampBack | kRampFront);
    return s;
}

// Area.set over many cells with one material id, overlay and ramp: the definition and its
// index are looked up at the first cell and reused. An id without a definition is looked up
// (and reported) at every cell, as Area.set does.
class GenCellSetter {
public:
    GenCellSetter(Area* area, const rt::String& id, const rt::String& overlay, int32_t ramp)
        : area_(area), id_(id), overlay_(overlay), ramp_(ramp) {}
    void set(int32_t x, int32_t y, int32_t z) {
        // A null or empty id without a definition stays off this slow path: it writes a null
        // definition with index 0, the same call mine makes to empty a cell.
        if (resolved_ && !info_ && !id_.isNull() && !id_.empty()) {
            area_->set(x, y, z, id_, overlay_, ramp_);
            return;
        }
        if (!resolved_) {
            resolved_ = true;
            info_ = MaterialInfo::get(id_);
            index_ = info_ ? info_->getIndex(ramp_, overlay_) : 0;
        }
        area_->setMaterial(x, y, z, info_.get(), index_);
    }

private:
    // Borrowed, not counted. Each setter is a local of the method that was handed the area, so it
    // must not be kept beyond that call.
    Area* area_;
    rt::String id_, overlay_;
    int32_t ramp_;
    bool resolved_ = false;
    rt::Ref<MaterialInfo> info_;
    int32_t index_ = 0;
};

}  // namespace

rt::Ref<rt::ArrayObj>& Generate::RAMPS() {
    // Built once on first use and returned by reference so that the reflected setter can swap the
    // list. The first entry has a special role: getAutoRamp falls back to it, 69 by default, for a
    // cell with nothing to lean on.
    static rt::Ref<rt::ArrayObj> ramps = [] {
        std::vector<rt::Dynamic> codes;
        for (int32_t c : {69, 97, 73,  81,  70, 98, 74, 82,  37,  41, 25,  21,  22, 38,
                          42, 26, 101, 105, 89, 85, 86, 102, 106, 90, 100, 104, 88, 84})
            codes.emplace_back(c);
        return rt::makeArray(std::move(codes));
    }();
    return ramps;
}

// ---- boxes, points and scans ------------------------------------------------------------------

void Generate::setCube(Area* area, const rt::String& id, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y,
                       int32_t z, const rt::String& overlay, int32_t ramp, const rt::Dynamic& replace) {
    rt::checkNotNull(area);
    // A left-out replace means true. Any value other than true, even the number 1, limits the fill
    // to cells whose index is 0.
    const bool all = replace.isNull() || isTrue(replace);
    GenCellSetter cells(area, id, overlay, ramp);
    forBox(w, l, h, x, y, z, [&](int32_t cx, int32_t cy, int32_t cz) {
        if (all || area->getIndex(cx, cy, cz) == 0) cells.set(cx, cy, cz);
        return true;
    });
}

void Generate::setCubeIf(Area* area, const rt::String& id, const rt::Dynamic& test, int32_t w, int32_t l, int32_t h,
                         int32_t x, int32_t y, int32_t z, const rt::String& overlay, int32_t ramp) {
    rt::checkNotNull(area);
    const rt::Dynamic self(area);
    forBox(w, l, h, x, y, z, [&](int32_t cx, int32_t cy, int32_t cz) {
        // The test runs right before its own cell is written, so it sees the earlier cells of the
        // same box already changed.
        if (isTrue(rt::call(test, {self, rt::Dynamic(cx), rt::Dynamic(cy), rt::Dynamic(cz)})))
            area->set(cx, cy, cz, id, overlay, ramp);
        return true;
    });
}

void Generate::setWaterLevel(Area* area, int32_t level, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y,
                             int32_t z) {
    rt::checkNotNull(area);
    forBox(w, l, h, x, y, z, [&](int32_t cx, int32_t cy, int32_t cz) {
        // Level 0 drains each cell of the box, whatever its shape; other levels skip the cells for
        // which isBlockingWater answers 0.
        if (level == 0 || area->isBlockingWater(cx, cy, cz) != 0) area->setWaterLevel(cx, cy, cz, level);
        return true;
    });
}

// The same ascending order as the native sort, for script lists that need sorting again, for
// instance after addArray, which only appends.
int32_t Generate::sortPoints(VCoord* a, VCoord* b) {
    const double d = rt::checkNotNull(a)->noise - rt::checkNotNull(b)->noise;
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Ranks the cells of index 0 by noise and gives the lowest share the overlay and the rest the
// plain material, with pattern stripes taking precedence. Because neighbouring cells have similar
// noise, the overlay gathers in clumps. The result lists all ranked points, not just those with
// the overlay.
rt::Ref<rt::ArrayObj> Generate::setCubeRandomOverlay(Area* area, const rt::String& id, const rt::String& overlay,
                                                     double ratio, int32_t w, int32_t l, int32_t layers, int32_t x,
                                                     int32_t y, int32_t z, const rt::Dynamic& scale_,
                                                     const rt::Dynamic& seed_, const rt::Dynamic& step_,
                                                     const rt::String& pattern) {
    rt::checkNotNull(area);
    const double seed = seedOf(seed_), scale = numberOr(scale_, 0.3);
    // The step is both the distance between layers and the height of each column. Two layers from
    // z 10 with step 3 have bases at 10 and 13 and write 10 to 12 and 13 to 15. Only the base cell
    // is tested for index 0, and a step of zero or less writes nothing.
    const int32_t step = step_.isNumber() ? rt::doubleToInt(step_.asNumber()) : 1;
    std::vector<rt::Ref<VCoord>> points;
    for (int32_t j = 0; j < layers; ++j) {
        const int32_t zj = int32_t(uint32_t(z) + uint32_t(j) * uint32_t(step));
        for (int32_t cy = 0; cy < l; ++cy)
            for (int32_t cx = 0; cx < w; ++cx) {
                const int32_t px = genWrap(x, cx), py = genWrap(y, cy);
                if (area->getIndex(px, py, zj) == 0)
                    points.push_back(rt::make<VCoord>(px, py, zj, noiseAt(px, py, zj, scale, seed)));
            }
    }
    // This call also reorders the vector itself, which the comparison of i with n below relies on.
    rt::Ref<rt::ArrayObj> sorted = sortedPoints(points);
    // Ten points at ratio 0.25 give floor(2.5), so 2 cells get the overlay. A ratio above 1 is
    // capped at all points, and a negative one or NaN gives none.
    const double wanted = std::floor(ratio * double(points.size()));
    const size_t n = wanted > 0 ? size_t(std::min(wanted, double(points.size()))) : 0;
    // Stripes run two cells wide from even origins; the layer stripes start two higher.
    const int32_t xs = x & ~1, ys = y & ~1, zs = genWrap(z & ~1, 2);
    // From x 5 the origin is 4, so cell 5 is plain, 6 and 7 are striped, 8 and 9 plain again. From
    // z 10 the origin is 12, so layers 10 and 11 are striped and 12 and 13 are not.
    auto odd = [](int32_t v, int32_t origin) { return ((genWrap(v, -origin) >> 1) & 1) != 0; };
    GenCellSetter stripes(area, pattern, rt::String(), 0), ore(area, id, overlay, 0), plain(area, id, rt::String(), 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const VCoord& p = *points[i];
        // One odd axis is enough, and an axis one cell long is left out. Stripes win over the
        // overlay, so fewer than n cells may carry it in the end.
        const bool striped =
            !pattern.isNull() && ((w > 1 && odd(p.x, xs)) || (l > 1 && odd(p.y, ys)) || (layers > 1 && odd(p.z, zs)));
        GenCellSetter& cells = striped ? stripes : (i < n ? ore : plain);
        for (int32_t k = 0; k < step; ++k) cells.set(p.x, p.y, genWrap(p.z, k));
    }
    return sorted;
}

// Matches the bare material only: a cell that carries data, which autoRamp reads as its overlay,
// is refused even when the ids agree. A null id matches nothing.
bool Generate::isId(Area* area, const rt::String& id, int32_t x, int32_t y, int32_t z) {
    const Material* m = genMaterial(rt::checkNotNull(area), x, y, z);
    if (!m || m->info.isNull() || !m->data.isNull()) return false;
    auto* info = m->info.as<MaterialInfo>();
    return info && info->id.view() == id.view() && !id.isNull();
}

rt::Ref<rt::ArrayObj> Generate::makeArray(int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z, Area* area,
                                          const rt::String& id, const rt::Dynamic& scale_, const rt::Dynamic& seed_) {
    const double seed = seedOf(seed_), scale = numberOr(scale_, 0.3);
    std::vector<rt::Ref<VCoord>> points;
    // With a null id each cell of the box is taken and the area is not touched, so it may be null
    // in that case.
    forBox(w, l, h, x, y, z, [&](int32_t cx, int32_t cy, int32_t cz) {
        if (id.isNull() || isId(area, id, cx, cy, cz))
            points.push_back(rt::make<VCoord>(cx, cy, cz, noiseAt(cx, cy, cz, scale, seed)));
        return true;
    });
    return sortedPoints(points);
}

void Generate::addArray(rt::ArrayObj* points, int32_t x, int32_t y, int32_t z, const rt::Dynamic& seed,
                        const rt::Dynamic& scale) {
    // A left-out seed is 0 here, not a random draw as in makeArray, so points added by separate
    // calls share one noise field and stay comparable.
    rt::checkNotNull(points)->items.emplace_back(
        rt::make<VCoord>(x, y, z, noiseAt(x, y, z, numberOr(scale, 0.3), numberOr(seed, 0))));
}

// Needs isBlocking to answer 0, a full block, at each cell. A ramp answers a positive shape and an
// open cell -1, so a box holding one ramp is neither filled nor empty.
bool Generate::isFilled(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z) {
    rt::checkNotNull(area);
    return forBox(w, l, h, x, y, z,
                  [&](int32_t cx, int32_t cy, int32_t cz) { return area->isBlocking(cx, cy, cz) == 0; });
}

bool Generate::isEmpty(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z) {
    rt::checkNotNull(area);
    return forBox(w, l, h, x, y, z,
                  [&](int32_t cx, int32_t cy, int32_t cz) { return area->isBlocking(cx, cy, cz) == -1; });
}

void Generate::mine(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z) {
    rt::checkNotNull(area);
    forBox(w, l, h, x, y, z, [&](int32_t cx, int32_t cy, int32_t cz) {
        area->setMaterial(cx, cy, cz, nullptr, 0);  // the empty cell, as set with no id
        return true;
    });
}

// Pushes each matching cell of the row from x0 up to but excluding x1, not one per run. Duplicates
// are harmless to fill: a cell already written when popped no longer matches and yields an empty
// run.
void Generate::scan(Area* area, int32_t index, int32_t x0, int32_t x1, int32_t y, int32_t z, rt::ArrayObj* out) {
    rt::checkNotNull(area);
    rt::checkNotNull(out);
    for (int32_t x = x0; x < x1; ++x)
        if (area->getIndex(x, y, z) == index) pushCell(out, x, y, z);
}

// ---- fill and flood -------------------------------------------------------------------------

void Generate::fill(Area* area, const rt::String& id, int32_t x, int32_t y, int32_t z, const rt::String& overlay,
                    int32_t ramp) {
    rt::checkNotNull(area);
    // Walks outside the grid would run over cells no chunk holds, as far as the start lies out.
    if (!insideArea(area, x, y, z)) return;
    const int32_t target = area->getIndex(x, y, z);
    rt::Ref<MaterialInfo> info = MaterialInfo::get(id);
    // Writing the index the region already holds would leave every cell matching forever.
    if ((info ? info->getIndex(ramp, overlay) : 0) == target) return;
    const int32_t Ex = area->getWidth(), Ey = area->getHeight(), Ez = area->getDepth();
    auto stack = rt::make<rt::ArrayObj>();
    pushCell(stack.get(), x, y, z);
    GenCellSetter cells(area, id, overlay, ramp);
    int32_t px, py, pz;
    while (popCell(stack.get(), px, py, pz)) {
        // Grows the popped cell into a whole run along x. If cells 3 to 7 match and 5 is popped,
        // the left loop writes 4 and 3, the right loop 5, 6 and 7, leaving xl 3 and xr 8, one past
        // the end. The four adjacent rows are then scanned over that span.
        int32_t xl = px;
        while (xl > 0 && area->getIndex(xl - 1, py, pz) == target) cells.set(--xl, py, pz);
        int32_t xr = px;
        while (xr < Ex && area->getIndex(xr, py, pz) == target) cells.set(xr++, py, pz);
        if (py + 1 < Ey) scan(area, target, xl, xr, py + 1, pz, stack.get());
        if (py > 0) scan(area, target, xl, xr, py - 1, pz, stack.get());
        if (pz + 1 < Ez) scan(area, target, xl, xr, py, pz + 1, stack.get());
        if (pz > 0) scan(area, target, xl, xr, py, pz - 1, stack.get());
    }
}

void Generate::autoFlood(Area* area, int32_t x, int32_t y, int32_t z) {
    rt::checkNotNull(area);
    // A cell outside the grid never reads as full, so it would be pushed forever.
    if (!insideArea(area, x, y, z)) return;
    // These are the last valid coordinates, unlike the exclusive bounds in fill, so the walk to
    // the right can look at xr + 1 without leaving the grid.
    const int32_t xmax = area->getWidth() - 1, ymax = area->getHeight() - 1;
    auto stack = rt::make<rt::ArrayObj>();
    pushCell(stack.get(), x, y, z);
    auto flood = [&](int32_t fx, int32_t fy, int32_t fz) {
        area->setWaterLevel(fx, fy, fz, 7);
        expandFlood(area, fx, fy, fz, ymax, stack.get());
    };
    int32_t px, py, pz;
    while (popCell(stack.get(), px, py, pz)) {
        flood(px, py, pz);
        for (int32_t xl = px; xl > 0;) {
            // Passage is asked from the current cell with its own shape, before moving. The run
            // stops at a full neighbour or where the shape lets nothing through on that side.
            if (isFull(area, xl - 1, py, pz) || !area->canEnterFrom(area->isBlocking(xl, py, pz), xl, py, pz, 3)) break;
            flood(--xl, py, pz);
        }
        for (int32_t xr = px; xr < xmax;) {
            if (isFull(area, xr + 1, py, pz) || !area->canEnterFrom(area->isBlocking(xr, py, pz), xr, py, pz, 2)) break;
            flood(++xr, py, pz);
        }
    }
}

// Queues the neighbours along y and the cell below when they aren't full and the shape of this
// cell lets water out. The cell above is left out, so the flood spreads sideways and down but not
// up; autoFlood handles x itself.
void Generate::expandFlood(Area* area, int32_t x, int32_t y, int32_t z, int32_t ymax, rt::ArrayObj* out) {
    rt::checkNotNull(area);
    rt::checkNotNull(out);
    const int32_t s = area->isBlocking(x, y, z);
    if (y > 0 && !isFull(area, x, y - 1, z) && area->canEnterFrom(s, x, y, z, 5)) pushCell(out, x, y - 1, z);
    if (y < ymax && !isFull(area, x, y + 1, z) && area->canEnterFrom(s, x, y, z, 4)) pushCell(out, x, y + 1, z);
    if (z > 0 && !isFull(area, x, y, z - 1) && area->canEnterFrom(s, x, y, z, 1)) pushCell(out, x, y, z - 1);
}

// ---- tile spreading and ramps ---------------------------------------------------------------

void Generate::spreadTiles(int32_t x, int32_t y, int32_t z, int32_t count, const rt::Dynamic& place,
                           const rt::Dynamic& test) {
    std::vector<int32_t> open{x, y, z};
    // The start counts as visited so that a neighbour can't queue it again. It is placed without
    // being tested.
    std::unordered_set<int32_t> visited{Area::getIdx(x, y, z)};
    static constexpr int32_t kD[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int32_t placed = 0; placed < count && !open.empty(); ++placed) {
        const size_t n = open.size() / 3;
        // Three open cells and a draw of 0.5 pick index 1. The minimum covers a product that
        // rounds up to n, and n is at least 1 because the loop ends on an empty list.
        const size_t i = std::min(size_t(UniformRandom::next() * double(n)), n - 1);
        const int32_t cx = open[i * 3], cy = open[i * 3 + 1], cz = open[i * 3 + 2];
        // The last triple fills the hole: picks cost constant time.
        std::copy(open.end() - 3, open.end(), open.begin() + ptrdiff_t(i * 3));
        open.resize(open.size() - 3);
        // Placing comes before the neighbours are tested, so the test can take the new tile into
        // account.
        rt::call(place, {rt::Dynamic(cx), rt::Dynamic(cy), rt::Dynamic(cz)});
        for (const auto& d : kD) {
            const int32_t nx = genWrap(cx, d[0]), ny = genWrap(cy, d[1]), nz = genWrap(cz, d[2]);
            // The test runs before the visited check, so it may be called several times for one
            // cell. A refused cell isn't marked and can still be accepted when reached from
            // another side later.
            if (!isTrue(rt::call(test, {rt::Dynamic(nx), rt::Dynamic(ny), rt::Dynamic(nz)}))) continue;
            if (!visited.insert(Area::getIdx(nx, ny, nz)).second) continue;
            open.insert(open.end(), {nx, ny, nz});
        }
    }
}

void Generate::autoRamps(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z) {
    rt::checkNotNull(area);
    // Each cell is rewritten before the next is examined, so later cells see the new shapes of
    // earlier ones. The result depends on the visiting order, lowest layer first.
    forBox(w, l, h, x, y, z, [&](int32_t cx, int32_t cy, int32_t cz) {
        autoRamp(area, cx, cy, cz);
        return true;
    });
}

void Generate::autoRamp(Area* area, int32_t x, int32_t y, int32_t z) {
    const Material* m = genMaterial(rt::checkNotNull(area), x, y, z);
    if (!m || m->info.isNull()) return;
    auto* info = m->info.as<MaterialInfo>();
    if (!info) rt::invalidCast();
    if (!info->ramp) return;
    const rt::String overlay = m->data.isNull() ? rt::String() : m->data.asString();
    // The null fallback counts as true, so an isolated cell gets the first RAMPS code. The overlay
    // read above is passed on, or reshaping would lose it.
    const int32_t code = getAutoRamp(area, x, y, z, rt::Dynamic());
    area->setIndex(x, y, z, info->getIndex(code, overlay));
}

// Builds a ramp code from the six neighbours. Full blocks at the sides weigh first, ramps at the
// sides settle what they leave open, and the cells below and above give the vertical part. A full
// block on the left over solid ground gives left, bottom and inner.
int32_t Generate::getAutoRamp(Area* area, int32_t x, int32_t y, int32_t z, const rt::Dynamic& fallback_) {
    rt::checkNotNull(area);
    const bool fallback = fallback_.isNull() || isTrue(fallback_);
    int32_t solid = 0, ramps = 0;
    struct Side {
        int32_t dx, dy, bit;
    };
    static constexpr Side sides[] = {{-1, 0, kRampLeft}, {1, 0, kRampRight}, {0, -1, kRampBack}, {0, 1, kRampFront}};
    for (const Side& s : sides) {
        const int32_t shape = area->isBlocking(genWrap(x, s.dx), genWrap(y, s.dy), z);
        if (shape == 0)
            solid |= s.bit;
        else if (shape > 0)
            ramps |= s.bit;
    }
    // Must come before the vertical bits are added, and leaves at most one bit of each opposite
    // pair.
    solid = cancelPairs(solid);
    // Below and above, a ramp counts like a full block. When both are occupied the bottom wins, so
    // at most three bits remain.
    if (area->isBlocking(x, y, genWrap(z, -1)) >= 0) solid |= kRampBottom;
    if (area->isBlocking(x, y, genWrap(z, 1)) >= 0) solid |= kRampTop;
    if ((solid & kRampBottom) && (solid & kRampTop)) solid &= ~kRampTop;
    int32_t n = bitCount(solid);
    // Full blocks form a corner here, but a ramp opposite one of them turns it into a straight
    // slope. With left, back and bottom solid and a ramp on the right, left and right drop out and
    // back with bottom stays.
    if (n == 3) {
        const int32_t t = ramps | solid;
        const bool lr = (t & kRampLeft) && (t & kRampRight), bf = (t & kRampBack) && (t & kRampFront);
        const bool oneLr = bool(t & kRampLeft) != bool(t & kRampRight),
                   oneBf = bool(t & kRampBack) != bool(t & kRampFront);
        if (lr && oneBf)
            solid &= ~(kRampLeft | kRampRight);
        else if (oneLr && bf)
            solid &= ~(kRampBack | kRampFront);
        n = bitCount(solid);
    }
    bool outerCorner = false;
    if (n < 2) {
        // Too few full blocks to decide, so ramps count as walls too. Ramps on the left and back
        // over solid ground give three bits, an outer corner, which is kept without the inner
        // flag.
        solid = cancelPairs(ramps | solid);
        n = bitCount(solid);
        outerCorner = n == 3;
    }
    if (!outerCorner) {
        if (n == 0) {
            if (!fallback) return 0;
            const rt::Ref<rt::ArrayObj>& list = RAMPS();
            const rt::Dynamic first = list && list->length() > 0 ? list->get(0) : rt::Dynamic();
            solid = first.isNumber() ? rt::doubleToInt(first.asNumber()) : 0;
        } else if (n == 1) {
            if (!fallback) return 0;
            // A slope needs one side and one vertical bit. A lone vertical bit gets left, a lone
            // side gets bottom.
            solid |= (solid & (kRampBottom | kRampTop)) ? kRampLeft : kRampBottom;
        } else if (n == 3) {
            solid |= kRampInner;
        }
    }
    // Straight slopes carry the inner flag as well, so among the codes built here its absence
    // marks an outer corner. A code that RAMPS doesn't hold becomes 0.
    if (bitCount(solid) <= 2) solid |= kRampInner;
    return rampsHold(solid) ? solid : 0;
}

void Generate::reflect(rt::ClassBuilder<Generate>& c) {
    using D = rt::Dynamic;
    // Each default list fills the last parameters of its method, so its length and order must
    // follow the signature: the six entries of setCube are x, y, z, overlay, ramp and replace. A
    // null default leaves the choice to the method, such as a random seed or a scale of 0.3.
    const D none;
    c.name("world.Generate")
        .noCtor()
        .staticProperty(
            "RAMPS", +[]() { return Generate::RAMPS(); },
            +[](rt::Ref<rt::ArrayObj> list) { Generate::RAMPS() = std::move(list); })
        .staticMethod("setCube", &Generate::setCube,
                      {D(int32_t(0)), D(int32_t(0)), D(int32_t(0)), none, D(int32_t(0)), none})
        .staticMethod("setCubeIf", &Generate::setCubeIf,
                      {D(int32_t(0)), D(int32_t(0)), D(int32_t(0)), none, D(int32_t(0))})
        .staticMethod("setWaterLevel", &Generate::setWaterLevel, {D(int32_t(0)), D(int32_t(0)), D(int32_t(0))})
        .staticMethod("sortPoints", &Generate::sortPoints)
        .staticMethod("setCubeRandomOverlay", &Generate::setCubeRandomOverlay,
                      {D(int32_t(0)), D(int32_t(0)), D(int32_t(0)), none, none, none, none})
        .staticMethod("isId", &Generate::isId)
        .staticMethod("makeArray", &Generate::makeArray,
                      {D(int32_t(0)), D(int32_t(0)), D(int32_t(0)), none, none, none, none})
        .staticMethod("addArray", &Generate::addArray, {none, none})
        .staticMethod("isFilled", &Generate::isFilled)
        .staticMethod("isEmpty", &Generate::isEmpty)
        .staticMethod("mine", &Generate::mine)
        .staticMethod("__scan", &Generate::scan)
        .staticMethod("fill", &Generate::fill, {none, D(int32_t(0))})
        .staticMethod("autoFlood", &Generate::autoFlood)
        .staticMethod("__expandFlood", &Generate::expandFlood)
        .staticMethod("spreadTiles", &Generate::spreadTiles)
        .staticMethod("autoRamps", &Generate::autoRamps)
        .staticMethod("autoRamp", &Generate::autoRamp)
        .staticMethod("getAutoRamp", &Generate::getAutoRamp, {none});
}

}  // namespace world
