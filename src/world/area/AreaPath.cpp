// Path search over the tiles of an area: A* towards a point, breadth-first towards the
// nearest tile a test accepts, and the one step rule both share.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "quonda/common/Bounds3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/HeapOrder.h"
#include "quonda/common/Node3D.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/AnonObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/AreaWalk.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/items/Item.h"
#include "world/area/ClosedTiles.h"
#include "world/area/ItemCallback.h"
#include "world/area/PathObjects.h"
#include "world/items/ItemInfo.h"
#include "world/items/ItemParticle.h"

namespace world {

using quonda::common::HeapOrder;
using quonda::common::Node3D;
using quonda::voxels::world::Material;

namespace {

// The open set of the A* search: a binary heap in the order of the game's heap, with each
// node's estimate kept beside it.
class PathHeap {
public:
    PathHeap(double px, double py, double pz) : px_(px), py_(py), pz_(pz) {}
    bool empty() const { return items_.empty(); }
    void insert(rt::Ref<Node3D> n) {
        const double f = estimate(n->x, n->y, n->z, n->depth);
        insertAt(f, std::move(n));
    }
    // A node of tile (x, y, z) at depth whose tile is closed already: it takes its place in
    // the order as the node would, and comes out as null, to be passed over as the node
    // would be.
    void insertClosed(int32_t x, int32_t y, int32_t z, double depth) { insertAt(estimate(x, y, z, depth), nullptr); }
    void insertAt(double f, rt::Ref<Node3D> n) {
        const size_t end = items_.size();
        items_.push_back({});
        const size_t at = HeapOrder::rise(
            end, [&](size_t p) { return f < items_[p].f; }, [this](size_t from, size_t to) { shift(from, to); });
        items_[at] = Entry{f, std::move(n)};
    }
    rt::Ref<Node3D> remove() {
        rt::Ref<Node3D> top = std::move(items_[0].node);
        Entry x = std::move(items_.back());
        items_.pop_back();
        if (items_.empty()) return top;
        const size_t at = HeapOrder::sink(
            [this] { return items_.size(); }, [this](size_t a, size_t b) { return items_[a].f < items_[b].f; },
            [&](size_t c) { return items_[c].f < x.f; }, [this](size_t from, size_t to) { shift(from, to); });
        items_[at] = std::move(x);
        return top;
    }

private:
    struct Entry {
        double f = 0;
        rt::Ref<Node3D> node;
    };
    void shift(size_t from, size_t to) { items_[to] = std::move(items_[from]); }
    // Summed in this order, as the game's comparison does.
    double estimate(int32_t x, int32_t y, int32_t z, double depth) const {
        return std::abs(x - px_) + depth + std::abs(y - py_) + std::abs(z - pz_);
    }
    double px_, py_, pz_;
    std::vector<Entry> items_;
};

uint32_t tileKey(const Node3D& n) {
    return uint32_t(Area::getIdx(n.x, n.y, n.z));
}

bool isTile(const Node3D* n, int32_t x, int32_t y, int32_t z) {
    return n && n->x == x && n->y == y && n->z == z;
}

}  // namespace

// The closed tiles of one running search: the table of its depth of nesting, emptied.
class Area::SearchTiles {
public:
    explicit SearchTiles(Area& a) : a_(a) {
        if (a.closedTiles_.size() <= a.searchesRunning_) a.closedTiles_.push_back(std::make_unique<ClosedTiles>());
        tiles_ = a.closedTiles_[a.searchesRunning_++].get();
        tiles_->clear();
    }
    ~SearchTiles() { --a_.searchesRunning_; }
    SearchTiles(const SearchTiles&) = delete;
    SearchTiles& operator=(const SearchTiles&) = delete;
    ClosedTiles& tiles() { return *tiles_; }

private:
    Area& a_;
    ClosedTiles* tiles_;
};

// The tiles a search starts from: those within 0.3 of the point across x and y, raised by
// one inside a ramp, that a walker may stand in.
template <class Add>
static void addStartTiles(Area& a, double sx, double sy, double sz, Add add) {
    const int32_t z0 = detail::cellFloor(sz);
    const int32_t y0 = detail::cellFloor(sy - 0.3), y1 = detail::cellCeil(sy + 0.3);
    const int32_t x0 = detail::cellFloor(sx - 0.3), x1 = detail::cellCeil(sx + 0.3);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const Material& m = walk::materialAt(a, x, y, z0);
            const int32_t level = (m.flags & Material::FLAG_BLOCK) && m.ramp >= 1 ? rt::wrapAdd(z0, 1) : z0;
            if (a.canEnter(x, y, level, 0)) add(rt::make<Node3D>(x, y, level));
        }
}

// The neighbours of a node, in the order that decides between equally good paths.
template <class Offer>
static void forNeighbours(Area& a, const Node3D* n, Offer offer) {
    offer(rt::wrapAdd(n->x, 1), n->y, n->z);
    offer(rt::wrapSub(n->x, 1), n->y, n->z);
    offer(n->x, rt::wrapAdd(n->y, 1), n->z);
    offer(n->x, rt::wrapSub(n->y, 1), n->z);
    if (a.getLadderDir(n->x, n->y, n->z) != -1) {
        offer(n->x, n->y, rt::wrapSub(n->z, 1));
        offer(n->x, n->y, rt::wrapAdd(n->z, 1));
    }
}

template <class Add>
static void offerNeighbours(Area& a, Node3D* n, int32_t mask, const Node3D* excluded, Add add) {
    forNeighbours(a, n, [&](int32_t x, int32_t y, int32_t z) {
        if (rt::Ref<Node3D> next = a.stepNode(x, y, z, n, mask, excluded)) add(std::move(next));
    });
}

rt::Ref<Node3D> Area::pathfind(double sx, double sy, double sz, double tx, double ty, double tz, int32_t mask,
                               const rt::Ref<Node3D>& excluded) {
    const double px = tx - 0.5, py = ty - 0.5;
    const int32_t pz = detail::cellFloor(tz);
    // Either tile within 0.1 of a border is a goal column.
    const int32_t gx0 = detail::cellFloor(px - 0.1 + 0.5), gx1 = detail::cellFloor(px + 0.1 + 0.5);
    const int32_t gy0 = detail::cellFloor(py - 0.1 + 0.5), gy1 = detail::cellFloor(py + 0.1 + 0.5);
    PathHeap open(px, py, pz);
    SearchTiles search(*this);
    ClosedTiles& closed = search.tiles();
    // The objects in the way are filed afresh for each search (they may have moved since the
    // last), once per block of cells the search enters.
    if (!pathObjects_) pathObjects_ = std::make_unique<PathObjects>();
    pathObjects_->forget();
    struct Searching {
        PathObjects*& slot;
        PathObjects* outer;
        ~Searching() { slot = outer; }
    } searching{searchObjects_, std::exchange(searchObjects_, pathObjects_.get())};
    addStartTiles(*this, sx, sy, sz, [&](rt::Ref<Node3D> n) { open.insert(std::move(n)); });
    while (!open.empty()) {
        rt::Ref<Node3D> n = open.remove();
        if (!n || closed.contains(tileKey(*n))) continue;
        if (n->depth > 150) return nullptr;
        closed.insert(tileKey(*n));
        if ((n->x == gx0 || n->x == gx1) && (n->y == gy0 || n->y == gy1) && n->z == pz) return n;
        // A step into a closed tile would only be passed over when taken: it keeps its place
        // in the order without a node of its own.
        forNeighbours(*this, n.get(), [&](int32_t x, int32_t y, int32_t z) {
            int32_t level;
            rt::Ref<Node3D> handed;
            if (!stepRule(x, y, z, n.get(), mask, excluded.get(), level, handed)) return;
            if (handed)
                open.insert(std::move(handed));
            else if (closed.contains(uint32_t(getIdx(x, y, level))))
                open.insertClosed(x, y, level, n->depth + 1);
            else
                open.insert(rt::make<Node3D>(x, y, level, n));
        });
    }
    return nullptr;
}

rt::Dynamic Area::findClosest(double sx, double sy, double sz, const rt::Dynamic& test, int32_t mask,
                              const rt::Ref<Node3D>& excluded, int32_t maxDepth) {
    // Held: the test's script may replace the area's queue meanwhile.
    const rt::Ref<quonda::common::Dequeue> held = cache_queue;
    quonda::common::Dequeue& queue = *rt::checkNotNull(held.get());
    queue.clear();
    SearchTiles search(*this);
    ClosedTiles& closed = search.tiles();
    addStartTiles(*this, sx, sy, sz, [&](rt::Ref<Node3D> n) { queue.addLast(rt::Dynamic(std::move(n))); });
    while (!queue.isEmpty()) {
        rt::Ref<Node3D> n(queue.removeFirst().as<Node3D>());
        if (!n || closed.contains(tileKey(*n))) continue;
        if (n->depth > maxDepth) return rt::Dynamic();
        closed.insert(tileKey(*n));
        rt::Dynamic found = rt::call(test, {rt::Dynamic(n->x), rt::Dynamic(n->y), rt::Dynamic(n->z)});
        if (!found.isNull())
            return rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"object", found}, {"path", rt::Dynamic(n)}}));
        offerNeighbours(*this, n.get(), mask, excluded.get(),
                        [&](rt::Ref<Node3D> next) { queue.addLast(rt::Dynamic(std::move(next))); });
    }
    return rt::Dynamic();
}

rt::Dynamic Area::makeMap(const rt::Dynamic& objectFilter, const rt::Dynamic& itemFilter) {
    rt::Ref<Area> self(this);
    const rt::Dynamic objects =
        objectFilter.isNull() ? rt::makeFunction([](rt::Args) { return rt::Dynamic(false); }, 1) : objectFilter;
    // Moving or collected items are passed over; the filter judges the item's stack.
    const rt::Dynamic items = itemFilter.isNull() ? rt::makeFunction([](rt::Args) { return rt::Dynamic(false); }, 1)
                                                  : rt::makeFunction(
                                                        [itemFilter](rt::Args a) {
                                                            auto* p = rt::argOr(a, 0).as<ItemParticle>();
                                                            if (!p || p->isMoving || !p->shouldSave())
                                                                return rt::Dynamic(false);
                                                            return rt::call(itemFilter, {p->item});
                                                        },
                                                        1);
    return rt::makeFunction(
        [self, objects, items](rt::Args a) {
            const int32_t x = rt::toInt(rt::argOr(a, 0)), y = rt::toInt(rt::argOr(a, 1)),
                          z = rt::toInt(rt::argOr(a, 2));
            auto box = rt::make<quonda::common::Bounds3D_Float>(x, y, z, 1, 1, 1);
            ItemCallback* r = self->getObjectsAndItems(objects, items, box.get(), 0.5, rt::Dynamic());
            if (r->objects && r->objects->length() > 0) return r->objects->get(0);
            if (r->items && r->items->length() > 0) return r->items->get(0);
            return rt::Dynamic();
        },
        3);
}

void Area::insertNode(const rt::Dynamic& add, int32_t x, int32_t y, int32_t z, const rt::Ref<Node3D>& parent,
                      int32_t mask, const rt::Ref<Node3D>& excluded) {
    if (rt::Ref<Node3D> n = stepNode(x, y, z, rt::checkNotNull(parent.get()), mask, excluded.get()))
        rt::call(add, {rt::Dynamic(n)});
}

rt::Ref<Node3D> Area::stepNode(int32_t x, int32_t y, int32_t z, Node3D* parent, int32_t mask, const Node3D* excluded) {
    int32_t level;
    rt::Ref<Node3D> handed;
    if (!stepRule(x, y, z, parent, mask, excluded, level, handed)) return nullptr;
    return handed ? handed : rt::make<Node3D>(x, y, level, rt::Ref<Node3D>(parent));
}

bool Area::stepRule(int32_t x, int32_t y, int32_t z, Node3D* parent, int32_t mask, const Node3D* excluded,
                    int32_t& level, rt::Ref<Node3D>& handed) {
    rt::checkNotNull(parent);
    if (isTile(excluded, x, y, z)) return false;
    const Node3D& p = *parent;
    level = z;
    if (z == p.z) {
        if (isSolid(x, y, z)) {
            // Climbing onto the cell: the head needs room above the parent, two cells unless the
            // target is an odd ramp.
            level = rt::wrapAdd(z, 1);
            const bool oddRamp = (walk::materialAt(*this, x, y, z).ramp & 1) != 0;
            if (!isSolid(p.x, p.y, rt::wrapSub(p.z, 1)) || isSolid(p.x, p.y, rt::wrapAdd(p.z, 1)) ||
                (!oddRamp && isSolid(p.x, p.y, rt::wrapAdd(p.z, 2))))
                return false;
        } else if (!isSolid(x, y, rt::wrapSub(z, 1)) && getLadderDir(x, y, z) == -1) {
            level = rt::wrapSub(z, 1);
            const bool underOdd = (walk::materialAt(*this, p.x, p.y, rt::wrapSub(p.z, 1)).ramp & 1) != 0;
            const bool down = isSolid(p.x, p.y, rt::wrapSub(p.z, 1)) && isSolid(x, y, rt::wrapSub(z, 2)) &&
                              (underOdd || !isSolid(x, y, rt::wrapAdd(z, 1)));
            if (!down && getLadderDir(x, y, rt::wrapSub(z, 1)) == -1) return false;
        }
    } else if (z < p.z) {
        if (!isSolid(x, y, rt::wrapSub(z, 1)) && getLadderDir(x, y, z) == -1) return false;
    } else if (isSolid(x, y, rt::wrapAdd(z, 1))) {
        return false;
    }
    if (!canEnter(x, y, level, 0)) return false;
    if (mask != 0) {
        quonda::common::Bounds3D_Float* column = walk::walkerBox(x, y, level);
        // A column that no object's shape reaches needs no query of the world.
        if (searchObjects_ && world && !searchObjects_->mayMeet(*world, x, y, level)) return true;
        const std::vector<rt::Ref<BaseObject>> blockers = walk::blockersIn(*this, column, 0, rt::Dynamic(), mask);
        // Reading the hooks of an object whose definition has parameters may run scripts,
        // which may move objects: while they run, steps they ask for query the world, and
        // after them the search asks it again.
        const bool hooks = std::any_of(blockers.begin(), blockers.end(),
                                       [](const rt::Ref<BaseObject>& o) { return o->info->params.isObject(); });
        struct HooksRun {
            PathObjects*& slot;
            PathObjects* held;
            ~HooksRun() {
                if (!held) return;
                slot = held;
                held->forget();
            }
        } hooksRun{searchObjects_, hooks ? std::exchange(searchObjects_, nullptr) : nullptr};
        for (const rt::Ref<BaseObject>& o : blockers) {
            const rt::Dynamic teleport = walk::hook(*o, "pathTeleport");
            if (!teleport.isNull()) {
                const rt::Dynamic args[] = {rt::Dynamic(o),
                                            rt::Dynamic(x),
                                            rt::Dynamic(y),
                                            rt::Dynamic(level),
                                            rt::Dynamic(rt::Ref<Node3D>(parent)),
                                            rt::Dynamic(mask)};
                const rt::Dynamic r = rt::call(teleport, rt::Args(args));
                // Only a node can stand in for the step; any other answer refuses it.
                if (!r.isNull()) {
                    handed = rt::Ref<Node3D>(r.as<Node3D>());
                    return handed != nullptr;
                }
            }
            const rt::Dynamic canEnterHook = walk::hook(*o, "canEnter");
            if (!canEnterHook.isNull()) {
                if (!walk::hookAllows(*o, canEnterHook, x, y, level, mask)) return false;
                continue;
            }
            if (blocksTile(o->getAABB(), x, y, level)) return false;
        }
    }
    return true;
}

}  // namespace world
