// Objects joining and leaving an area, objects made from definitions, lookups by
// definition id, and pushing dynamic objects and loose items out of space that is taken.

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "world/area/AABBCallback.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/GameState.h"
#include "world/area/ItemCallback.h"
#include "world/items/ItemParticle.h"
#include "world/area/QueryFilter.h"

namespace world {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Point;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

// The room a vacated box is shrunk by, so that neighbours touching it stay.
constexpr double kVacateMargin = -0.11;
// Keeps a box that only touches a cell face from counting that cell.
constexpr double kFaceSlack = 0.01;

// Gives the answer as the integer 1 or 0 inside a Dynamic, the form shared by the query filters in
// this part of the code.
rt::Dynamic filterResult(bool pass) {
    return rt::Dynamic(int32_t(pass ? 1 : 0));
}

BaseObjectInfo* infoOf(BaseObject* o) {
    return rt::checkNotNull(rt::checkNotNull(o)->info.get());
}

// Objects that stop loose items: their blocking groups hold the item group.
rt::Dynamic stopsItems() {
    return rt::makeFunction(
        [](rt::Args a) {
            auto* o = a.empty() ? nullptr : a[0].as<BaseObject>();
            return filterResult(o && o->info && (o->info->block & Area::ITEM_GROUP) != 0);
        },
        1);
}

// An item whose first shape collides with nothing.
bool collidesWithNothing(const ItemParticle& p) {
    // An item with no body or no shapes counts as colliding with nothing too. Shape 0 alone
    // decides; masks on further shapes are not looked at.
    return !p.body || p.body->getNumShapes() == 0 || p.body->getShape(0)->getCollisionMask() == 0;
}

rt::Ref<Bounds3D_Float> moved(const Bounds3D_Float& b, double dx, double dy, double dz) {
    // The constructor takes the lower corner and then sizes, not the upper corner, so the size is
    // worked out again from the unshifted box.
    return rt::make<Bounds3D_Float>(b.min_x + dx, b.min_y + dy, b.min_z + dz, b.max_x - b.min_x, b.max_y - b.min_y,
                                    b.max_z - b.min_z);
}

}  // namespace

void Area::add(const rt::Ref<BaseObject>& object, bool vacateBox) {
    BaseObject* o = rt::checkNotNull(object.get());
    // An object already here is left alone, so it is neither listed twice nor announced twice.
    if (o->area.get() == this) return;
    // Hooks and listeners run below, and this reference keeps the area alive until they are done.
    rt::Ref<Area> keep(this);
    o->addToArea(rt::Ref<Area>(this));
    // The list is a field scripts can clear (also from the hooks just run): one is made again.
    rt::scratch(objects).items.push_back(rt::Dynamic(object));
    if (vacateBox) {
        BaseObjectInfo* i = infoOf(o);
        // The object answers in a shared scratch box; the area keeps its own copy.
        rt::Ref<Bounds3D_Float> box = rt::checkNotNull(o->getAABB())->clone();
        // Moved aside are the objects whose blocking groups meet the newcomer's own groups; items
        // are moved just when the newcomer blocks the item group. This comes before the body joins
        // the world and before listeners hear of the object.
        vacate(box.get(), i->self, (i->block & ITEM_GROUP) != 0);
    }
    if (o->body) world->addRigidBody(o->body);
    auto e = rt::make<quonda::event::ObjectEvent>(rt::String(ADD_OBJECT), rt::Dynamic(object));
    dispatchEvent(e.get());
}

// Does nothing unless the object both names this area and stands in its list. The entry is erased
// before the event goes out, so a listener that calls remove again for the same object finds no
// entry and returns. The object itself is told last, after the listeners.
void Area::remove(const rt::Ref<BaseObject>& object, bool moving) {
    BaseObject* o = rt::checkNotNull(object.get());
    if (o->area.get() != this || !objects) return;  // a cleared list lists nobody
    auto& list = objects->items;
    auto it = std::find_if(list.begin(), list.end(), [o](const rt::Dynamic& v) { return v.as<BaseObject>() == o; });
    if (it == list.end()) return;
    rt::Ref<Area> keep(this);
    list.erase(it);
    // The body may sit in another world or in none; it is taken out just when it is in this area's
    // world.
    if (o->body && world && o->body->getWorld() == world.get()) world->removeRigidBody(o->body.get());
    auto e = rt::make<quonda::event::ObjectEvent>(rt::String(REM_OBJECT), rt::Dynamic(object));
    dispatchEvent(e.get());
    o->removeFromArea(rt::Ref<Area>(this), moving);
}

// An empty id, an unknown definition or a create that yields null gives null, while a definition
// or a made object of the wrong type is a cast error. Position and angle are set before add,
// because add clears the space at the box the object has by then.
rt::Ref<BaseObject> Area::spawn(const rt::String& kind, const rt::String& id, double x, double y, double z,
                                double angle) {
    if (id.empty()) return nullptr;
    rt::Ref<BaseInfo> found = BaseInfo::get(kind, id);
    if (!found) return nullptr;
    auto* def = dynamic_cast<BaseObjectInfo*>(found.get());
    if (!def) rt::invalidCast();
    rt::Dynamic made = def->create(rt::Dynamic(state), true);
    if (made.isNull()) return nullptr;
    auto* o = made.as<BaseObject>();
    if (!o) rt::invalidCast();
    rt::Ref<BaseObject> object(o);
    // Lifts the origin so that the bottom of the definition's box lands on z: with min_z -0.5 and
    // z 3 the origin goes to 3.5 and the bottom to 3. Without a box the origin itself goes to z.
    o->setPosition(x, y, z - (def->aabb ? def->aabb->min_z : 0));
    if (angle != 0) o->setRotation(0, 0, angle);
    add(object, true);
    return object;
}

// Collects what overlaps the box, then tries for each hit the six straight moves that would bring
// it out, shortest first, and takes the first one that fits. A hit for which none fits stays where
// it is.
void Area::vacate(Bounds3D_Float* given, int32_t groups, bool withItems) {
    const Bounds3D_Float& box = *rt::checkNotNull(given);
    auto copy = rt::make<Bounds3D_Float>(box.min_x, box.min_y, box.min_z, box.max_x - box.min_x, box.max_y - box.min_y,
                                         box.max_z - box.min_z);
    rt::Dynamic objectFilter = rt::makeFunction(
        [groups](rt::Args a) {
            auto* o = a.empty() ? nullptr : a[0].as<BaseObject>();
            return filterResult(o && o->info && (o->info->block & groups) != 0);
        },
        1);
    // When items are not wanted, a filter that refuses each of them is passed, since null would
    // not say so.
    rt::Dynamic itemFilter =
        withItems ? rt::Dynamic() : rt::makeFunction([](rt::Args) { return filterResult(false); }, 1);
    ItemCallback* found = getObjectsAndItems(objectFilter, itemFilter, copy.get(), kVacateMargin, rt::Dynamic());
    // relocate queries through the other callback; these lists stay as they are.
    const std::vector<rt::Dynamic> hitObjects = found->objects ? found->objects->items : std::vector<rt::Dynamic>();
    const std::vector<rt::Dynamic> hitItems = found->items ? found->items->items : std::vector<rt::Dynamic>();
    for (const rt::Dynamic& v : hitObjects) {
        rt::Ref<BaseObject> o(v.as<BaseObject>());
        // Bodies of other types are never pushed, even though they passed the filter.
        if (!o || !o->body || o->body->getType() != physics::RigidBodyConfig::DYNAMIC) continue;
        rt::Ref<Bounds3D_Float> objectBox = rt::checkNotNull(o->getAABB())->clone();
        rt::Ref<rt::ArrayObj> deltas = getVacateDeltas(copy.get(), objectBox.get());
        for (const rt::Dynamic& d : deltas->items) {
            auto* p = d.as<Point>();
            // The moves are measured from the full box, not the shrunk one used for the search, so
            // a moved object ends up touching the face.
            if (relocate(objectBox.get(), o, p->x, p->y, p->z, rt::Dynamic(), true)) break;
        }
    }
    if (!withItems) return;
    for (const rt::Dynamic& v : hitItems) {
        rt::Ref<ItemParticle> item(v.as<ItemParticle>());
        if (!item || collidesWithNothing(*item)) continue;
        rt::Ref<physics::Vec3> p = item->body->getPosition();
        // Items are treated as a cube of side 0.5 centred on the body: at x 2 it spans 1.75 to
        // 2.25.
        auto itemBox = rt::make<Bounds3D_Float>(p->x - 0.25, p->y - 0.25, p->z - 0.25, 0.5, 0.5, 0.5);
        rt::Ref<rt::ArrayObj> deltas = getVacateDeltas(copy.get(), itemBox.get());
        for (const rt::Dynamic& d : deltas->items) {
            auto* q = d.as<Point>();
            if (relocateItem(itemBox.get(), item, q->x, q->y, q->z, true)) break;
        }
    }
}

// Tells whether the box reaches into a solid cell that is not a ramp; ramps are let through here.
// The upper cell bounds are exclusive: a span of 1 to 2.005 becomes floor(1.01) = 1 and
// ceil(1.995) = 2, so cell 1 alone is looked at.
bool Area::hitsFullBlock(const Bounds3D_Float& t) {
    const int32_t x0 = detail::cellFloor(t.min_x + kFaceSlack), x1 = detail::cellCeil(t.max_x - kFaceSlack);
    const int32_t y0 = detail::cellFloor(t.min_y + kFaceSlack), y1 = detail::cellCeil(t.max_y - kFaceSlack);
    const int32_t z0 = detail::cellFloor(t.min_z + kFaceSlack), z1 = detail::cellCeil(t.max_z - kFaceSlack);
    // Only cells that can hold a chunk can be solid; the walk stays inside them.
    int32_t cells[6];
    // Entries 0 to 2 are the lowest x, y and z, and entries 3 to 5 the upper bounds, which are not
    // included.
    cellBounds(cells);
    for (int32_t z = std::max(z0, cells[2]); z < std::min(z1, cells[5]); ++z)
        for (int32_t y = std::max(y0, cells[1]); y < std::min(y1, cells[4]); ++y)
            for (int32_t x = std::max(x0, cells[0]); x < std::min(x1, cells[3]); ++x) {
                const Material* m = Materials::get_materials()->get(getIndex(x, y, z));
                if (m && (m->flags & Material::FLAG_BLOCK) && m->ramp == 0) return true;
            }
    return false;
}

// Answers whether the shifted box is free of full blocks, of objects that stop this one and of
// world blocks. With move false it is just a test. The caller's box is not updated after a move,
// so it must be shifted or fetched again before another try.
bool Area::relocate(Bounds3D_Float* box, const rt::Ref<BaseObject>& object, double dx, double dy, double dz,
                    const rt::Dynamic& filter, bool move) {
    BaseObject* o = rt::checkNotNull(object.get());
    rt::Ref<Bounds3D_Float> t = moved(*rt::checkNotNull(box), dx, dy, dz);
    if (hitsFullBlock(*t)) return false;
    rt::Dynamic blocks = rt::makeFunction(
        [object, filter](rt::Args a) {
            auto* other = a.empty() ? nullptr : a[0].as<BaseObject>();
            if (!object->shouldBlock(rt::Ref<BaseObject>(other))) return filterResult(false);
            // A filter narrows the obstacles: an object it does not accept is no hindrance, even
            // if it would block.
            return filterResult(filter.isNull() || QueryFilter::accepts(filter, a[0]));
        },
        1);
    rt::Ref<rt::ArrayObj> found = getObjects(blocks, t.get(), 0, rt::Dynamic());
    // The flag belongs to the area's shared callback, so it is read right after getObjects, before
    // another query can run.
    if ((found && !found->items.empty()) || aabbCallback->hasWorldBlock) return false;
    if (move && o->body) {
        rt::Ref<physics::Vec3> p = o->body->getPosition();
        // The shift is added to the body's position, not to the box corner, as the two need not
        // coincide. An object without a body still gets true but is not moved.
        o->setPosition(p->x + dx, p->y + dy, p->z + dz);
    }
    return true;
}

// Works like relocate, but the obstacles are the objects that block the item group, whatever the
// item itself is.
bool Area::relocateItem(Bounds3D_Float* box, const rt::Ref<ItemParticle>& item, double dx, double dy, double dz,
                        bool move) {
    ItemParticle* p = rt::checkNotNull(item.get());
    rt::Ref<Bounds3D_Float> t = moved(*rt::checkNotNull(box), dx, dy, dz);
    if (hitsFullBlock(*t)) return false;
    rt::Ref<rt::ArrayObj> found = getObjects(stopsItems(), t.get(), 0, rt::Dynamic());
    if ((found && !found->items.empty()) || aabbCallback->hasWorldBlock) return false;
    if (move && p->body) {
        rt::Ref<physics::Vec3> at = p->body->getPosition();
        p->setPosition(rt::Ref<Area>(this), at->x + dx, at->y + dy, at->z + dz);
    }
    return true;
}

// Builds the moves that put b against each of the six faces of a. With a spanning 0 to 2 on each
// axis and b at x 1.5 to 2.5, y 0.5 to 1.5, z 0 to 1, the order is x +0.5, z -1, y -1.5, y +1.5, z
// +2, x -2.5.
rt::Ref<rt::ArrayObj> Area::getVacateDeltas(Bounds3D_Float* a, Bounds3D_Float* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    std::vector<rt::Ref<Point>> moves = {
        rt::make<Point>(0, 0, a->min_z - b->max_z), rt::make<Point>(0, 0, a->max_z - b->min_z),
        rt::make<Point>(0, a->min_y - b->max_y, 0), rt::make<Point>(0, a->max_y - b->min_y, 0),
        rt::make<Point>(a->min_x - b->max_x, 0, 0), rt::make<Point>(a->max_x - b->min_x, 0, 0),
    };
    // The sort must be stable: moves of equal length keep the order listed above, so z is tried
    // before y, y before x, and the negative direction before the positive.
    std::stable_sort(moves.begin(), moves.end(), [](const rt::Ref<Point>& p, const rt::Ref<Point>& q) {
        return sortPointLength(p.get(), q.get()) < 0;
    });
    auto out = rt::make<rt::ArrayObj>();
    for (auto& m : moves) out->items.emplace_back(m);
    return out;
}

int32_t Area::sortPointLength(Point* p, Point* q) {
    rt::checkNotNull(p);
    rt::checkNotNull(q);
    // Squared lengths order the same way as lengths and need no square root. A difference that is
    // not a number compares as equal.
    const double d = (p->x * p->x + p->y * p->y + p->z * p->z) - (q->x * q->x + q->y * q->y + q->z * q->z);
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// With several matches the one earliest in the list wins, which is the one that joined first as
// far as add fills the list.
rt::Ref<BaseObject> Area::getById(const rt::String& id) {
    if (!objects) return nullptr;
    for (const rt::Dynamic& v : objects->items) {
        auto* o = v.as<BaseObject>();
        if (o && o->info && o->info->id == id) return rt::Ref<BaseObject>(o);
    }
    return nullptr;
}

rt::Ref<rt::ArrayObj> Area::getAllById(const rt::String& id) {
    auto out = rt::make<rt::ArrayObj>();
    // A cleared list gives an empty array rather than null, unlike getById.
    if (!objects) return out;
    for (const rt::Dynamic& v : objects->items) {
        auto* o = v.as<BaseObject>();
        if (o && o->info && o->info->id == id) out->items.push_back(v);
    }
    return out;
}

int32_t Area::countById(const rt::String& id, Bounds3D_Float* box) {
    int32_t n = 0;
    if (!objects) return 0;
    for (const rt::Dynamic& v : objects->items) {
        auto* o = v.as<BaseObject>();
        if (!o || !o->info || o->info->id != id) continue;
        if (box) {
            if (!o->body) continue;
            rt::Ref<physics::Vec3> p = o->body->getPosition();
            // Lower bounds count and upper bounds do not, so a position exactly on the face
            // between two adjoining boxes is counted in one of them. Objects without a body have
            // no position to test and are left out when a box is given.
            if (!(box->min_x <= p->x && p->x < box->max_x && box->min_y <= p->y && p->y < box->max_y &&
                  box->min_z <= p->z && p->z < box->max_z))
                continue;
        }
        // Counting in unsigned arithmetic makes an overflow wrap instead of being undefined.
        n = int32_t(uint32_t(n) + 1u);
    }
    return n;
}

}  // namespace world
