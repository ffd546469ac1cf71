/*
 * Joins a stack to a billboard and a small physics sphere, and writes and reads the pair as a
 * record. The constructor copies the icon's look to the sprite and builds the body from two shared
 * configs. The drawn x, y, z and the body's position are separate values: setPosition and read set
 * both, getWorldPosition reports the first and getPosition the second. Collecting clears the
 * shape's mask, which collides() tests, so later calls of onCollect and moveArea do nothing.
 */
#include "world/items/ItemParticle.h"

#include <unordered_set>

#include "physics/Shape.h"
#include "physics/SphereGeometry.h"
#include "physics/World.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "render/BreakBrick.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/objects/BaseObject.h"
#include "world/info/Icon.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace world {

// Both holders live on the heap and are not destroyed at program exit. They start null; the
// constructor makes each config when it finds none.
rt::Ref<physics::RigidBodyConfig>& ItemParticle::bodyc = *new rt::Ref<physics::RigidBodyConfig>();
rt::Ref<physics::ShapeConfig>& ItemParticle::shapec = *new rt::Ref<physics::ShapeConfig>();

namespace {

// Ends a route in a record. It stands where the next node's x would be, so 32767 cannot serve as
// an x there.
constexpr int32_t kPathEnd = 0x7FFF;
// Records of this version and later carry the item's belt route.
constexpr int32_t kPathVersion = 10;

// The pixel width of one cell of the icon's sheet.
double tileWidthOf(const quonda::tile::TileBitmap* sheet) {
    // A width of 0 must not get through, because showIcon divides by the result.
    if (sheet && sheet->tileWidth > 0) return sheet->tileWidth;
    return quonda::tile::Tile::DEFAULT_SIZE;
}

rt::Ref<Icon> iconOf(const Item& item) {
    return rt::checkNotNull(item.info_.get())->getIcon();
}

// Restores the sign that write masks off: -1 is stored as 0xFFFF and comes back as -1.
int32_t readInt16(quonda::common::BytesInput* in) {
    return int32_t(int16_t(uint16_t(in->readUInt16())));
}

}  // namespace

ItemParticle::ItemParticle() : last_(rt::make<physics::Vec3>()) {}

ItemParticle::ItemParticle(const rt::Ref<Item>& stack) : ItemParticle() {
    // A null stack fails here, and one without a definition fails in iconOf, before any body is
    // made.
    rt::Ref<Icon> icon = iconOf(*rt::checkNotNull(stack.get()));
    showIcon(*this, *rt::checkNotNull(icon.get()));
    type = icon->type;
    item = stack;
    if (!bodyc) makeBodyC();
    body = rt::make<physics::RigidBody>(bodyc);
    if (!shapec) makeShapeC();
    auto shape = rt::make<physics::Shape>(shapec);
    // The links run both ways: the particle holds the body with its shape, and the shape refers
    // back to the particle.
    shape->userData = rt::Dynamic(rt::Ref<ItemParticle>(this));
    body->addShape(shape);
    // Zero on all three axes keeps contacts from turning the sphere, so it slides instead of
    // rolling.
    body->setRotationFactor(0, 0, 0);
}

void ItemParticle::bodyPosition(const physics::RigidBody& b, physics::Vec3& out) {
    b.readPosition(out);
}

void ItemParticle::showIcon(quonda::particles::AnimatedParticle& p, const Icon& icon) {
    p.show(rt::Dynamic(icon.sheet), icon.x, icon.y, rt::Dynamic(icon.animation), icon.fps);
    if (icon.color) p.color->set(icon.color->r, icon.color->g, icon.color->b, icon.color->a);
    // The sprite must not fade while the item lies in the world; onCollect sets the decay that
    // ends it.
    p.decay = 0;
    // Dividing by the cell width makes the size independent of the sheet's resolution: 0.6 on
    // 32-pixel cells gives 0.01875 per pixel, again 0.6 across.
    p.scale = icon.scale / tileWidthOf(icon.sheet.get());
}

void ItemParticle::makeBodyC() {
    bodyc = rt::make<physics::RigidBodyConfig>();
    bodyc->linearDamping = 10.0;
}

void ItemParticle::makeShapeC() {
    shapec = rt::make<physics::ShapeConfig>();
    shapec->collisionGroup = GROUP;
    // -5 has all bits set except the one with value 4, which is GROUP.
    shapec->collisionMask = MASK;
    shapec->density = 0.1;
    shapec->friction = 10.0;
    // The radius matches the half width of the box in getAABB; change them together.
    shapec->geometry = rt::make<physics::SphereGeometry>(0.25);
}

// Compares drawn positions, not bodies, and leaves the root out: a distance of 3 gives 9, so
// limits must be squared too.
double ItemParticle::distanceSq(const AnimatedParticle* p) const {
    rt::checkNotNull(p);
    const double dx = x - p->x, dy = y - p->y, dz = z - p->z;
    return dx * dx + dy * dy + dz * dz;
}

bool ItemParticle::inArea(const rt::Dynamic&) const {
    return false;
}

void ItemParticle::onCollect(const rt::Ref<Area>& area) {
    // The mask is cleared below, so collecting the same item a second time ends here.
    if (!collides()) return;
    // Checked before the first change, so a missing colour does not leave the item half collected.
    rt::checkNotNull(color.get());
    decay = 0.1;
    color->a = 0.95;
    // The body leaves its world (if any) with the mask cleared: its pairs are dropped once.
    if (physics::World* w = body->getWorld())
        w->removeRigidBodyWithMask(body.get(), body->getShape(0), 0);
    else
        body->getShape(0)->setCollisionMask(0);
    // -1 in splitter_x means that no splitter is held; only x is tested.
    if (splitter_x != -1 && area && area->items) area->items->leaveSplitter(rt::Ref<ItemParticle>(this));
}

void ItemParticle::moveArea(const rt::Ref<Area>& from, const rt::Ref<Area>& to) {
    if (!collides()) return;
    // Keeps the particle alive between the two lists, since leaving the first may drop the last
    // other reference to it.
    rt::Ref<ItemParticle> keep(this);
    rt::checkNotNull(rt::checkNotNull(from.get())->items.get())->remove(keep);
    rt::checkNotNull(rt::checkNotNull(to.get())->items.get())->add(keep);
}

quonda::common::Bounds3D_Float* ItemParticle::getAABB() {
    quonda::renderer::Point* p = getPosition();
    // The box is shared: the caller has to use or copy it before the next call overwrites it. A
    // body at x 2 gives 1.75 to 2.25.
    quonda::common::Bounds3D_Float& b = render::BreakBrick::sharedBounds();  // made again if a script cleared it
    b.min_x = p->x - 0.25, b.min_y = p->y - 0.25, b.min_z = p->z - 0.25;
    b.max_x = b.min_x + 0.5, b.max_y = b.min_y + 0.5, b.max_z = b.min_z + 0.5;
    return &b;
}

quonda::renderer::Point* ItemParticle::getPosition() {
    physics::Vec3 v;
    bodyPosition(*rt::checkNotNull(body.get()), v);
    // This point is shared as well, so a second call changes the result of the first.
    quonda::renderer::Point& p = rt::scratch(BaseObject::point_);
    p.set(v.x, v.y, v.z, 1);
    return &p;
}

quonda::renderer::Point* ItemParticle::getWorldPosition(quonda::renderer::Point* p) {
    rt::checkNotNull(p)->set(x, y, z, 1);
    return p;
}

void ItemParticle::placeBody(double px, double py, double pz) {
    rt::checkNotNull(body.get())->setPosition(px, py, pz);
    body->wakeUp();
}

void ItemParticle::setPosition(const rt::Ref<Area>& area, double px, double py, double pz) {
    // The old position is saved before it is overwritten, because the area needs it to move the
    // billboard.
    const double ox = x, oy = y, oz = z;
    rt::scratch(BaseObject::tmpVec).set(px, py, pz);
    x = px, y = py, z = pz;
    placeBody(px, py, pz);
    // Without an area the particle and its body still move; only the billboard step is left out.
    if (area) area->moveBillboard(*this, type, ox, oy, oz);
    // isStopped answers false from here until something clears the flag.
    isMoving = true;
}

void ItemParticle::write(quonda::common::BytesOutput* out) {
    rt::checkNotNull(out);
    rt::checkNotNull(item.get())->write(out);
    out->writeFloat(x);
    out->writeFloat(y);
    out->writeFloat(z);
    // A route that a script made circular is written up to where it closes.
    std::unordered_set<const quonda::common::Node3D*> seen;
    // Nodes are linked through parent, first step first. A node seen before fails to insert and
    // ends the loop: A to B and back to A is written as A, B.
    for (const quonda::common::Node3D* n = path.get(); n && seen.insert(n).second; n = n->parent.get()) {
        out->writeUInt16(n->x & 0xFFFF);
        out->writeUInt16(n->y & 0xFFFF);
        out->writeUInt16(n->z & 0xFFFF);
    }
    // Written for an empty route too, since the reader goes on until it meets this mark.
    out->writeUInt16(kPathEnd);
}

rt::Dynamic ItemParticle::read(quonda::common::BytesInput* in, int32_t version) {
    rt::checkNotNull(in);
    const size_t start = in->position();
    rt::Ref<Item> stack = Item::read(in);
    // The end mark alone is two bytes; any item record is longer.
    if (!stack && in->position() - start <= 2) return rt::Dynamic();
    // A record without a usable stack makes no particle, but its remaining fields are still read
    // so that the stream ends at the next record.
    auto p = stack ? rt::make<ItemParticle>(stack) : nullptr;
    // Separate declarators are evaluated from left to right, which keeps the reads in x, y, z
    // order; as arguments of one call they would have no fixed order.
    const double px = in->readFloat(), py = in->readFloat(), pz = in->readFloat();
    rt::Ref<quonda::common::Node3D> head, last;
    // Older records end after the position, so looking for a route there would eat into the next
    // record.
    if (version >= kPathVersion)
        for (int32_t nx = readInt16(in); nx != kPathEnd; nx = readInt16(in)) {
            const int32_t ny = readInt16(in), nz = readInt16(in);
            // Skipped only after all three numbers of the node have been read.
            if (!p) continue;
            auto n = rt::make<quonda::common::Node3D>(nx, ny, nz);
            // Appending at the tail keeps the written order, with head as the first step.
            if (last)
                last->parent = n;
            else
                head = n;
            last = n;
        }
    if (!p) return rt::Dynamic(rt::String(SKIPPED));
    // Sprite and body are set directly because no area holds the particle yet, so there is no
    // billboard to move.
    p->x = px, p->y = py, p->z = pz;
    p->placeBody(px, py, pz);
    p->path = head;
    return rt::Dynamic(p);
}

// last_, bodyc and shapec appear to scripts with two leading underscores; indexMark is not
// registered.
void ItemParticle::reflect(rt::ClassBuilder<ItemParticle>& c) {
    c.name("world.ItemParticle")
        .parent<quonda::particles::AnimatedParticle>()
        .ctor<rt::Ref<Item>>({rt::Dynamic()})
        .field("item", &ItemParticle::item)
        .field("type", &ItemParticle::type)
        .field("body", &ItemParticle::body)
        .field("isMoving", &ItemParticle::isMoving)
        .field("path", &ItemParticle::path)
        .field("splitter_x", &ItemParticle::splitter_x)
        .field("splitter_y", &ItemParticle::splitter_y)
        .field("splitter_z", &ItemParticle::splitter_z)
        .field("__last", &ItemParticle::last_)
        .field("searchedPath", &ItemParticle::searchedPath)
        .method("distanceSq", &ItemParticle::distanceSq)
        .method("shouldSave", &ItemParticle::shouldSave)
        .method("isStopped", &ItemParticle::isStopped)
        .method("inArea", &ItemParticle::inArea)
        .method("onCollect", &ItemParticle::onCollect)
        .method("moveArea", &ItemParticle::moveArea)
        .method("getAABB", &ItemParticle::getAABB)
        .method("getPosition", &ItemParticle::getPosition)
        .method("setPosition", &ItemParticle::setPosition)
        .method("write", &ItemParticle::write)
        .method("getWorldPosition", &ItemParticle::getWorldPosition)
        .staticField("__bodyc", &ItemParticle::bodyc)
        .staticField("__shapec", &ItemParticle::shapec)
        .staticMethod("__makeBodyC", &ItemParticle::makeBodyC)
        .staticMethod("__makeShapeC", &ItemParticle::makeShapeC)
        .staticMethod("read", &ItemParticle::read);
}

}  // namespace world
