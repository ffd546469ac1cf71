#include "world/area/AreaItems.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "physics/Contact.h"
#include "physics/ContactCallback.h"
#include "physics/ContactLink.h"
#include "physics/Manifold.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "platform/MainThread.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/Storage.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Prefetch.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/AreaWalk.h"
#include "world/objects/BaseObject.h"
#include "world/area/BeltResult.h"
#include "world/objects/BodyContacts.h"
#include "world/ground/GroundWord.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/items/ItemParticle.h"
#include "world/objects/Object.h"
#include "world/objects/ObjectContactCallback.h"

namespace world {

using quonda::common::Node3D;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

constexpr double kMergeDistSq = 0.5;
// How many items ahead the step asks for an item's lines.
constexpr size_t kLinesAhead = 4;
// The class's constants as scripts read them.
const int32_t kRunningBelt = GroundWord::RUNNING_BELT;
const double kBeltSpeed = AreaItems::BELT_SPEED;
const int32_t kScale = AreaItems::SCALE;

// The direction of the step from a to b: along the axis of the larger change.
int32_t stepDir(const Node3D& a, const Node3D& b) {
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) <= std::abs(dy)) return dy > 0 ? 1 : 3;
    return dx > 0 ? 0 : 2;
}

double signOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The chain with its tiles in the opposite order: its head is the given chain's root and its
// root the given node.
rt::Ref<Node3D> reversed(Node3D* n) {
    rt::Ref<Node3D> out;
    for (; n; n = n->parent.get())
        out = out ? rt::make<Node3D>(n->x, n->y, n->z, out) : rt::make<Node3D>(n->x, n->y, n->z);
    return out;
}

// The cosine under which a touching contact blocks a belt's push (about 25.8 degrees).
constexpr double kStuckCosine = 0.9;

// walk::solid, inline for the belt step: a block that is not a ramp.
[[gnu::always_inline]] inline bool solidMaterial(const Material& m) {
    return (m.flags & Material::FLAG_BLOCK) && m.ramp != -1;
}

// The grid cell of a coordinate, detail::cellFloor inline for the per-item paths: within the
// int range by truncation; the rest (far, or NaN) goes to cellFloor itself.
[[gnu::always_inline]] inline int32_t floorCell(double v) {
#if defined(__SSE2__)
    // The processor's truncation answers INT32_MIN for a value outside the int range or NaN,
    // which spares the range test; cellFloor gives INT32_MIN its exact answer.
    const int32_t t = _mm_cvttsd_si32(_mm_set_sd(v));
    if (t != INT32_MIN) return double(t) > v ? t - 1 : t;
#else
    if (v >= -2147483648.0 && v < 2147483648.0) {
        const int32_t t = static_cast<int32_t>(v);
        return double(t) > v ? t - 1 : t;
    }
#endif
    return detail::cellFloor(v);
}

// The unit push of a belt of each direction, as cos and sin of a quarter turn times it.
struct BeltAxes {
    double c[4], s[4];
    BeltAxes() {
        for (int32_t d = 0; d < 4; ++d) {
            const double angle = d * M_PI / 2;
            c[d] = std::cos(angle);
            s[d] = std::sin(angle);
        }
    }
};
const BeltAxes kBeltAxes;

}  // namespace

// Reads cells of one area as getIndex, getGround and walk::materialAt do, keeping the last
// chunk looked up and the materials of the last two cell values: one item's belt step reads a
// few cells of one chunk, and the step's own updates share one reader. Anything that may add
// chunks or run a script (setGround, a splitter's route search) calls forget().
class AreaItems::CellReader {
public:
    explicit CellReader(Area& a) : a_(&a) {}
    Area& area() const { return *a_; }
    int32_t index(int32_t x, int32_t y, int32_t z) {
        Chunk* c = chunk(x, y, z);
        return c ? c->data()->data[cellOf(x, y, z)] : 0;
    }
    int32_t ground(int32_t x, int32_t y, int32_t z) {
        Chunk* c = chunk(x, y, z);
        if (!inBounds_) return 0;
        return c ? c->flags()->data[cellOf(x, y, z)] : 0;
    }
    const Material& material(int32_t x, int32_t y, int32_t z) {
        const int32_t i = index(x, y, z);
        for (const Known& k : known_)
            if (k.material && k.index == i) return *k.material;
        if (!materials_) materials_ = Materials::get_materials();
        const Material* m = rt::checkNotNull(materials_->get(i));
        known_[1] = known_[0];
        known_[0] = {i, m};
        return *m;
    }
    void forget() {
        have_ = false;
        materials_ = nullptr;
        known_[0] = known_[1] = Known{};
    }
    void forget(Area& a) {
        a_ = &a;
        forget();
    }

private:
    // Chunk::getIdx of the cell within its chunk.
    static size_t cellOf(int32_t x, int32_t y, int32_t z) {
        return size_t(x & 15) | size_t(y & 15) << 4 | size_t(z & 15) << 8;
    }
    Chunk* chunk(int32_t x, int32_t y, int32_t z) {
        const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
        if (!have_ || cx != cx_ || cy != cy_ || cz != cz_) {
            inBounds_ = a_->inBounds(cx, cy, cz);
            chunk_ = a_->getChunk(cx, cy, cz);
            cx_ = cx, cy_ = cy, cz_ = cz;
            have_ = true;
        }
        return chunk_;
    }

    struct Known {
        int32_t index = 0;
        const Material* material = nullptr;
    };
    Area* a_;
    Materials* materials_ = nullptr;
    Known known_[2];
    Chunk* chunk_ = nullptr;
    int32_t cx_ = 0, cy_ = 0, cz_ = 0;
    bool have_ = false, inBounds_ = false;
};

namespace {

bool boxesOverlap(const quonda::common::Bounds3D_Float& a, double cx, double cy, double cz, double h) {
    return a.min_x <= cx + h && a.max_x >= cx - h && a.min_y <= cy + h && a.max_y >= cy - h && a.min_z <= cz + h &&
           a.max_z >= cz - h;
}

// The item a list entry holds: items are almost always of the class itself, so the type test
// is one comparison before the general cast.
ItemParticle* itemParticleOf(const rt::Dynamic& v) {
    rt::RefObj* o = v.asObject();
    if (!o) return nullptr;
    if (o->classInfo() == ItemParticle::staticClassInfo()) return static_cast<ItemParticle*>(o);
    return dynamic_cast<ItemParticle*>(o);
}

// An object's lines asked for ahead of use, the whole object by default.
template <class T>
[[gnu::always_inline]] inline void prefetchObject(const T* o, size_t bytes = sizeof(T)) {
    rt::prefetchLines(o, bytes);
}

}  // namespace

// The loose items of one running step filed by the unit cells they lie in, so that the merge
// scan of an item looks only at the items near it: a merge partner lies within sqrt(0.5), so
// only the cells whose box comes nearer than that can hold one (on a grid of items one per
// tile, the item's own cell and its four sides, not the corners). Entries are list
// positions, so the scan can still take the first qualifying item in list order. Each entry
// keeps the position its item was filed at, so the scan sifts neighbours without touching
// them. The cells of the box the items lay in when the index was built (and one cell round
// it) are a dense grid of chain heads; a cell outside it goes to an open-addressed table.
// The index is kept from one step to the next: a step brings it up to the list first (items
// filed again where they have moved, the list's new items added) and leaves it with the
// list's kept items; it is built again only when the list has changed otherwise, or when
// many items have left the grid.
class AreaItems::MergeIndex {
public:
    // The squared reach of a merge. A cell whose box lies at least that far away is skipped:
    // the gaps to its faces are computed as the distances to its items are, and rounding
    // keeps their order, so no item there can pass the merge test.
    static constexpr double kReachSq = kMergeDistSq;

    // The fields a scan reads of an entry (its place and the next link) lie together, so
    // that they cross a cache line less often.
    struct Entry {
        ItemParticle* item;
        double x, y, z;      // where the item was filed
        int32_t next, prev;  // the chain of the entry's cell
        int32_t cx, cy, cz;
    };

    // Files every item of the list at its position; entries that are not items stay empty.
    void build(const std::vector<rt::Dynamic>& list);
    // Brings the index to the list: each item filed where it lies now. What the index had
    // filed must be the start of the list (else it is built again).
    void sync(const std::vector<rt::Dynamic>& list);
    // After a step, the list of the items kept: position i goes to to[i] (-1: left the list,
    // as every position past to's end does).
    void compact(const std::vector<int32_t>& to, size_t kept);
    // Built again at the next sync.
    void invalidate() { valid_ = false; }
    // Files an item appended to the list during the step.
    void append(ItemParticle* p);
    // Files entry i again at its item's current position (its cell is the hint's when the
    // hint is for that position).
    void refile(int32_t i, const CellCache& hint);
    // The item filed at list position i (null for an empty entry or outside the list).
    ItemParticle* at(int32_t i) const;
    // Whether an item stands in the list more than once: its entries' positions then differ
    // once one of them is filed again.
    bool hasDuplicates() const { return duplicates_; }
    // Calls visit(position, entry) for every item filed in the cells within reach of
    // (x, y, z), in no particular order.
    template <class Visit>
    void forNear(const CellCache& at, Visit&& visit) const;
    // Calls found(position) for every entry but self whose filed place lies within reach of
    // (x, y, z), in no particular order.
    template <class Found>
    void forWithin(const CellCache& at, int32_t self, Found&& found) const;

private:
    struct Slot {
        uint64_t key;
        int32_t head;
    };
    static constexpr uint64_t kEmpty = ~uint64_t(0);  // cell keys use 63 bits
    // The grid holds at most this many cells per item (and a few thousand at least), so a
    // spread-out list falls back on the table instead of a huge grid.
    static constexpr int64_t kGridCellsPerItem = 4;
    static constexpr int64_t kGridCellsMin = 4096;
    static constexpr size_t kBuildAhead = 8;
    static constexpr size_t kSyncAhead = 16;

    static uint64_t pack(int32_t x, int32_t y, int32_t z);
    // The bits of the nine columns c (of the 3 x 3 round a cell) whose gap gxy[c] + gz
    // comes nearer than the reach.
    [[gnu::always_inline]] static uint32_t columnsWithin(const double gxy[9], double gz);
    // The grid cell's place, or -1 outside the grid.
    [[gnu::always_inline]] int64_t gridIndex(int32_t x, int32_t y, int32_t z) const;
    // The slot of the key: the one holding it, or the empty one where it would go.
    size_t slotOf(uint64_t key) const;
    // The chain head of a cell outside the grid.
    int32_t tableHead(int32_t x, int32_t y, int32_t z) const;
    void setPosition(Entry& e);
    // Files entry i again at its item's place, when that changed.
    void refileMoved(int32_t i);
    // Marks the entry's item as filed in this build, noting one filed already.
    void mark(const Entry& e);
    void link(int32_t i);
    // Takes entry i out of the chain of the cell it was filed in.
    void unlink(int32_t i, int32_t x, int32_t y, int32_t z);
    void rehash(size_t capacity);

    std::vector<Entry> entries_;
    int32_t gridX_ = 0, gridY_ = 0, gridZ_ = 0;
    int64_t sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;  // 0: no grid
    std::vector<int32_t> grid_;
    std::vector<int32_t> levelCount_;  // the entries filed on each level of the grid
    int64_t columns_[9] = {};          // the grid offsets of the 3 x 3 columns from their corner
    std::vector<Slot> slots_;
    size_t usedSlots_ = 0;
    size_t inTable_ = 0;  // entries filed in the table, outside the grid
    uint64_t mark_ = 0;   // this build's mark on its items
    bool duplicates_ = false;
    bool valid_ = false;  // the entries are those of the list's start
};

template <class Visit>
void AreaItems::MergeIndex::forNear(const CellCache& place, Visit&& visit) const {
    const double x = place.x, y = place.y, z = place.z;
    // Within the grid and a cell from its edge, every neighbour lies in the grid at a fixed
    // offset: the same cells and tests as below without the per-cell bounds.
    {
        const int32_t cx = place.cx, cy = place.cy, cz = place.cz;
        const int64_t dx = int64_t(cx) - gridX_, dy = int64_t(cy) - gridY_, dz = int64_t(cz) - gridZ_;
        if (dx >= 1 && dx + 1 < sizeX_ && dy >= 1 && dy + 1 < sizeY_ && dz >= 1 && dz + 1 < sizeZ_) {
            // The squared gaps to the cells below, at and above on each axis; a level
            // without items counts as out of reach. The sums are formed as the distances
            // are, (x + y) + z, so rounding never skips a cell holding a partner.
            const double bx = x - double(cx), by = y - double(cy), bz = z - double(cz);
            const double gx[3] = {bx * bx, 0, (1 - bx) * (1 - bx)};
            const double gy[3] = {by * by, 0, (1 - by) * (1 - by)};
            const int32_t* levels = levelCount_.data() + (dz - 1);
            const double gz[3] = {levels[0] ? bz * bz : kReachSq, levels[1] ? 0 : kReachSq,
                                  levels[2] ? (1 - bz) * (1 - bz) : kReachSq};
            const int64_t sxy = sizeX_ * sizeY_;
            const int32_t* corner = grid_.data() + (((dz - 1) * sizeY_ + (dy - 1)) * sizeX_ + (dx - 1));
            const Entry* entries = entries_.data();
            for (int k = 0; k < 3; ++k) {
                if (gz[k] >= kReachSq) continue;
                for (int j = 0; j < 3; ++j) {
                    const int32_t* row = corner + k * sxy + j * sizeX_;
                    for (int i = 0; i < 3; ++i) {
                        if ((gx[i] + gy[j]) + gz[k] >= kReachSq) continue;
                        for (int32_t e = row[i]; e >= 0;) {
                            const Entry& en = entries[e];
                            visit(e, en);
                            e = en.next;
                        }
                    }
                }
            }
            return;
        }
    }
    // Per axis: the cells to look at (own, below, above), the square of their distance and
    // their offset in the grid (-1 outside it).
    const double at[3] = {x, y, z};
    const int32_t atCell[3] = {place.cx, place.cy, place.cz};
    const int64_t origin[3] = {gridX_, gridY_, gridZ_}, size[3] = {sizeX_, sizeY_, sizeZ_},
                  stride[3] = {1, sizeX_, sizeX_ * sizeY_};
    int32_t cell[3][3], count[3];
    double gap[3][3];
    int64_t offset[3][3];
    for (int a = 0; a < 3; ++a) {
        const int32_t c = atCell[a];
        const double below = at[a] - double(c), above = 1 - below;
        cell[a][0] = c, gap[a][0] = 0, count[a] = 1;
        if (below * below < kReachSq) cell[a][count[a]] = int32_t(uint32_t(c) - 1u), gap[a][count[a]++] = below * below;
        if (above * above < kReachSq) cell[a][count[a]] = int32_t(uint32_t(c) + 1u), gap[a][count[a]++] = above * above;
        for (int n = 0; n < count[a]; ++n) {
            const int64_t d = int64_t(cell[a][n]) - origin[a];
            offset[a][n] = d >= 0 && d < size[a] ? d * stride[a] : -1;
        }
    }
    // A level of the grid without items is left out (items lie on few levels).
    for (int k = 0; k < count[2]; ++k)
        if (const int64_t d = int64_t(cell[2][k]) - gridZ_; d >= 0 && d < sizeZ_ && levelCount_[size_t(d)] == 0)
            gap[2][k] = kReachSq;
    for (int i = 0; i < count[0]; ++i)
        for (int j = 0; j < count[1]; ++j) {
            const double gxy = gap[0][i] + gap[1][j];
            if (gxy >= kReachSq) continue;
            for (int k = 0; k < count[2]; ++k) {
                if (gxy + gap[2][k] >= kReachSq) continue;
                const int32_t head = offset[0][i] >= 0 && offset[1][j] >= 0 && offset[2][k] >= 0
                                         ? grid_[size_t(offset[0][i] + offset[1][j] + offset[2][k])]
                                         : tableHead(cell[0][i], cell[1][j], cell[2][k]);
                for (int32_t e = head; e >= 0;) {
                    const Entry& en = entries_[size_t(e)];
                    visit(e, en);
                    e = en.next;
                }
            }
        }
}

template <class Found>
void AreaItems::MergeIndex::forWithin(const CellCache& place, int32_t self, Found&& found) const {
    const double x = place.x, y = place.y, z = place.z;
    auto within = [&](int32_t e, const Entry& en) {
        if (e == self) return;
        const double dx = x - en.x, dy = y - en.y, dz = z - en.z;
        if (dx * dx + dy * dy + dz * dz < kReachSq) found(e);
    };
    const int32_t cx = place.cx, cy = place.cy, cz = place.cz;
    const int64_t dx = int64_t(cx) - gridX_, dy = int64_t(cy) - gridY_, dz = int64_t(cz) - gridZ_;
    if (!(dx >= 1 && dx + 1 < sizeX_ && dy >= 1 && dy + 1 < sizeY_ && dz >= 1 && dz + 1 < sizeZ_)) {
        forNear(place, within);
        return;
    }
    // Inside the grid: the nine columns of each level within reach as bits, (x + y) + z
    // summed as the distances are (see forNear), then their chains.
    const double bx = x - double(cx), by = y - double(cy), bz = z - double(cz);
    const double gx0 = bx * bx, gx2 = (1 - bx) * (1 - bx), gy0 = by * by, gy2 = (1 - by) * (1 - by);
    const double gxy[9] = {gx0 + gy0, gy0, gx2 + gy0, gx0, 0, gx2, gx0 + gy2, gy2, gx2 + gy2};
    const int32_t* levels = levelCount_.data() + (dz - 1);
    const double gz[3] = {bz * bz, 0, (1 - bz) * (1 - bz)};
    const int32_t* corner = grid_.data() + (((dz - 1) * sizeY_ + (dy - 1)) * sizeX_ + (dx - 1));
    const Entry* entries = entries_.data();
    for (int k = 0; k < 3; ++k) {
        if (levels[k] == 0 || gz[k] >= kReachSq) continue;
        const int32_t* plane = corner + k * sizeX_ * sizeY_;
        for (uint32_t reach = columnsWithin(gxy, gz[k]); reach; reach &= reach - 1)
            for (int32_t e = plane[columns_[__builtin_ctz(reach)]]; e >= 0;) {
                const Entry& en = entries[e];
                within(e, en);
                e = en.next;
            }
    }
}

inline uint32_t AreaItems::MergeIndex::columnsWithin(const double gxy[9], double gz) {
#if defined(__SSE2__)
    const __m128d g = _mm_set1_pd(gz), reach = _mm_set1_pd(kReachSq);
    auto two = [&](int c) {
        return uint32_t(_mm_movemask_pd(_mm_cmplt_pd(_mm_add_pd(_mm_loadu_pd(gxy + c), g), reach)));
    };
    return two(0) | two(2) << 2 | two(4) << 4 | two(6) << 6 | uint32_t(gxy[8] + gz < kReachSq) << 8;
#else
    uint32_t bits = 0;
    for (int c = 0; c < 9; ++c) bits |= uint32_t(gxy[c] + gz < kReachSq) << c;
    return bits;
#endif
}

uint64_t AreaItems::MergeIndex::pack(int32_t x, int32_t y, int32_t z) {
    return uint64_t(uint32_t(x) & 0x1FFFFF) | (uint64_t(uint32_t(y) & 0x1FFFFF) << 21) |
           (uint64_t(uint32_t(z) & 0x1FFFFF) << 42);
}

inline int64_t AreaItems::MergeIndex::gridIndex(int32_t x, int32_t y, int32_t z) const {
    const int64_t dx = int64_t(x) - gridX_, dy = int64_t(y) - gridY_, dz = int64_t(z) - gridZ_;
    if (dx < 0 || dx >= sizeX_ || dy < 0 || dy >= sizeY_ || dz < 0 || dz >= sizeZ_) return -1;
    return (dz * sizeY_ + dy) * sizeX_ + dx;
}

void AreaItems::MergeIndex::setPosition(Entry& e) {
    e.x = e.item->x, e.y = e.item->y, e.z = e.item->z;
    e.cx = floorCell(e.x), e.cy = floorCell(e.y), e.cz = floorCell(e.z);
}

void AreaItems::MergeIndex::mark(const Entry& e) {
    if (!e.item) return;
    if (e.item->indexMark == mark_) duplicates_ = true;
    e.item->indexMark = mark_;
}

void AreaItems::MergeIndex::build(const std::vector<rt::Dynamic>& list) {
    // Marks are unique across every index and build.
    static std::atomic<uint64_t> lastMark{0};
    mark_ = lastMark.fetch_add(1, std::memory_order_relaxed) + 1;
    duplicates_ = false;
    entries_.resize(list.size());
    int32_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < list.size(); ++i) {
        // The items are read here first: ask for them a few entries ahead.
        if (i + kBuildAhead < list.size()) prefetchObject(list[i + kBuildAhead].asObject(), 128);
        Entry& e = entries_[i];
        e = Entry{itemParticleOf(list[i]), 0, 0, 0, -1, -1, 0, 0, 0};
        if (e.item) {
            setPosition(e);
            mark(e);
            lo[0] = std::min(lo[0], e.cx), hi[0] = std::max(hi[0], e.cx);
            lo[1] = std::min(lo[1], e.cy), hi[1] = std::max(hi[1], e.cy);
            lo[2] = std::min(lo[2], e.cz), hi[2] = std::max(hi[2], e.cz);
        }
    }
    // The grid spans the items' cells and one more on every side, where they go first.
    sizeX_ = sizeY_ = sizeZ_ = 0;
    if (lo[0] <= hi[0]) {
        const int64_t sx = int64_t(hi[0]) - lo[0] + 3, sy = int64_t(hi[1]) - lo[1] + 3, sz = int64_t(hi[2]) - lo[2] + 3;
        const int64_t limit = std::max(kGridCellsMin, kGridCellsPerItem * int64_t(list.size()));
        if (sx <= limit && sy <= limit && sz <= limit && sx * sy <= limit && sx * sy * sz <= limit) {
            gridX_ = lo[0] == INT32_MIN ? lo[0] : lo[0] - 1;
            gridY_ = lo[1] == INT32_MIN ? lo[1] : lo[1] - 1;
            gridZ_ = lo[2] == INT32_MIN ? lo[2] : lo[2] - 1;
            sizeX_ = sx, sizeY_ = sy, sizeZ_ = sz;
        }
    }
    valid_ = true;
    inTable_ = 0;
    for (int c = 0; c < 9; ++c) columns_[c] = c % 3 + c / 3 * sizeX_;
    grid_.assign(size_t(sizeX_ * sizeY_ * sizeZ_), -1);
    levelCount_.assign(size_t(sizeZ_), 0);
    size_t capacity = 16;
    if (sizeX_ == 0)
        while (capacity < list.size() * 2) capacity *= 2;
    slots_.assign(capacity, Slot{kEmpty, -1});
    usedSlots_ = 0;
    if (sizeX_ == 0) {
        for (size_t i = 0; i < entries_.size(); ++i) link(int32_t(i));
        return;
    }
    // Every item's cell lies in the grid: link's chain heads without its bounds.
    Entry* entries = entries_.data();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries[i];
        if (!e.item) continue;
        const int64_t dz = int64_t(e.cz) - gridZ_;
        int32_t& head = grid_[size_t((dz * sizeY_ + (int64_t(e.cy) - gridY_)) * sizeX_ + (int64_t(e.cx) - gridX_))];
        ++levelCount_[size_t(dz)];
        e.next = head;
        if (head >= 0) entries[head].prev = int32_t(i);
        head = int32_t(i);
    }
}

void AreaItems::MergeIndex::append(ItemParticle* p) {
    Entry e{p, 0, 0, 0, -1, -1, 0, 0, 0};
    if (p) setPosition(e), mark(e);
    entries_.push_back(e);
    link(int32_t(entries_.size() - 1));
}

void AreaItems::MergeIndex::refile(int32_t i, const CellCache& hint) {
    if (i < 0 || size_t(i) >= entries_.size() || !entries_[size_t(i)].item) return;
    Entry& e = entries_[size_t(i)];
    const int32_t cx = e.cx, cy = e.cy, cz = e.cz;
    const ItemParticle& p = *e.item;
    if (p.x == hint.x && p.y == hint.y && p.z == hint.z) {
        e.x = p.x, e.y = p.y, e.z = p.z;
        e.cx = hint.cx, e.cy = hint.cy, e.cz = hint.cz;
    } else {
        setPosition(e);
    }
    if (e.cx == cx && e.cy == cy && e.cz == cz) return;
    unlink(i, cx, cy, cz);
    link(i);
}

void AreaItems::MergeIndex::refileMoved(int32_t i) {
    Entry& e = entries_[size_t(i)];
    const ItemParticle& p = *e.item;
    if (p.x == e.x && p.y == e.y && p.z == e.z) return;
    const int32_t cx = e.cx, cy = e.cy, cz = e.cz;
    setPosition(e);
    if (e.cx == cx && e.cy == cy && e.cz == cz) return;
    unlink(i, cx, cy, cz);
    link(i);
}

void AreaItems::MergeIndex::sync(const std::vector<rt::Dynamic>& list) {
    // The grid is left to the table when a good part of the items has moved out of it.
    if (!valid_ || list.size() < entries_.size() || inTable_ > std::max<size_t>(64, entries_.size() / 8)) {
        build(list);
        return;
    }
    // One pass checks and refiles: should an entry turn out not to be the list's, the index
    // is built afresh, which drops whatever this pass refiled before.
    const size_t filed = entries_.size();
    for (size_t i = 0; i < filed; ++i) {
        if (i + kSyncAhead < filed)
            if (const ItemParticle* ahead = entries_[i + kSyncAhead].item)
                rt::prefetchLines(reinterpret_cast<const char*>(&ahead->x), 3 * sizeof(double));
        const Entry& e = entries_[i];
        // The same object where an item was filed, and no item where none was.
        if (e.item ? list[i].asObject() != static_cast<rt::RefObj*>(e.item) : itemParticleOf(list[i]) != nullptr) {
            build(list);
            return;
        }
        if (e.item) refileMoved(int32_t(i));
    }
    for (size_t i = filed; i < list.size(); ++i) append(itemParticleOf(list[i]));
}

void AreaItems::MergeIndex::compact(const std::vector<int32_t>& to, size_t kept) {
    auto gone = [&](size_t i) { return i >= to.size() || to[i] < 0; };
    bool same = kept == entries_.size();
    for (size_t i = 0; i < entries_.size() && same; ++i) same = to[i] == int32_t(i);
    if (same) return;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Entry& e = entries_[i]; gone(i) && e.item) {
            unlink(int32_t(i), e.cx, e.cy, e.cz);
            // Filed again later, the item is not taken for one listed twice.
            e.item->indexMark = 0;
        }
    // Only kept entries are linked now: their links and the heads take the new positions.
    auto moved = [&](int32_t i) { return i < 0 ? i : to[size_t(i)]; };
    for (int32_t& head : grid_) head = moved(head);
    for (Slot& s : slots_)
        if (s.key != kEmpty) s.head = moved(s.head);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (gone(i)) continue;
        Entry e = entries_[i];
        e.prev = moved(e.prev), e.next = moved(e.next);
        entries_[size_t(to[i])] = e;
    }
    entries_.resize(kept);
}

ItemParticle* AreaItems::MergeIndex::at(int32_t i) const {
    return i >= 0 && size_t(i) < entries_.size() ? entries_[size_t(i)].item : nullptr;
}

size_t AreaItems::MergeIndex::slotOf(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t s = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (slots_[s].key != key && slots_[s].key != kEmpty) s = (s + 1) & mask;
    return s;
}

int32_t AreaItems::MergeIndex::tableHead(int32_t x, int32_t y, int32_t z) const {
    if (usedSlots_ == 0) return -1;
    const uint64_t key = pack(x, y, z);
    const Slot& s = slots_[slotOf(key)];
    return s.key == key ? s.head : -1;
}

// A table cell left empty keeps its slot (with no chain), so probing never has to skip holes.
void AreaItems::MergeIndex::link(int32_t i) {
    Entry& e = entries_[size_t(i)];
    if (!e.item) return;
    int32_t* head;
    if (const int64_t g = gridIndex(e.cx, e.cy, e.cz); g >= 0) {
        head = &grid_[size_t(g)];
        ++levelCount_[size_t(int64_t(e.cz) - gridZ_)];
    } else {
        if ((usedSlots_ + 1) * 2 > slots_.size()) rehash(slots_.size() * 2);
        const uint64_t key = pack(e.cx, e.cy, e.cz);
        Slot& s = slots_[slotOf(key)];
        if (s.key == kEmpty) s.key = key, s.head = -1, ++usedSlots_;
        head = &s.head;
        ++inTable_;
    }
    e.prev = -1;
    e.next = *head;
    if (*head >= 0) entries_[size_t(*head)].prev = i;
    *head = i;
}

void AreaItems::MergeIndex::unlink(int32_t i, int32_t x, int32_t y, int32_t z) {
    Entry& e = entries_[size_t(i)];
    if (gridIndex(x, y, z) >= 0)
        --levelCount_[size_t(int64_t(z) - gridZ_)];
    else
        --inTable_;
    if (e.prev >= 0)
        entries_[size_t(e.prev)].next = e.next;
    else if (const int64_t g = gridIndex(x, y, z); g >= 0)
        grid_[size_t(g)] = e.next;
    else
        slots_[slotOf(pack(x, y, z))].head = e.next;
    if (e.next >= 0) entries_[size_t(e.next)].prev = e.prev;
    e.prev = e.next = -1;
}

void AreaItems::MergeIndex::rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{kEmpty, -1});
    usedSlots_ = 0;
    for (const Slot& s : old)
        if (s.key != kEmpty && s.head >= 0) {
            slots_[slotOf(s.key)] = s;
            ++usedSlots_;
        }
}

namespace {

// What an update reads of a contact of the item's body: its flags and manifold count,
// which lie just before the first manifold's numbers, and its links in the bodies' lists.
constexpr size_t kContactFlags = 16;

void noteContact(const physics::Contact* c, const void*& numbers, const void*& links) {
    if (!c) return;
    const physics::Contact::ManifoldState* m = c->manifoldState(0);
    numbers = m ? reinterpret_cast<const char*>(m) - kContactFlags : static_cast<const void*>(c);
    links = c->linked;
}

void prefetchContact(const void* numbers, const void* links) {
    rt::prefetchLines(numbers, kContactFlags + sizeof(physics::Contact::ManifoldState));
    rt::prefetchLines(links, 6 * sizeof(void*));
}

}  // namespace

AreaItems::ItemLines AreaItems::linesOf(const ItemParticle& p) {
    ItemLines l;
    l.item = &p;
    if (const auto* color = p.color.get()) l.color = &color->a;
    if (const physics::Vec3* last = p.last_.get()) l.last = &last->x;
    if (const physics::RigidBody* b = p.body.get()) {
        l.body = b;
        l.kit = b->bulletBody();
        l.shape = b->getShape(0);
        if (const physics::Contact* c = b->firstContact()) {
            noteContact(c, l.contactNumbers[0], l.contactLinks[0]);
            noteContact(c->nextOf(b), l.contactNumbers[1], l.contactLinks[1]);
        }
    }
    return l;
}

void AreaItems::prefetch(const ItemLines& l) {
    prefetchObject(static_cast<const ItemParticle*>(l.item));
    // Of the colour only the alpha is read, of the last place its numbers.
    rt::prefetchLines(l.color, sizeof(double));
    rt::prefetchLines(l.last, 3 * sizeof(double));
    // The body's members past the object's header, up to its contact list (its kinematic
    // velocities at the end are not read).
    if (l.body)
        rt::prefetchLines(static_cast<const char*>(l.body) + sizeof(rt::RefObj),
                          sizeof(physics::RigidBody) - sizeof(rt::RefObj) - 6 * sizeof(double));
    // The lines of the kit's body that an update reads and a belt's move writes: its place
    // and the one before (bytes 104 to 264), its flags and activation state (408 to 440)
    // and the count of its changes that a move steps on (584), in the kit's layout.
    if (const char* kit = static_cast<const char*>(l.kit)) {
        rt::prefetchLines(kit + 104, 160);
        rt::prefetchLines(kit + 408, 32);
        rt::prefetchLines(kit + 584, 4);
    }
    // The shape's collision mask lies just past the object's header.
    rt::prefetchLines(l.shape, sizeof(rt::RefObj) + 8);
    for (int i = 0; i < 2; ++i) prefetchContact(l.contactNumbers[i], l.contactLinks[i]);
}

AreaItems::AreaItems(rt::Ref<Area> a)
    : area(std::move(a)), items(rt::make<rt::ArrayObj>()), results_(rt::make<rt::ArrayObj>()) {}

AreaItems::~AreaItems() = default;

void AreaItems::billboards(const char* op, ItemParticle& p, double x, double y, double z) {
    if (!area || area->billboards.isNull()) return;
    // The area's own registry files in place, without scripts.
    if (!area->ownBillboards()) beforeScripts();
    // By name: the area's billboards may be a script's own registry, with its own add, move and remove.
    if (area->fileBillboard(op, rt::Dynamic(rt::Ref<ItemParticle>(&p)), p.type, x, y, z)) scriptsMayHaveRun();
}

inline bool AreaItems::moveBillboard(ItemParticle& p, double ox, double oy, double oz, bool fromStep) {
    // Only the step's own updates keep the memo: it stands while no script has run.
    if (Billboards* own = fromStep ? area->ownBillboards() : nullptr)
        return !own->refile(p, p.type, ox, oy, oz, billboardMemo_);
    beforeScripts();
    return area->moveBillboard(p, p.type, ox, oy, oz);
}

void AreaItems::add(const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    beforeScripts();
    if (p.collides() && area && area->world) area->world->addRigidBody(p.body);
    billboards("add", p, p.x, p.y, p.z);
    rt::checkNotNull(items.get())->items.push_back(rt::Dynamic(particle));
    if (indexed_) index_->append(&p);
}

void AreaItems::remove(const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    beforeScripts();
    if (p.collides() && p.body->getWorld()) p.body->getWorld()->removeRigidBody(p.body.get());
    billboards("remove", p, p.x, p.y, p.z);
    auto& list = rt::checkNotNull(items.get())->items;
    auto it = std::find_if(list.begin(), list.end(), [&](const rt::Dynamic& v) { return v.asObject() == &p; });
    if (it != list.end()) list.erase(it);
    // Positions after it have moved: the rest of the step scans the list itself.
    indexed_ = false;
    if (index_) index_->invalidate();
}

void AreaItems::clear() {
    if (!items) return;
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(items->items))
        if (auto* p = v.as<ItemParticle>()) remove(rt::Ref<ItemParticle>(p));
    items->items.clear();
}

void AreaItems::destroy() {
    if (items)
        for (const rt::Dynamic& v : items->items) {
            auto* p = v.as<ItemParticle>();
            if (p && p->collides() && p->body->getWorld()) p->body->getWorld()->removeRigidBody(p->body.get());
        }
    area = nullptr;
    items = nullptr;
    indexed_ = false;
    if (index_) index_->invalidate();
}

rt::Dynamic AreaItems::iterator() {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(items.get())), false));
}

rt::Dynamic AreaItems::dropItem(const rt::Dynamic& item, const rt::Dynamic&, const rt::Dynamic& from, double x,
                                double y, double z, const rt::Dynamic& direction, double strength) {
    // Anything but a stack with a definition and a count is nothing to drop.
    auto* stack = item.as<Item>();
    if (!stack || !stack->info_ || stack->count_ < 1) return rt::Dynamic();
    auto p = rt::make<ItemParticle>(stack->clone());
    p->x = x, p->y = y, p->z = z;
    p->placeBody(x, y, z);
    physics::RigidBody& body = *p->body;
    if (body.getType() == physics::RigidBodyConfig::STATIC) {
        body.setLinearVelocity(0, 0, 0);
    } else {
        rt::checkNotNull(direction.asObject());
        const double k = std::sqrt(strength) * SCALE;
        // By name: a script may pass any object with x, y and z.
        auto coord = [&](const char* n) { return rt::toNumber(rt::readMember(direction, n, true)) * k; };
        body.setLinearVelocity(coord("x"), coord("y"), coord("z"));
    }
    body.wakeUp();
    if (auto* o = from.as<BaseObject>(); o && o->body) body.setIgnoreCollide(o->body);
    add(p);
    return rt::Dynamic(p);
}

void AreaItems::mergeParticle(const rt::Ref<Area>& a, const rt::Ref<ItemParticle>& particle, double x, double y,
                              double z) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    p.onCollect(a);
    // Time in update units until it has faded out; it arrives as it vanishes.
    const double t = p.get_alpha() / p.decay;
    p.velX = (x - p.x) / t;
    p.velY = (y - p.y) / t;
    p.velZ = (z - p.z) / t;
}

void AreaItems::collect(const rt::Ref<Area>& a, const rt::Ref<BaseObject>& object, const rt::Ref<ItemParticle>& p) {
    if (!p) return;
    physics::Vec3 at;
    ItemParticle::bodyPosition(*rt::checkNotNull(rt::checkNotNull(object.get())->body.get()), at);
    mergeParticle(a, p, at.x, at.y, p->z);
}

void AreaItems::step(double dt) {
    QUONDA_MAIN_THREAD();
    if (!items || items->items.empty()) return;
    rt::Ref<AreaItems> keep(this);
    if (stepList_) return nestedStep(dt);
    rt::Ref<rt::ArrayObj> list = items;
    if (!index_) index_ = std::make_unique<MergeIndex>();
    index_->sync(list->items);
    // The index and the kept gravity serve this step only, also when an item's update throws.
    struct StepScope {
        AreaItems& self;
        ~StepScope() {
            self.indexed_ = false;
            self.stepItem_ = false;
            self.positionsKnown_ = self.cellsKnown_ = false;
            self.billboardMemo_.forget();
            self.stepList_ = nullptr;
            self.passHeld_ = false;
            self.pass_.clear();
        }
    } scope{*this};
    indexed_ = true;
    gravityKnown_ = cellsKnown_ = false;
    billboardMemo_.forget();
    positionsKnown_ = true;
    // Until something may run a script, nothing can change the list, which holds the items;
    // then beforeScripts copies it into pass_.
    stepList_ = list.get();
    const size_t n = list->items.size();
    // Where each position of the pass goes in the kept list (-1: it leaves the list).
    std::vector<int32_t> to(n, -1);
    size_t kept = 0;
    // The lines of the items a few places ahead are asked for from the last step's record of
    // them (an item added since has only its own object asked for); each update records its
    // item's for the next step.
    const size_t known = std::min(lines_.size(), n);
    auto ask = [&](size_t j) {
        if (j < known)
            prefetch(lines_[j]);
        else if (j < n)
            prefetchObject(index_->at(int32_t(j)));
    };
    for (size_t j = 0; j < kLinesAhead; ++j) ask(j);
    nextLines_.clear();
    nextLines_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        ask(i + kLinesAhead);
        ItemParticle* p = index_->at(int32_t(i));
        if (!p) continue;
        stepItem_ = true;
        stepIndex_ = int32_t(i);
        if (update(dt, *p)) {
            to[i] = int32_t(kept++);
            nextLines_.push_back(linesOf(*p));
        }
        if (indexed_) index_->refile(int32_t(i), cell_);
    }
    lines_.swap(nextLines_);
    // The index goes on with the kept list, unless the list left the step some other way.
    if (indexed_ && items == list)
        index_->compact(to, kept);
    else
        index_->invalidate();
    // A destroyed list stays destroyed.
    if (items != list) return;
    if (!passHeld_ && list->refCount() == 2) {
        // Held by nobody else, the list itself becomes the kept list: no one can tell it from
        // a new one, and its items keep their counts.
        std::vector<rt::Dynamic>& v = list->items;
        for (size_t i = 0; i < n; ++i)
            if (to[i] >= 0 && size_t(to[i]) != i) v[size_t(to[i])] = std::move(v[i]);
        v.resize(kept);
        return;
    }
    const std::vector<rt::Dynamic>& from = passHeld_ ? pass_ : list->items;
    auto next = rt::make<rt::ArrayObj>();
    next->items.reserve(kept);
    for (size_t i = 0; i < n; ++i)
        if (to[i] >= 0) next->items.push_back(from[i]);
    items = next;
}

void AreaItems::nestedStep(double dt) {
    rt::Ref<rt::ArrayObj> list = items;
    auto next = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(list->items))
        if (ItemParticle* p = itemParticleOf(v); p && update(dt, *p)) next->items.push_back(v);
    if (items == list) items = next;
}

void AreaItems::beforeScripts() {
    if (!stepList_ || passHeld_) return;
    pass_ = stepList_->items;
    passHeld_ = true;
}

const AreaItems::CellCache& AreaItems::newCell(double x, double y, double z) {
    cell_.x = x, cell_.y = y, cell_.z = z;
    cell_.cx = floorCell(x), cell_.cy = floorCell(y), cell_.cz = floorCell(z);
    return cell_;
}

bool AreaItems::restsOn(const physics::RigidBody& body, double gravity) {
    BodyContacts::gather(body, normals_);
    normalsOf_ = normals_.whole ? &body : nullptr;
    return normalsOf_ ? BodyContacts::restsOn(normals_, gravity) : BodyContacts::restsOn(body, gravity);
}

bool AreaItems::touchFaces(const physics::RigidBody& body, double vx, double vy, double vz) {
    if (normalsOf_ == &body) return BodyContacts::faces(normals_, vx, vy, vz, kStuckCosine);
    return BodyContacts::faces(body, vx, vy, vz, kStuckCosine);
}

double AreaItems::stepGravity() {
    if (!gravityKnown_) {
        gravity_ = BaseObject::gravityOf(area.get());
        gravityKnown_ = true;
    }
    return gravity_;
}

// The cheap tests come first and touch nothing; only a candidate that passes them is asked
// to take the stack, which moves the count when it succeeds.
ItemParticle* AreaItems::findMerge(ItemParticle& p, int32_t self) {
    if (!p.item) return nullptr;
    if (indexed_ && positionsKnown_ && !index_->hasDuplicates()) return findMergeFiled(p, self);
    auto near = [&p](ItemParticle* q) {
        return q && q != &p && p.distanceSq(q) < kMergeDistSq && !q->path && q->item &&
               q->item->info_ == p.item->info_ && q->collides();
    };
    auto takes = [&](ItemParticle* q) {
        if (!q->item->storage || !p.item->storage || !q->item->storage->is(p.item->storage.get())) return false;
        beforeScripts();
        offerQuiet_ = offersQuietly(p, *q);
        return q->item->add(p.item.get(), false);
    };
    const std::vector<rt::Dynamic>& list = items->items;
    if (!indexed_) {
        for (const rt::Dynamic& v : std::vector<rt::Dynamic>(list)) {
            ItemParticle* q = itemParticleOf(v);
            if (near(q) && takes(q)) return q;
        }
        return nullptr;
    }
    // A script may have changed the list under the step: an entry counts as it is now.
    auto entry = [&](int32_t i) -> ItemParticle* {
        if (size_t(i) >= list.size()) return nullptr;
        ItemParticle* q = index_->at(i);
        return list[size_t(i)].asObject() == static_cast<rt::RefObj*>(q) ? q : itemParticleOf(list[size_t(i)]);
    };
    // The cheap tests have no effect, so they sift the cells first; the few items left are
    // offered the stack in list order.
    // A list of its own, empty without an allocation until a candidate is found: offering
    // the stack can run scripts, which may update items and so scan again.
    std::vector<int32_t> candidates;
    // The items' own positions; the distance comes first, as in near, read in place.
    index_->forNear(cellOf(p.x, p.y, p.z), [&](int32_t i, const MergeIndex::Entry&) {
        ItemParticle* q = entry(i);
        if (!q || q == &p) return;
        const double dx = p.x - q->x, dy = p.y - q->y, dz = p.z - q->z;
        if (dx * dx + dy * dy + dz * dz < kMergeDistSq && near(q)) candidates.push_back(i);
    });
    if (candidates.empty()) return nullptr;
    std::sort(candidates.begin(), candidates.end());
    for (int32_t i : candidates) {
        ItemParticle* q = entry(i);
        if (takes(q)) return q;
    }
    return nullptr;
}

// No script has run in this step and no item stands twice in the list, so every entry's
// place is its item's own: the index alone finds the items within reach, and only those
// are read.
ItemParticle* AreaItems::findMergeFiled(ItemParticle& p, int32_t self) {
    // Most items have a few neighbours within reach or none: those are kept on the stack. The
    // search has no effect, so when there are more it is run again into a list of their own.
    constexpr int kFew = 8;
    int32_t few[kFew];
    int n = 0;
    const CellCache& place = cellOf(p.x, p.y, p.z);
    index_->forWithin(place, self, [&](int32_t i) {
        if (n < kFew) few[n] = i;
        ++n;
    });
    if (n == 0) return nullptr;
    if (n <= kFew) {
        // In list order; a handful, sorted by insertion.
        for (int j = 1; j < n; ++j)
            for (int k = j; k > 0 && few[k - 1] > few[k]; --k) std::swap(few[k - 1], few[k]);
        return offerMerge(p, few, few + n);
    }
    std::vector<int32_t> all;
    index_->forWithin(place, self, [&](int32_t i) { all.push_back(i); });
    std::sort(all.begin(), all.end());
    return offerMerge(p, all.data(), all.data() + all.size());
}

// The entries within reach are offered p's stack in list order; the cheap tests come first
// and a failed offer changes nothing, so testing each in turn is testing them all first.
ItemParticle* AreaItems::offerMerge(ItemParticle& p, const int32_t* from, const int32_t* to) {
    const std::vector<rt::Dynamic>& list = items->items;
    for (const int32_t* it = from; it != to; ++it) {
        const int32_t i = *it;
        // A script may have changed the list under the step: an entry counts as it is now.
        if (size_t(i) >= list.size()) continue;
        ItemParticle* q = index_->at(i);
        if (list[size_t(i)].asObject() != static_cast<rt::RefObj*>(q)) q = itemParticleOf(list[size_t(i)]);
        if (!q || q == &p || !(p.distanceSq(q) < kMergeDistSq) || q->path || !q->item ||
            q->item->info_ != p.item->info_ || !q->collides())
            continue;
        if (!q->item->storage || !p.item->storage || !q->item->storage->is(p.item->storage.get())) continue;
        beforeScripts();
        offerQuiet_ = offersQuietly(p, *q);
        if (q->item->add(p.item.get(), false)) return q;
    }
    return nullptr;
}

bool AreaItems::offersQuietly(ItemParticle& p, ItemParticle& q) {
    static const rt::String kChanging(Item::CHANGING_INFO), kUpdated("updated");
    auto quiet = [&](Item* item) {
        return item && !item->hasEventListener(kChanging) && !item->hasEventListener(kUpdated);
    };
    // The stack taken and the stack taking it tell their listeners; the emptied stack's
    // storage tells those of each value it held.
    return quiet(p.item.get()) && quiet(q.item.get()) && p.item->storage && p.item->storage->isEmpty();
}

bool AreaItems::collectsQuietly(ItemParticle& p) {
    // Leaving a splitter rewrites its ground word, which the area announces.
    if (p.splitter_x != -1 || !p.body) return false;
    // The body's contacts end as it leaves the world: their shapes' callbacks are told,
    // which only queue the objects' hooks when they are the objects' own.
    const rt::ClassInfo* own = ObjectContactCallback::staticClassInfo();
    auto queues = [own](const physics::Shape* s) {
        const physics::ContactCallback* c = s ? s->getContactCallback() : nullptr;
        return !c || c->classInfo() == own;
    };
    for (physics::Contact* c = p.body->firstContact(); c; c = c->nextOf(p.body.get()))
        if (!queues(c->getShape1()) || !queues(c->getShape2())) return false;
    return true;
}

bool AreaItems::handleItem(double dt, const rt::Ref<ItemParticle>& particle) {
    return update(dt, *rt::checkNotNull(particle.get()));
}

bool AreaItems::update(double dt, ItemParticle& p) {
    rt::checkNotNull(area.get());
    // Fields a script may have cleared: the item is left as it was.
    rt::checkNotNull(p.color.get());
    rt::checkNotNull(p.last_.get());
    // Only the step's own call reads the gravity kept for the step; a call from a script
    // reads it afresh.
    const bool fromStep = stepItem_;
    stepItem_ = false;
    bool changed = p.advanceFrames(dt);
    const double ox = p.x, oy = p.y, oz = p.z;
    p.isMoving = false;
    physics::RigidBody* body = p.body.get();
    if (!p.collides()) {
        p.x += dt * p.velX, p.y += dt * p.velY, p.z += dt * p.velZ;
        changed = true;
    } else if (!body->isSleeping()) {
        if (physics::RigidBody* ignored = body->getIgnoreCollide()) {
            auto* o = ignored->userData.as<BaseObject>();
            if (o && o->body && !boxesOverlap(*o->getAABB(), p.x, p.y, p.z, 0.3)) body->setIgnoreCollide(nullptr);
        }
        double ax, ay, az;
        body->readPosition(ax, ay, az);
        p.x = p.x * 0.5 + ax * 0.5, p.y = p.y * 0.5 + ay * 0.5, p.z = p.z * 0.5 + az * 0.5;
        changed = true;
        if (!p.path)
            if (ItemParticle* q = findMerge(p, fromStep ? stepIndex_ : -1)) {
                // The offer made (findMerge held the pass first) and the collection may run
                // scripts, unless nothing that could is there to be told.
                const bool quiet = offerQuiet_ && collectsQuietly(p);
                mergeParticle(area, rt::Ref<ItemParticle>(&p), q->x, q->y, q->z);
                if (!quiet) scriptsMayHaveRun();
            }
    } else {
        p.path = nullptr;
        if (physics::RigidBody* ignored = body->getIgnoreCollide()) {
            const rt::Dynamic owner = ignored->userData;
            body->setIgnoreCollide(nullptr);
            body->wakeUp();
            if (auto* o = owner.as<BaseObject>(); o && o->body) {
                const quonda::common::Bounds3D_Float* ob = o->getAABB();
                auto obstacle =
                    rt::make<quonda::common::Bounds3D_Float>(ob->min_x, ob->min_y, ob->min_z, ob->max_x - ob->min_x,
                                                             ob->max_y - ob->min_y, ob->max_z - ob->min_z);
                physics::Vec3 at;
                ItemParticle::bodyPosition(*body, at);
                auto mine =
                    rt::make<quonda::common::Bounds3D_Float>(at.x - 0.25, at.y - 0.25, at.z - 0.25, 0.5, 0.5, 0.5);
                beforeScripts();
                // Held here: a range over a member of the returned array would outlive it.
                const rt::Ref<rt::ArrayObj> deltas = Area::getVacateDeltas(obstacle.get(), mine.get());
                for (const rt::Dynamic& d : deltas->items) {
                    auto* v = d.as<quonda::renderer::Point>();
                    const bool moved = v && area->relocateItem(mine.get(), rt::Ref<ItemParticle>(&p), v->x, v->y, v->z);
                    scriptsMayHaveRun();
                    if (moved) return true;
                }
            }
        }
    }
    if (p.decay == 0 && body && restsOn(*body, fromStep ? stepGravity() : BaseObject::gravityOf(area.get())))
        beltStep(dt, p, fromStep);
    if (p.decay > 0) {
        p.set_alpha(p.get_alpha() - dt * p.decay);
        changed = true;
    }
    if (p.scale_decay != 0) {
        p.scale -= dt * p.scale_decay;
        changed = true;
    }
    if (p.get_alpha() <= 0 || p.z <= 0) {
        // A faded item was collected already: collecting it again does nothing.
        const bool quiet = !p.collides() || collectsQuietly(p);
        if (!quiet) beforeScripts();
        p.onCollect(area);
        if (!quiet) scriptsMayHaveRun();
        p.isMoving = true;
        billboards("remove", p, ox, oy, oz);
        return false;
    }
    if (changed && body) {
        double ax, ay, az;
        body->readPosition(ax, ay, az);
        const double dx = ax - p.last_->x, dy = ay - p.last_->y, dz = az - p.last_->z;
        p.isMoving = dx * dx + dy * dy + dz * dz > dt * 1e-7 * dt;
        p.last_->set(ax, ay, az);
        if (area && moveBillboard(p, ox, oy, oz, fromStep)) scriptsMayHaveRun();
    }
    return true;
}

void AreaItems::beltStep(double dt, ItemParticle& p, bool fromStep) {
    Area& a = *area;
    // The step's own updates share a reader until a script may have run; any other call
    // reads afresh.
    std::optional<CellReader> own;
    if (fromStep) {
        if (!cells_)
            cells_ = std::make_unique<CellReader>(a);
        else if (!cellsKnown_ || &cells_->area() != &a)
            cells_->forget(a);
        cellsKnown_ = true;
    } else {
        own.emplace(a);
    }
    CellReader& cells = fromStep ? *cells_ : *own;
    const CellCache& at = cellOf(p.x, p.y, p.z);
    int32_t tx = at.cx, ty = at.cy, tz = at.cz;
    // The ground word of the item's own cell when that is the tile it lies on (-1: read it).
    int32_t w = -1;
    if (solidMaterial(cells.material(tx, ty, tz))) {
        tz = rt::wrapAdd(tz, 1);
    } else if (const int32_t own = cells.ground(tx, ty, tz); own & GroundWord::BELT) {
        w = own;
    } else {
        // Off a belt, the item counts as lying on the neighbouring tile towards its larger
        // offset from the centre, unless it is far off on both axes or that corner is solid.
        const double fx = p.x - tx - 0.5, fy = p.y - ty - 0.5;
        const int32_t sx = int32_t(signOf(fx)), sy = int32_t(signOf(fy));
        if ((std::abs(fx) < 0.25 || std::abs(fy) < 0.25) &&
            !solidMaterial(cells.material(rt::wrapAdd(tx, sx), rt::wrapAdd(ty, sy), tz))) {
            if (std::abs(fx) <= std::abs(fy))
                ty = rt::wrapAdd(ty, sy);
            else
                tx = rt::wrapAdd(tx, sx);
        }
    }
    if (w < 0) w = cells.ground(tx, ty, tz);
    const bool same = p.splitter_x == tx && p.splitter_y == ty && p.splitter_z == tz;
    if (!same && !p.searchedPath && !p.path && (w & GroundWord::SPLITTER)) {
        beforeScripts();
        routeAtSplitter(p, tx, ty, tz, w);
        cells.forget();
        scriptsMayHaveRun();
    }
    if (p.path && (w & GroundWord::SPLITTER)) {
        Node3D* n = p.path->getParent(tx, ty, tz).get();
        if (n && n->parent) {
            w = GroundWord::withDir(w, stepDir(*n, *n->parent));
            if (!same) {
                beforeScripts();
                a.setGround(tx, ty, tz, w);
                cells.forget();
                scriptsMayHaveRun();
            }
        }
    }
    if ((w & GroundWord::RUNNING_BELT) == GroundWord::RUNNING_BELT) {
        const double c = kBeltAxes.c[GroundWord::dir(w)], s = kBeltAxes.s[GroundWord::dir(w)];
        const double travel = dt * BELT_SPEED, limit = travel / 2;
        double vx = c * travel, vy = s * travel, vz = 0;
        if (std::abs(c) >= 0.001 && std::abs(s) < 0.001) vy = std::clamp((ty + 0.5) - p.y, -limit, limit);
        if (std::abs(c) < 0.001) vx = std::clamp((tx + 0.5) - p.x, -limit, limit);
        const int32_t r =
            cells.material(floorCell(p.x + vx + 0.251 * c), floorCell(p.y + vy + 0.251 * s), floorCell(p.z - 0.25))
                .ramp;
        bool move = true;
        if ((r & Material::RAMP_BOTTOM) && !(r & Material::RAMP_TOP)) {
            vz = (r & Material::RAMP_LEFT)    ? -vx
                 : (r & Material::RAMP_RIGHT) ? vx
                 : (r & Material::RAMP_BACK)  ? -vy
                 : (r & Material::RAMP_FRONT) ? vy
                                              : 0;
            vz = std::max(vz, 0.0);
            if (vz > 0 && p.z - std::floor(p.z) > 0.6 && solidMaterial(cells.material(tx, ty, rt::wrapAdd(tz, 1))))
                move = false;
        }
        if (move && !touchFaces(*p.body, vx, vy, vz)) {
            physics::RigidBody& b = *p.body;
            double ax, ay, az;
            b.readPosition(ax, ay, az);
            const double nx = ax + vx, ny = ay + vy, nz = az + vz;
            b.setPosition(nx, ny, nz);
            // A placed body in a world is awake already, unless it is static (waking it
            // wakes what it touches) or the place was refused.
            if (!b.getWorld() || b.getType() == physics::RigidBodyConfig::STATIC ||
                !(std::isfinite(nx) && std::isfinite(ny) && std::isfinite(nz)))
                b.wakeUp();
        }
    }
    const bool onSplitter = (w & GroundWord::SPLITTER) != 0;
    if (p.splitter_x != -1 && (!onSplitter || !same)) {
        beforeScripts();
        leaveSplitter(rt::Ref<ItemParticle>(&p));
        scriptsMayHaveRun();
    }
    if (onSplitter) p.splitter_x = tx, p.splitter_y = ty, p.splitter_z = tz;
}

void AreaItems::routeAtSplitter(ItemParticle& p, int32_t tx, int32_t ty, int32_t tz, int32_t w) {
    p.searchedPath = true;
    rt::checkNotNull(results_.get())->items.clear();
    const rt::Dynamic accept =
        rt::makeFunction([](rt::Args a) { return rt::Dynamic(acceptObject(rt::argOr(a, 0))); }, 1);
    area->followOutgoingBelts(tx, ty, tz, results_, rt::Dynamic(), accept);
    const int32_t dir = GroundWord::dir(w);
    BeltResult* best = nullptr;
    double bestPriority = 0;
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(results_->items)) {
        auto* r = v.as<BeltResult>();
        auto* o = r ? dynamic_cast<Object*>(r->object.get()) : nullptr;
        if (!o || !o->vars) continue;
        const rt::Dynamic pr = rt::call(o->vars->get("getCollectPriority"), {rt::Dynamic(p.item)});
        if (pr.isNull()) continue;
        const double priority = rt::toNumber(pr);
        if (priority > bestPriority || (priority == bestPriority && best && isBetter(r, best, dir)))
            best = r, bestPriority = priority;
    }
    if (best && best->node) p.path = reversed(best->node.get());
    results_->items.clear();
}

int32_t AreaItems::getDir(BeltResult* r, int32_t dir) {
    Node3D* n = rt::checkNotNull(rt::checkNotNull(r)->node.get());
    if (!n->parent) return 100;
    // A script's result may hold a looped chain, which the walk below would never leave.
    n->getRoot();
    while (n->parent->parent) n = n->parent.get();
    const int32_t d = stepDir(*n->parent, *n);
    return d - dir > 0 ? d - dir : d - dir + 4;
}

bool AreaItems::isBetter(BeltResult* a, BeltResult* b, int32_t dir) {
    return getDir(a, dir) < getDir(b, dir);
}

bool AreaItems::acceptObject(const rt::Dynamic& object) {
    auto* o = object.as<Object>();
    return o && o->vars && o->vars->exists(rt::String("getCollectPriority"));
}

bool AreaItems::isStuck(physics::RigidBody* body, quonda::renderer::Point* v) {
    rt::checkNotNull(body);
    rt::checkNotNull(v);
    return BodyContacts::faces(*body, v->x, v->y, v->z, kStuckCosine);
}

void AreaItems::turnSplitter(int32_t x, int32_t y, int32_t z) {
    const int32_t w = area->getGround(x, y, z);
    area->setGround(x, y, z, GroundWord::withDir(w, GroundWord::oppositeDir(GroundWord::dir(w))));
}

void AreaItems::leaveSplitter(const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    if (p.splitter_x == -1) return;
    if (!p.path && area) turnSplitter(p.splitter_x, p.splitter_y, p.splitter_z);
    p.splitter_x = -1;
}

void AreaItems::reflect(rt::ClassBuilder<AreaItems>& c) {
    using D = rt::Dynamic;
    c.name("world.AreaItems")
        .ctor<rt::Ref<Area>>({D()})
        .field("area", &AreaItems::area)
        .field("items", &AreaItems::items)
        .field("__results", &AreaItems::results_)
        .method("getDir", &AreaItems::getDir)
        .method("isBetter", &AreaItems::isBetter)
        .method("handleItem", &AreaItems::handleItem)
        .method("leaveSplitter", &AreaItems::leaveSplitter)
        .method("step", &AreaItems::step)
        .method("add", &AreaItems::add)
        .method("remove", &AreaItems::remove)
        .method("clear", &AreaItems::clear)
        .method("dropItem", &AreaItems::dropItem)
        .method("iterator", &AreaItems::iterator)
        .method("destroy", &AreaItems::destroy)
        .staticFieldReadOnly("BELT", &kRunningBelt)
        .staticFieldReadOnly("BELT_SPEED", &kBeltSpeed)
        .staticMethod("acceptObject", &AreaItems::acceptObject)
        .staticMethod("isStuck", &AreaItems::isStuck)
        .staticMethod("mergeParticle", &AreaItems::mergeParticle)
        .staticMethod("collect", &AreaItems::collect)
        .staticFieldReadOnly("SCALE", &kScale);
}

}  // namespace world
