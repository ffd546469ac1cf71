// The belt searches: breadth-first walks along the belt marks of the ground words, upstream
// from target tiles or downstream from one tile, reporting the objects and loose items on
// the tiles they reach.

#include <unordered_set>
#include <vector>

#include "quonda/common/Bounds3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/Node3D.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/AreaWalk.h"
#include "world/objects/BaseObject.h"
#include "world/area/BeltResult.h"
#include "world/ground/GroundWord.h"
#include "world/items/Item.h"
#include "world/area/ItemCallback.h"
#include "world/items/ItemInfo.h"
#include "world/items/ItemParticle.h"
#include "world/area/QueryFilter.h"

namespace world {

using quonda::common::Node3D;
using quonda::voxels::world::Material;

namespace {

// Counts distinct nodes taken from the queue, not queued ones: a repeat is dropped before it costs
// anything. In the incoming search one tile can cost up to four, one for each direction.
constexpr int32_t kBeltBudget = 1000;
constexpr int32_t kRight = 0, kUp = 1, kLeft = 2, kDown = 3;

// The ramp bit of the slope that rises in a direction.
int32_t rampBitOf(int32_t dir) {
    // Only the low two bits count, so a direction of 4 reads as kRight, and kDown is what reaches
    // the default.
    switch (dir & 3) {
    case kRight: return Material::RAMP_RIGHT;
    case kUp: return Material::RAMP_FRONT;
    case kLeft: return Material::RAMP_LEFT;
    default: return Material::RAMP_BACK;
    }
}

// A ramp value whose top bit is set counts as level.
int32_t slopeOf(const Material& m) {
    return (m.ramp & Material::RAMP_TOP) ? 0 : m.ramp;
}

// The middle half of a tile, where the things on it stand.
quonda::common::Bounds3D_Float* tileBox(const Node3D& n) {
    return walk::scratchBox(n.x + 0.25, n.y + 0.25, n.z + 0.25, n.x + 0.75, n.y + 0.75, n.z + 0.75);
}

// What one search reports: its filters, the object to leave out and where an item's route
// must end.
struct BeltFind {
    // A null filter switches its kind off: nothing of that kind is reported, rather than
    // everything.
    rt::Dynamic itemFilter, objectFilter;
    BaseObject* exclude = nullptr;
    // Asked only about particles that carry a path. It is called without a check, so it must be
    // set whenever there is an item filter.
    std::function<bool(Node3D*)> routeEndsHere;

    // The query's objects and items that pass, judged before any of them is appended.
    void collect(Area& a, const Node3D& n, const rt::Ref<rt::ArrayObj>& results, std::vector<rt::Dynamic>& objects,
                 std::vector<rt::Dynamic>& items) const {
        objects.clear(), items.clear();
        // With both filters null the walk still runs its course but adds nothing, so the area
        // query is spared on each tile.
        if (objectFilter.isNull() && itemFilter.isNull()) return;
        ItemCallback* r = a.getObjectsAndItems(rt::Dynamic(), rt::Dynamic(), tileBox(n), -0.01, rt::Dynamic());
        // Copies, because the filters below can run scripts, and the loops must not depend on
        // lists that another query could change.
        const std::vector<rt::Dynamic> foundObjects = r->objects ? r->objects->items : std::vector<rt::Dynamic>();
        const std::vector<rt::Dynamic> foundItems = r->items ? r->items->items : std::vector<rt::Dynamic>();
        // The duplicate test reads the results so far, including entries the caller passed in, so
        // an object spanning several tiles is reported for the first one reached.
        if (!objectFilter.isNull())
            for (const rt::Dynamic& v : foundObjects)
                if (v.asObject() != exclude && QueryFilter::accepts(objectFilter, v) && !Area::hasObject(results, v))
                    objects.push_back(v);
        if (!itemFilter.isNull())
            for (const rt::Dynamic& v : foundItems) {
                auto* p = v.as<ItemParticle>();
                if (!p || !p->item || !p->item->info_) continue;
                // A particle without a path is free to be taken. One with a path is already bound
                // somewhere and passes only when that place is the one this search serves.
                if (p->path && !routeEndsHere(p->path.get())) continue;
                // The filter judges the item, but the duplicate test and the result use the
                // particle, so two particles with equal items are both reported.
                if (QueryFilter::accepts(itemFilter, rt::Dynamic(p->item)) && !Area::hasItem(results, v))
                    items.push_back(v);
            }
    }
};

// Each result fills either the item or the object and leaves the other null. The node's parent
// links lead from the find back to the tile the search began at.
void appendFinds(rt::ArrayObj& results, const std::vector<rt::Dynamic>& finds, bool items, const rt::Ref<Node3D>& n) {
    for (const rt::Dynamic& v : finds)
        results.items.emplace_back(items ? rt::make<BeltResult>(rt::Ref<ItemParticle>(v.as<ItemParticle>()), nullptr, n)
                                         : rt::make<BeltResult>(nullptr, rt::Ref<BaseObject>(v.as<BaseObject>()), n));
}

}  // namespace

// Queues the neighbour of parent at (x, y), where z is the parent's height and dir points from the
// neighbour to the parent. Whether a belt lies there is tested only when the search takes the node
// out.
void Area::makeNode(quonda::common::Dequeue* queue, int32_t x, int32_t y, int32_t z, const rt::Ref<Node3D>& parent,
                    int32_t dir) {
    rt::checkNotNull(queue);
    const Node3D& p = *rt::checkNotNull(parent.get());
    int32_t h = z;
    // A solid neighbour means the ground is one higher there, so the belt would lie on top of it.
    if (isSolid(x, y, z)) {
        h = rt::wrapAdd(z, 1);
    } else {
        // The parent may stand at the upper end of a ramp. With the parent at (5, 5, 3), a ramp at
        // (5, 5, 2) rising right and dir kRight, the neighbour at x 4 is looked for at height 2.
        const Material& below = walk::materialAt(*this, p.x, p.y, rt::wrapSub(p.z, 1));
        const int32_t r = slopeOf(below);
        if (walk::solid(below) && r > 0 && (r & rampBitOf(dir))) h = rt::wrapSub(z, 1);
    }
    // The depth holds the direction a belt here must have to feed the parent.
    auto n = rt::make<Node3D>(x, y, h, nullptr, double(dir));
    n->parent = parent;
    queue->addLast(rt::Dynamic(n));
}

// Queues the tile that a belt running in dir delivers to; (x, y) is already the next tile and z
// the height of the belt left behind.
void Area::makeNodeOutgoing(quonda::common::Dequeue* queue, int32_t x, int32_t y, int32_t z,
                            const rt::Ref<Node3D>& parent, int32_t dir) {
    rt::checkNotNull(queue);
    const Material& m = walk::materialAt(*this, x, y, z);
    int32_t h;
    // From height 3, a ramp in the next cell that rises in dir leads to 4, and any other ramp
    // keeps 3. Without a ramp the height stays 3 over solid ground and becomes 2 otherwise, one
    // level at most however deep the drop.
    if (walk::solid(m) && slopeOf(m) >= 1)
        h = (slopeOf(m) & rampBitOf(dir)) ? rt::wrapAdd(z, 1) : z;
    else
        h = isSolid(x, y, rt::wrapSub(z, 1)) ? z : rt::wrapSub(z, 1);
    queue->addLast(rt::Dynamic(rt::make<Node3D>(x, y, h, parent)));
}

// Seeds the queue with the neighbours of the start tiles, not the starts themselves, then walks
// against the belts. Objects are reported on every tile taken out, items only where a running belt
// feeds the parent.
rt::Ref<rt::ArrayObj> Area::followIncomingBelts(const rt::Ref<rt::ArrayObj>& starts,
                                                const rt::Ref<rt::ArrayObj>& resultList, const rt::Dynamic& itemFilter,
                                                const rt::Dynamic& objectFilter, const rt::Ref<BaseObject>& exclude) {
    rt::checkNotNull(starts.get());
    rt::Ref<rt::ArrayObj> results = resultList ? resultList : rt::make<rt::ArrayObj>();
    // Held: the filters' scripts may replace the area's queue meanwhile.
    const rt::Ref<quonda::common::Dequeue> held = cache_queue;
    quonda::common::Dequeue& queue = *rt::checkNotNull(held.get());
    // The queue is a field shared by the searches, so whatever an earlier one left when its budget
    // ran out must go first.
    queue.clear();
    std::vector<rt::Ref<Node3D>> startNodes;
    std::unordered_set<uint32_t> startKeys;
    for (const rt::Dynamic& v : starts->items) {
        // An entry that is null or no Node3D raises a script exception before any tile is
        // searched.
        startNodes.emplace_back(rt::checkNotNull(v.as<Node3D>()));
        startKeys.insert(uint32_t(getIdx(startNodes.back()->x, startNodes.back()->y, startNodes.back()->z)));
    }
    for (const rt::Ref<Node3D>& n : startNodes) {
        auto offer = [&](int32_t x, int32_t y, int32_t dir) {
            // Adjacent starts do not count as each other's feeders. The test uses the start's own
            // height, before makeNode adjusts it, and applies to this first ring only; a belt
            // further up may still lead back to a start.
            if (!startKeys.count(uint32_t(getIdx(x, y, n->z)))) makeNode(&queue, x, y, n->z, n, dir);
        };
        // Up is towards larger y, so the tile at y - 1 has to run up to feed this one.
        offer(n->x, rt::wrapSub(n->y, 1), kUp);
        offer(n->x, rt::wrapAdd(n->y, 1), kDown);
        offer(rt::wrapSub(n->x, 1), n->y, kRight);
        offer(rt::wrapAdd(n->x, 1), n->y, kLeft);
    }
    BeltFind find{itemFilter, objectFilter, exclude.get(), [&startNodes](Node3D* path) {
                      Node3D* r = path->getRoot().get();
                      for (const rt::Ref<Node3D>& s : startNodes)
                          if (s->x == r->x && s->y == r->y && s->z == r->z) return true;
                      return false;
                  }};
    std::unordered_set<uint32_t> visited;
    std::vector<rt::Dynamic> objects, items;
    for (int32_t budget = kBeltBudget; budget > 0 && !queue.isEmpty();) {
        rt::Ref<Node3D> n(queue.removeFirst().as<Node3D>());
        if (!n) continue;
        const int32_t d = rt::doubleToInt(std::floor(n->depth + 0.5));
        // The direction is part of the key because a tile can be reached from several parents,
        // each needing another direction. Index 10 gives 40 for kRight and 43 for kDown, so a
        // visit with the wrong direction does not hide the right one.
        const uint32_t key = uint32_t(getIdx(n->x, n->y, n->z)) * 4u + uint32_t(d);
        if (!visited.insert(key).second) continue;
        --budget;
        // Items are gathered here too but held back until the ground word shows a belt that runs
        // towards the parent.
        find.collect(*this, *n, results, objects, items);
        appendFinds(*results, objects, false, n);
        const int32_t w = getGround(n->x, n->y, n->z);
        // All bits of the mask must be set. When the belt is missing, stopped or turned elsewhere,
        // the walk ends at this tile.
        if ((w & GroundWord::RUNNING_BELT) == GroundWord::RUNNING_BELT && GroundWord::isBeltDir(w, d)) {
            appendFinds(*results, items, true, n);
            makeNode(&queue, rt::wrapSub(n->x, 1), n->y, n->z, n, kRight);
            makeNode(&queue, rt::wrapAdd(n->x, 1), n->y, n->z, n, kLeft);
            makeNode(&queue, n->x, rt::wrapSub(n->y, 1), n->z, n, kUp);
            makeNode(&queue, n->x, rt::wrapAdd(n->y, 1), n->z, n, kDown);
        }
    }
    return results;
}

// Unlike the incoming search this one begins on the given tile itself, and it reports items on
// each tile it reaches, belt or not.
rt::Ref<rt::ArrayObj> Area::followOutgoingBelts(int32_t x, int32_t y, int32_t z,
                                                const rt::Ref<rt::ArrayObj>& resultList, const rt::Dynamic& itemFilter,
                                                const rt::Dynamic& objectFilter) {
    rt::Ref<rt::ArrayObj> results = resultList ? resultList : rt::make<rt::ArrayObj>();
    // Held: the filters' scripts may replace the area's queue meanwhile.
    const rt::Ref<quonda::common::Dequeue> held = cache_queue;
    quonda::common::Dequeue& queue = *rt::checkNotNull(held.get());
    queue.clear();
    queue.addLast(rt::Dynamic(rt::make<Node3D>(x, y, z)));
    // The route is tested against the starting tile, not against the tile where the item was
    // found.
    BeltFind find{itemFilter, objectFilter, nullptr,
                  [x, y, z](Node3D* path) { return pathDestinationXYZ(path, x, y, z); }};
    std::unordered_set<uint32_t> visited;
    std::vector<rt::Dynamic> objects, items;
    for (int32_t budget = kBeltBudget; budget >= 1 && !queue.isEmpty();) {
        rt::Ref<Node3D> n(queue.removeFirst().as<Node3D>());
        // The cell alone is the key, since the way onward is read from the ground word and not
        // from how the tile was reached. This also ends the walk on a closed loop of belts.
        if (!n || !visited.insert(uint32_t(getIdx(n->x, n->y, n->z))).second) continue;
        --budget;
        find.collect(*this, *n, results, objects, items);
        appendFinds(*results, objects, false, n);
        appendFinds(*results, items, true, n);
        const int32_t w = getGround(n->x, n->y, n->z);
        if ((w & GroundWord::RUNNING_BELT) != GroundWord::RUNNING_BELT) continue;
        // A splitter passes on to all four sides, the one it was fed from included; the visited
        // set drops that step back.
        const bool s = (w & GroundWord::SPLITTER) != 0;
        const int32_t d = GroundWord::dir(w);
        if (s || d == kLeft) makeNodeOutgoing(&queue, rt::wrapSub(n->x, 1), n->y, n->z, n, kLeft);
        if (s || d == kRight) makeNodeOutgoing(&queue, rt::wrapAdd(n->x, 1), n->y, n->z, n, kRight);
        if (s || d == kDown) makeNodeOutgoing(&queue, n->x, rt::wrapSub(n->y, 1), n->z, n, kDown);
        if (s || d == kUp) makeNodeOutgoing(&queue, n->x, rt::wrapAdd(n->y, 1), n->z, n, kUp);
    }
    return results;
}

// Compares particles by identity. Entries that are no BeltResult, or that hold an object, are
// passed over.
bool Area::hasItem(const rt::Ref<rt::ArrayObj>& results, const rt::Dynamic& item) {
    for (const rt::Dynamic& v : rt::checkNotNull(results.get())->items)
        if (auto* r = v.as<BeltResult>(); r && r->item && r->item.get() == item.asObject()) return true;
    return false;
}

bool Area::hasObject(const rt::Ref<rt::ArrayObj>& results, const rt::Dynamic& object) {
    for (const rt::Dynamic& v : rt::checkNotNull(results.get())->items)
        if (auto* r = v.as<BeltResult>(); r && r->object && r->object.get() == object.asObject()) return true;
    return false;
}

// Moving particles and those that do not collide are refused before the filter is run.
bool Area::includeItem(const rt::Dynamic& filter, const rt::Dynamic& item) {
    auto* p = rt::checkNotNull(item.as<ItemParticle>());
    if (p->isMoving || !p->collides()) return false;
    return QueryFilter::accepts(filter, rt::Dynamic(p->item));
}

}  // namespace world
