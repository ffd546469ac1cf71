/*
 * Moves an area's loose items at each update and keeps their bodies and billboards in line. step()
 * runs handleItem() over a copy of the list and puts the survivors into a new one. handleItem()
 * lets an item glide, follow its body or sleep, may merge it into a nearby stack, and hands an
 * item that rests on something to beltStep(). There a belt pushes the body, and a splitter either
 * sends the item along a path from routeAtSplitter() or is turned when the item leaves. The merge
 * index serves a running step, and __results is a buffer the splitter searches share.
 */
#include "world/AreaItems.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "physics/Contact.h"
#include "physics/ContactLink.h"
#include "physics/Manifold.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "quonda/common/Bounds3D_Float.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/Storage.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/Area.h"
#include "world/AreaWalk.h"
#include "world/BaseObject.h"
#include "world/BeltResult.h"
#include "world/BodyContacts.h"
#include "world/Item.h"
#include "world/ItemInfo.h"
#include "world/ItemParticle.h"
#include "world/Object.h"

namespace world {

using quonda::common::Node3D;
using quonda::voxels::world::Material;

namespace {

constexpr int32_t kBeltBit = 4;
constexpr int32_t kSplitter = 0x40;
constexpr int32_t kDirBits = 0x18;
constexpr double kMergeDistSq = 0.5;
// The class's constants as scripts read them.
const int32_t kBeltPowered = AreaItems::BELT;
// reflect() registers the addresses of these copies, so they need storage that lasts as long as
// the program.
const double kBeltSpeed = AreaItems::BELT_SPEED;
const int32_t kScale = AreaItems::SCALE;

// Bits 3 and 4 hold the direction: 0 is +x, 1 is +y, 2 is -x and 3 is -y, the same numbering as
// stepDir(). A word with 0x10 set and 0x08 clear gives 2.
int32_t beltDir(int32_t w) {
    return (w >> 3) & 3;
}

// The direction of the step from a to b: along the axis of the larger change.
int32_t stepDir(const Node3D& a, const Node3D& b) {
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    // Equal changes count as a step along y, and two nodes with the same x and y give 3.
    if (std::abs(dx) <= std::abs(dy)) return dy > 0 ? 1 : 3;
    return dx > 0 ? 0 : 2;
}

double signOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The chain with its tiles in the opposite order: its head is the given chain's root and its
// root the given node.
rt::Ref<Node3D> reversed(Node3D* n) {
    // Each new node takes the one made before it as parent, so a chain A, B, C comes out as C, B,
    // A. The given nodes are not changed.
    rt::Ref<Node3D> out;
    for (; n; n = n->parent.get())
        out = out ? rt::make<Node3D>(n->x, n->y, n->z, out) : rt::make<Node3D>(n->x, n->y, n->z);
    return out;
}

// True when the normal lies within about 26 degrees of v (cosine above 0.9). Scaling by both
// lengths means neither has to be a unit vector, and a zero v gives 0 > 0, which is false.
bool stuckAgainst(double nx, double ny, double nz, const quonda::renderer::Point& v, double vl) {
    const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    return nx * v.x + ny * v.y + nz * v.z > 0.9 * nl * vl;
}

// Tests the box against a cube with half edge h around (cx, cy, cz); faces that just touch count
// as overlapping.
bool boxesOverlap(const quonda::common::Bounds3D_Float& a, double cx, double cy, double cz, double h) {
    return a.min_x <= cx + h && a.max_x >= cx - h && a.min_y <= cy + h && a.max_y >= cy - h && a.min_z <= cz + h &&
           a.max_z >= cz - h;
}

}  // namespace

// The items of a running step filed by cells of side 2, so that the merge scan of an item
// looks only at the items near it (a merge partner lies within sqrt(0.5) < 1, so at most
// one neighbouring cell per axis). Entries are list positions, so the scan still takes the
// first qualifying item in list order.
class AreaItems::MergeIndex {
public:
    static constexpr double kCell = 2;

    explicit MergeIndex(const rt::ArrayObj& list) {
        cells_.reserve(list.items.size());
        keys_.reserve(list.items.size());
        for (size_t i = 0; i < list.items.size(); ++i) {
            auto* p = list.items[i].as<ItemParticle>();
            // An entry that is no item still gets a key, so that keys_ stays parallel to the list,
            // but it is filed in no cell.
            keys_.push_back(p ? keyOf(p->x, p->y, p->z) : 0);
            if (p) cells_[keys_.back()].push_back(int32_t(i));
        }
    }
    // Files an item appended to the list during the step.
    void append(const ItemParticle& p) {
        // The new position is taken from the length of keys_, so this must be called once for each
        // entry pushed onto the list, in the same order.
        keys_.push_back(keyOf(p.x, p.y, p.z));
        cells_[keys_.back()].push_back(int32_t(keys_.size() - 1));
    }
    // Moves entry i to the cell of its current position.
    void refile(int32_t i, const ItemParticle& p) {
        if (i < 0 || size_t(i) >= keys_.size()) return;
        const uint64_t k = keyOf(p.x, p.y, p.z);
        if (k == keys_[size_t(i)]) return;
        auto& old = cells_[keys_[size_t(i)]];
        old.erase(std::remove(old.begin(), old.end(), i), old.end());
        keys_[size_t(i)] = k;
        cells_[k].push_back(i);
    }
    // The list positions filed near (x, y, z), ascending.
    void near(double x, double y, double z, std::vector<int32_t>& out) const {
        out.clear();
        const int32_t c[3] = {cellOf(x), cellOf(y), cellOf(z)};
        int32_t side[3];
        const double at[3] = {x, y, z};
        for (int a = 0; a < 3; ++a) {
            const double f = at[a] - double(c[a]) * kCell;
            // With x = 3.5 the cell is 1 and f is 1.5, so the neighbour is cell 2; with x = 2.3, f
            // is 0.3 and it is cell 0.
            side[a] = f < 1 ? -1 : 1;  // the only neighbour within reach on this axis
        }
        // The three bits of m choose, axis by axis, between the point's own cell and that
        // neighbour, which gives up to eight cells.
        for (int m = 0; m < 8; ++m) {
            int32_t k[3];
            bool skip = false;
            for (int a = 0; a < 3; ++a) {
                const bool other = (m >> a) & 1;
                const double f = at[a] - double(c[a]) * kCell;
                // The smaller distance to a cell border is at most 1, so this skips just a point
                // exactly in the middle, from which both neighbours are out of reach.
                if (other && std::min(f, kCell - f) >= 1) skip = true;
                k[a] = other ? c[a] + side[a] : c[a];
            }
            if (skip) continue;
            auto it = cells_.find(pack(k[0], k[1], k[2]));
            if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
        // Cells are visited in no list order, and refile() puts a moved entry at the end of its
        // cell, so the sort is what restores list order.
        std::sort(out.begin(), out.end());
    }

private:
    static int32_t cellOf(double v) { return detail::cellFloor(v / kCell); }
    // Keeps the low 21 bits of each coordinate, so cell -1 becomes 0x1FFFFF. Cells 2^21 apart
    // share a key, which costs only extra candidates because findMerge() checks the real distance.
    static uint64_t pack(int32_t x, int32_t y, int32_t z) {
        return uint64_t(uint32_t(x) & 0x1FFFFF) | (uint64_t(uint32_t(y) & 0x1FFFFF) << 21) |
               (uint64_t(uint32_t(z) & 0x1FFFFF) << 42);
    }
    static uint64_t keyOf(double x, double y, double z) { return pack(cellOf(x), cellOf(y), cellOf(z)); }

    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
    // The key each entry is filed under; refile() needs it to find the old cell once the item has
    // moved.
    std::vector<uint64_t> keys_;
};

AreaItems::AreaItems(rt::Ref<Area> a)
    : area(std::move(a)), items(rt::make<rt::ArrayObj>()), __results(rt::make<rt::ArrayObj>()) {}

// Defined here because MergeIndex is a complete type only in this file, and destroying index_
// needs the complete type.
AreaItems::~AreaItems() = default;

void AreaItems::billboards(const char* op, ItemParticle& p, double x, double y, double z) {
    if (area) area->fileBillboard(op, rt::Dynamic(rt::Ref<ItemParticle>(&p)), p.type, x, y, z);
}

// The list entry comes before the index entry, because the index numbers its entries by list
// position.
void AreaItems::add(const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    if (p.collides() && area && area->world) area->world->addRigidBody(p.body);
    billboards("add", p, p.x, p.y, p.z);
    rt::checkNotNull(items.get())->items.push_back(rt::Dynamic(particle));
    if (index_) index_->append(p);
}

// The body is taken out of whichever world it is in, so this also works for a body that was
// removed before. The list entry is found by identity, not by equal contents.
void AreaItems::remove(const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    if (p.collides() && p.body->getWorld()) p.body->getWorld()->removeRigidBody(p.body.get());
    billboards("remove", p, p.x, p.y, p.z);
    auto& list = rt::checkNotNull(items.get())->items;
    auto it = std::find_if(list.begin(), list.end(), [&](const rt::Dynamic& v) { return v.asObject() == &p; });
    if (it != list.end()) list.erase(it);
    // Positions after it have moved: the rest of the step scans the list itself.
    index_.reset();
}

void AreaItems::clear() {
    if (!items) return;
    // remove() erases from the list, so the loop runs over a copy.
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(items->items))
        if (auto* p = v.as<ItemParticle>()) remove(rt::Ref<ItemParticle>(p));
    items->items.clear();
}

// Unlike clear(), this files no billboard changes and gives up the area and the list, so the
// object takes no more items. A second call finds no list and does nothing more.
void AreaItems::destroy() {
    if (items)
        for (const rt::Dynamic& v : items->items) {
            auto* p = v.as<ItemParticle>();
            if (p && p->collides() && p->body->getWorld()) p->body->getWorld()->removeRigidBody(p->body.get());
        }
    area = nullptr;
    items = nullptr;
    index_.reset();
}

rt::Dynamic AreaItems::iterator() {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(items.get())), false));
}

rt::Dynamic AreaItems::dropItem(const rt::Dynamic& item, const rt::Dynamic&, const rt::Dynamic& from, double x,
                                double y, double z, const rt::Dynamic& direction, double strength) {
    // Anything but a stack with a definition and a count is nothing to drop.
    auto* stack = item.as<Item>();
    if (!stack || !stack->__info || stack->__count < 1) return rt::Dynamic();
    // The particle gets its own clone, so the caller's stack keeps its count.
    auto p = rt::make<ItemParticle>(stack->clone());
    p->x = x, p->y = y, p->z = z;
    p->placeBody(x, y, z);
    physics::RigidBody& body = *p->body;
    // A static body gets no throw and direction is not read for it, so direction may be null in
    // that case.
    if (body.getType() == physics::RigidBodyConfig::STATIC) {
        body.setLinearVelocity(0, 0, 0);
    } else {
        rt::checkNotNull(direction.asObject());
        // Speed grows with the square root of strength: 4 throws twice as fast as 1. The direction
        // is not normalised, so its length scales the speed too.
        const double k = std::sqrt(strength) * SCALE;
        auto coord = [&](const char* n) { return rt::toNumber(rt::readMember(direction, n, true)) * k; };
        body.setLinearVelocity(coord("x"), coord("y"), coord("z"));
    }
    body.wakeUp();
    // Keeps the item from colliding with the object that dropped it; handleItem() lifts this once
    // the two are apart or the item has fallen asleep.
    if (auto* o = from.as<BaseObject>(); o && o->body) body.setIgnoreCollide(o->body);
    add(p);
    return rt::Dynamic(p);
}

void AreaItems::mergeParticle(const rt::Ref<Area>& a, const rt::Ref<ItemParticle>& particle, double x, double y,
                              double z) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    // Must come before the time is worked out, since that uses the colour and decay that
    // onCollect() leaves behind.
    p.onCollect(a);
    // Time in update units until it has faded out; it arrives as it vanishes.
    const double t = p.color->a / p.decay;
    // With alpha 1, decay 0.5 and a distance of 3, t is 2 and the velocity 1.5. handleItem()
    // applies it while the item no longer collides.
    p.velX = (x - p.x) / t;
    p.velY = (y - p.y) / t;
    p.velZ = (z - p.z) / t;
}

void AreaItems::collect(const rt::Ref<Area>& a, const rt::Ref<BaseObject>& object, const rt::Ref<ItemParticle>& p) {
    if (!p) return;
    physics::Vec3 at;
    ItemParticle::bodyPosition(*rt::checkNotNull(rt::checkNotNull(object.get())->body.get()), at);
    // The item's own z is the target height, so it glides level towards the object. An object
    // without a body is rejected.
    mergeParticle(a, p, at.x, at.y, p->z);
}

void AreaItems::step(double dt) {
    if (!items || items->items.empty()) return;
    // Holds this object for the whole pass, in case something called from handleItem() drops the
    // last other reference.
    rt::Ref<AreaItems> keep(this);
    rt::Ref<rt::ArrayObj> list = items;
    index_ = std::make_unique<MergeIndex>(*list);
    auto kept = rt::make<rt::ArrayObj>();
    kept->items.reserve(list->items.size());
    // Callbacks may add to or remove from the list, which would invalidate a loop over the list
    // itself.
    const std::vector<rt::Dynamic> pass(list->items);
    for (size_t i = 0; i < pass.size(); ++i) {
        auto* p = pass[i].as<ItemParticle>();
        if (!p) continue;
        if (handleItem(dt, rt::Ref<ItemParticle>(p))) kept->items.push_back(pass[i]);
        // Later items must find this one where it is now. Position i still fits the index, because
        // a remove() during the pass discards the index.
        if (index_) index_->refile(int32_t(i), *p);
    }
    index_.reset();
    // A destroyed list stays destroyed.
    if (items == list) items = kept;
}

// Returns the first item in list order that accepts p's stack, or null. Candidates must be
// strictly closer than sqrt(0.5), follow no path, still collide, and match in definition and
// storage.
ItemParticle* AreaItems::findMerge(ItemParticle& p) {
    if (!p.item) return nullptr;
    auto takes = [&p](ItemParticle* q) {
        if (!q || q == &p || q->path || !q->item || p.distanceSq(q) >= kMergeDistSq || !q->collides()) return false;
        if (q->item->__info != p.item->__info) return false;
        if (!q->item->storage || !p.item->storage || !q->item->storage->is(p.item->storage.get())) return false;
        // Last on purpose: add() works on q's own stack, so it may run only for a q that passed
        // the other tests.
        return q->item->add(p.item.get(), false);
    };
    const std::vector<rt::Dynamic>& list = items->items;
    if (!index_) {
        // Without an index, as when scripts call handleItem() directly or after a remove() during
        // the step, the whole list is scanned.
        for (const rt::Dynamic& v : std::vector<rt::Dynamic>(list))
            if (takes(v.as<ItemParticle>())) return v.as<ItemParticle>();
        return nullptr;
    }
    static thread_local std::vector<int32_t> nearby;
    index_->near(p.x, p.y, p.z, nearby);
    // The buffer is shared by the calls on this thread, so the loop uses a copy that a nested
    // search cannot overwrite.
    for (int32_t i : std::vector<int32_t>(nearby)) {
        if (size_t(i) >= list.size()) continue;
        auto* q = list[size_t(i)].as<ItemParticle>();
        if (takes(q)) return q;
    }
    return nullptr;
}

// Returns false once the item has faded out or dropped to z 0 or below, and true while it stays in
// the list.
bool AreaItems::handleItem(double dt, const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    rt::checkNotNull(area.get());
    bool changed = p.advanceFrames(dt);
    // The position before this update, under which the billboard calls below file the item.
    const double ox = p.x, oy = p.y, oz = p.z;
    p.isMoving = false;
    physics::RigidBody* body = p.body.get();
    if (!p.collides()) {
        p.x += dt * p.velX, p.y += dt * p.velY, p.z += dt * p.velZ;
        changed = true;
    } else if (!body->isSleeping()) {
        if (physics::RigidBody* ignored = body->getIgnoreCollide()) {
            auto* o = ignored->userData.as<BaseObject>();
            // The thrower is ignored until its box no longer meets a cube of half edge 0.3 around
            // the item.
            if (o && o->body && !boxesOverlap(*o->getAABB(), p.x, p.y, p.z, 0.3)) body->setIgnoreCollide(nullptr);
        }
        physics::Vec3 at;
        ItemParticle::bodyPosition(*body, at);
        // Goes half of the way to the body at each update, which smooths its jumps: from 10
        // towards a body at 11 it reads 10.5, then 10.75.
        p.x = p.x * 0.5 + at.x * 0.5, p.y = p.y * 0.5 + at.y * 0.5, p.z = p.z * 0.5 + at.z * 0.5;
        changed = true;
        if (!p.path)
            if (ItemParticle* q = findMerge(p)) mergeParticle(area, particle, q->x, q->y, q->z);
    } else {
        p.path = nullptr;
        if (physics::RigidBody* ignored = body->getIgnoreCollide()) {
            // Copied before the link is cleared, since the ignored body might not outlive that.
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
                // The item fell asleep while still ignoring its thrower, so it may lie inside it.
                // The offsets are tried in order with a cube of edge 0.5 around the body, and the
                // first that relocateItem() accepts ends this update.
                for (const rt::Dynamic& d : Area::getVacateDeltas(obstacle.get(), mine.get())->items) {
                    auto* v = d.as<quonda::renderer::Point>();
                    if (v && area->relocateItem(mine.get(), particle, v->x, v->y, v->z)) return true;
                }
            }
        }
    }
    // A fading item is left out, so belts do not disturb its glide to a collector or another
    // stack.
    if (p.decay == 0 && body && BodyContacts::restsOn(*body, BaseObject::gravityOf(area.get()))) beltStep(dt, p);
    if (p.decay > 0) {
        p.color->a -= dt * p.decay;
        changed = true;
    }
    if (p.scale_decay != 0) {
        p.scale -= dt * p.scale_decay;
        changed = true;
    }
    if (p.color->a <= 0 || p.z <= 0) {
        p.onCollect(area);
        p.isMoving = true;
        billboards("remove", p, ox, oy, oz);
        return false;
    }
    if (changed && body) {
        physics::Vec3 at;
        ItemParticle::bodyPosition(*body, at);
        const double dx = at.x - p.__last->x, dy = at.y - p.__last->y, dz = at.z - p.__last->z;
        // Both sides are squared, so the item counts as moving above roughly 0.0003 units of
        // distance per unit of dt, whatever the step length.
        p.isMoving = dx * dx + dy * dy + dz * dz > dt * 1e-7 * dt;
        p.__last->set(at.x, at.y, at.z);
        billboards("move", p, ox, oy, oz);
    }
    return true;
}

void AreaItems::beltStep(double dt, ItemParticle& p) {
    Area& a = *area;
    int32_t tx = detail::cellFloor(p.x), ty = detail::cellFloor(p.y), tz = detail::cellFloor(p.z);
    if (walk::solid(walk::materialAt(a, tx, ty, tz))) {
        tz = rt::wrapAdd(tz, 1);
    } else if (!(a.getGround(tx, ty, tz) & kBeltBit)) {
        // Off a belt, the item counts as lying on the neighbouring tile towards its larger
        // offset from the centre, unless it is far off on both axes or that corner is solid.
        const double fx = p.x - tx - 0.5, fy = p.y - ty - 0.5;
        // For p.x = 4.9 and p.y = 7.6 on tile (4, 7), fx is 0.4 and fy 0.1: corner (5, 8) is
        // tested and, if it is open, the item counts as lying on (5, 7).
        const int32_t sx = int32_t(signOf(fx)), sy = int32_t(signOf(fy));
        if ((std::abs(fx) < 0.25 || std::abs(fy) < 0.25) &&
            !walk::solid(walk::materialAt(a, rt::wrapAdd(tx, sx), rt::wrapAdd(ty, sy), tz))) {
            if (std::abs(fx) <= std::abs(fy))
                ty = rt::wrapAdd(ty, sy);
            else
                tx = rt::wrapAdd(tx, sx);
        }
    }
    int32_t w = a.getGround(tx, ty, tz);
    const bool same = p.splitter_x == tx && p.splitter_y == ty && p.splitter_z == tz;
    if (!same && !p.searchedPath && !p.path && (w & kSplitter)) routeAtSplitter(p, tx, ty, tz, w);
    if (p.path && (w & kSplitter)) {
        Node3D* n = p.path->getParent(tx, ty, tz).get();
        if (n && n->parent) {
            // The path's next tile replaces the splitter's direction: a step from (5, 7) to (5, 8)
            // gives 1, so bit 0x08. The ground is written only on arrival, not at each update
            // spent on the tile.
            w = (w & ~kDirBits) | (stepDir(*n, *n->parent) << 3);
            if (!same) a.setGround(tx, ty, tz, w);
        }
    }
    // Every bit of BELT has to be set; otherwise nothing pushes the item.
    if ((w & BELT) == BELT) {
        const double angle = beltDir(w) * M_PI / 2, c = std::cos(angle), s = std::sin(angle);
        const double travel = dt * BELT_SPEED, limit = travel / 2;
        double vx = c * travel, vy = s * travel, vz = 0;
        // Across the belt the item is drawn to the middle line at no more than half the belt
        // speed. With travel 0.1, an item 0.3 off the middle moves 0.05 sideways. The 0.001 bounds
        // are there because cos(pi/2) is not exactly zero in floating point.
        if (std::abs(c) >= 0.001 && std::abs(s) < 0.001) vy = std::clamp((ty + 0.5) - p.y, -limit, limit);
        if (std::abs(c) < 0.001) vx = std::clamp((tx + 0.5) - p.x, -limit, limit);
        // Looks just past the item's front edge, 0.251 ahead of its centre, and 0.25 below it.
        const int32_t r = walk::materialAt(a, detail::cellFloor(p.x + vx + 0.251 * c),
                                           detail::cellFloor(p.y + vy + 0.251 * s), detail::cellFloor(p.z - 0.25))
                              .ramp;
        bool move = true;
        if ((r & Material::RAMP_BOTTOM) && !(r & Material::RAMP_TOP)) {
            vz = (r & Material::RAMP_LEFT)    ? -vx
                 : (r & Material::RAMP_RIGHT) ? vx
                 : (r & Material::RAMP_BACK)  ? -vy
                 : (r & Material::RAMP_FRONT) ? vy
                                              : 0;
            // Uphill the item rises as far as it moves forward; downhill the result is negative
            // and becomes 0, so the belt never pushes it down.
            vz = std::max(vz, 0.0);
            if (vz > 0 && p.z - std::floor(p.z) > 0.6 && walk::solid(walk::materialAt(a, tx, ty, rt::wrapAdd(tz, 1))))
                move = false;
        }
        const quonda::renderer::Point v(vx, vy, vz);
        const double vl = std::sqrt(vx * vx + vy * vy + vz * vz);
        if (move && !BodyContacts::anyNormal(
                        *p.body, [&](double nx, double ny, double nz) { return stuckAgainst(nx, ny, nz, v, vl); })) {
            physics::Vec3 at;
            ItemParticle::bodyPosition(*p.body, at);
            // Starts from the body's own position, as p.x, p.y and p.z lag behind it. The body is
            // then woken, since handleItem() drops the path of a sleeping item and does not follow
            // its body.
            p.body->setPosition(at.x + vx, at.y + vy, at.z + vz);
            p.body->wakeUp();
        }
    }
    const bool onSplitter = (w & kSplitter) != 0;
    // Must run before the new coordinates are stored, because leaveSplitter() turns the tile that
    // is still recorded.
    if (p.splitter_x != -1 && (!onSplitter || !same)) leaveSplitter(rt::Ref<ItemParticle>(&p));
    if (onSplitter) p.splitter_x = tx, p.splitter_y = ty, p.splitter_z = tz;
}

void AreaItems::routeAtSplitter(ItemParticle& p, int32_t tx, int32_t ty, int32_t tz, int32_t w) {
    // Set before the search, so an item searches once even when nothing is found.
    p.searchedPath = true;
    rt::checkNotNull(__results.get())->items.clear();
    const rt::Dynamic accept =
        rt::makeFunction([](rt::Args a) { return rt::Dynamic(acceptObject(rt::argOr(a, 0))); }, 1);
    area->followOutgoingBelts(tx, ty, tz, __results, rt::Dynamic(), accept);
    const int32_t dir = beltDir(w);
    BeltResult* best = nullptr;
    double bestPriority = 0;
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(__results->items)) {
        auto* r = v.as<BeltResult>();
        auto* o = r ? dynamic_cast<Object*>(r->object.get()) : nullptr;
        if (!o || !o->vars) continue;
        const rt::Dynamic pr = rt::call(o->vars->get("getCollectPriority"), {rt::Dynamic(p.item)});
        if (pr.isNull()) continue;
        const double priority = rt::toNumber(pr);
        // The bar starts at 0 and a tie needs an earlier winner, so a priority of 0 or less is not
        // chosen. With 0, 2 and 2, the second leads and the third replaces it only if isBetter()
        // says so.
        if (priority > bestPriority || (priority == bestPriority && best && isBetter(r, best, dir)))
            best = r, bestPriority = priority;
    }
    // The found chain leads from the object back to the splitter, while beltStep() needs each
    // node's parent to be the next tile. With no winner the path stays null.
    if (best && best->node) p.path = reversed(best->node.get());
    __results->items.clear();
}

// Counts quarter turns from dir to the exit's first step, from 1 to 4: dir 3 and exit 0 give 1,
// and an exit straight along dir gives 4. A result without a step gets 100 and so ranks last.
int32_t AreaItems::getDir(BeltResult* r, int32_t dir) {
    Node3D* n = rt::checkNotNull(rt::checkNotNull(r)->node.get());
    if (!n->parent) return 100;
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
    const double vl = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    return BodyContacts::anyNormal(*body,
                                   [&](double nx, double ny, double nz) { return stuckAgainst(nx, ny, nz, *v, vl); });
}

void AreaItems::turnSplitter(int32_t x, int32_t y, int32_t z) {
    const int32_t w = area->getGround(x, y, z);
    // Reverses the direction and keeps the other bits: 1 (+y) becomes 3 (-y).
    area->setGround(x, y, z, (w & ~kDirBits) | (((beltDir(w) + 2) & 3) << 3));
}

void AreaItems::leaveSplitter(const rt::Ref<ItemParticle>& particle) {
    ItemParticle& p = *rt::checkNotNull(particle.get());
    if (p.splitter_x == -1) return;
    // Items without a path thus leave by opposite sides in turn, while a routed item leaves the
    // splitter as its path set it.
    if (!p.path && area) turnSplitter(p.splitter_x, p.splitter_y, p.splitter_z);
    // An x of -1 alone marks that no splitter is recorded, so a second call does nothing.
    p.splitter_x = -1;
}

void AreaItems::reflect(rt::ClassBuilder<AreaItems>& c) {
    using D = rt::Dynamic;
    c.name("world.AreaItems")
        .ctor<rt::Ref<Area>>({D()})
        .field("area", &AreaItems::area)
        .field("items", &AreaItems::items)
        .field("__results", &AreaItems::__results)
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
        .staticFieldReadOnly("BELT", &kBeltPowered)
        .staticFieldReadOnly("BELT_SPEED", &kBeltSpeed)
        .staticMethod("acceptObject", &AreaItems::acceptObject)
        .staticMethod("isStuck", &AreaItems::isStuck)
        .staticMethod("mergeParticle", &AreaItems::mergeParticle)
        .staticMethod("collect", &AreaItems::collect)
        .staticFieldReadOnly("SCALE", &kScale);
}

}  // namespace world
