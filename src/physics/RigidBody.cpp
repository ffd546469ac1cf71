/*
 * Wraps one Bullet rigid body and keeps Bullet's shapes, mass, filter and motion in step with the
 * kit's. A shape change goes through the compound, the shape list, the mass, the filter and the
 * broad phase in turn; during a world step it is handed to the world to run later. Setters drop
 * non-finite input and keep the old value. A kinematic body's velocities live in an array here
 * that preStep integrates, while a dynamic body's motion is Bullet's and preStep only damps it. A
 * body may have no world, so work on the world is guarded by world_.
 */
#include "physics/RigidBody.h"

#include <LinearMath/btTransformUtil.h>

#include <cmath>

#include "physics/BulletConvert.h"
#include "physics/World.h"
#include "runtime/ClassBuilder.h"

namespace physics {

namespace {

// Called from the first member initializer, so a null configuration throws before anything else of
// it is read.
const RigidBodyConfig& bodyConfigOf(const rt::Ref<RigidBodyConfig>& c) {
    if (!c) rt::throwError("A rigid body needs a configuration");
    return *c;
}

// Every body without shapes holds this one (it never changes).
btCompoundShape* emptyCompound() {
    // Allocated once and never freed, so it outlives the bodies that point to it, even those
    // destroyed at program exit.
    static btCompoundShape* const empty = new btCompoundShape(true);
    return empty;
}

// The shape's place in the body's frame, which becomes its child transform in the compound.
btTransform placeOnBody(const Shape& shape) {
    return btTransform(toBt(*shape.getLocalRotation()), toBt(*shape.getLocalPosition()));
}

// The body starts with mass 0 and no motion state: updateMass gives the real mass later, and the
// place is read and written directly in Bullet's world transform.
std::unique_ptr<btRigidBody> makeBulletBody(btCompoundShape* compound) {
    // Bullet's own damping stays off: the kit damps in its pre-step.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound);
    info.m_linearDamping = info.m_angularDamping = 0;
    return std::make_unique<btRigidBody>(info);
}

// Makes a new vector each time, so a caller who changes the result does not move the body.
rt::Ref<Vec3> vecOf(const btVector3& v) {
    return rt::make<Vec3>(v.x(), v.y(), v.z());
}

}  // namespace

// No world is attached yet, so the setters called here touch only Bullet's body and the fields. A
// non-finite value in the configuration is dropped by its setter, leaving the default, such as the
// origin for the position.
RigidBody::RigidBody(const rt::Ref<RigidBodyConfig>& config)
    : type_(bodyConfigOf(config).type), linearDamping_(0), angularDamping_(0), body_(makeBulletBody(emptyCompound())) {
    const RigidBodyConfig& c = *config;
    // An unknown type number becomes dynamic, so later code can rely on one of three types.
    if (type_ != RigidBodyConfig::STATIC && type_ != RigidBodyConfig::KINEMATIC) type_ = RigidBodyConfig::DYNAMIC;
    body_->setUserPointer(this);
    if (type_ == RigidBodyConfig::STATIC)
        body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    if (type_ == RigidBodyConfig::KINEMATIC)
        body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet ignores later changes of activation state once this one is set, so the activate calls
    // elsewhere do not make such a body able to sleep again.
    if (type_ == RigidBodyConfig::KINEMATIC || !c.autoSleepEnabled) body_->setActivationState(DISABLE_DEACTIVATION);
    if (c.position) setPosition(c.position->x, c.position->y, c.position->z);
    if (c.rotation) setRotation(c.rotation);
    if (c.linearVelocity) setLinearVelocity(c.linearVelocity->x, c.linearVelocity->y, c.linearVelocity->z);
    if (c.angularVelocity) setAngularVelocity(c.angularVelocity->x, c.angularVelocity->y, c.angularVelocity->z);
    setLinearDamping(c.linearDamping);
    setAngularDamping(c.angularDamping);
    // With no shapes yet, a dynamic body gets the fallback mass of 1.
    updateMass();
}

// Shapes can outlive the body through other references; detaching them clears their pointer to it
// and lets another body take them.
RigidBody::~RigidBody() {
    for (auto& s : shapes_) s->attach(nullptr);
    // Contacts still listing the body (a world torn down with it) must not reach back.
    for (Contact* c = contactsHead_; c;) {
        // The next contact is read first, while this one still lists the body.
        Contact* next = c->nextOf(this);
        c->linked[c->sideOf(this)] = nullptr;
        c = next;
    }
}

void RigidBody::addShape(const rt::Ref<Shape>& shape) {
    if (!shape) rt::throwError("addShape needs a shape");
    // A shape has at most one body; moving it takes a removeShape on the old one first.
    if (shape->getBody()) rt::throwError("The shape already belongs to a body");
    // Bullet may be walking this body's compound.
    if (world_ && world_->stepping())
        return world_->defer([keep = rt::Ref<RigidBody>(this), shape] { keep->addShape(shape); });
    // A first shape at the body's place needs no compound of the body's own. Bullet's body
    // changes compound only here and in ownCompound, each time with a new revision of the
    // compound it held, as one compound changing would show.
    const btTransform local = placeOnBody(*shape);
    // For example, a first sphere at the body's origin uses the shared compound; a box added next
    // at (0, 1, 0) makes ownCompound copy the sphere and then append the box. Either way the
    // compound's child count matches shapes_ after the push below.
    if (!compound_ && shapes_.empty() && shape->aloneCompound() && isIdentity(local))
        body_->setCollisionShape(shape->aloneCompound());
    else
        ownCompound().addChildShape(local, shape->collisionShape());
    shapes_.push_back(shape);
    shape->attach(this);
    updateMass();
    refreshFilter();
    // The broad phase needs the box of the enlarged compound, so this comes after the shape is in
    // place.
    if (world_) {
        world_->refreshBroadphase(this);
        world_->trackShape(shape.get(), true);
    }
}

void RigidBody::removeShape(Shape* shape) {
    // Null or a shape of another body is ignored without an error, which also makes a repeated
    // removal harmless.
    if (!shape || shape->getBody() != this) return;
    if (world_ && world_->stepping())
        return world_->defer(
            [keep = rt::Ref<RigidBody>(this), shape = rt::Ref<Shape>(shape)] { keep->removeShape(shape.get()); });
    // The list may hold the last reference, and the shape is still used after it leaves the list.
    rt::Ref<Shape> keep(shape);
    if (world_) {
        world_->trackShape(shape, false);
        // The contacts' end hooks may change the body's shapes, this one's place included,
        // or move the body to another world.
        world_->endContactsOf(shape);
        // A hook may already have removed the shape, and then nothing is left to do. Otherwise
        // world_ is read afresh, since a hook can have changed or cleared it, and the shape is
        // untracked in the world the body is in now.
        if (shape->getBody() != this) return;
        if (world_) world_->trackShape(shape, false);
    }
    // The list's order is the compound's (shapes of one geometry share one form).
    for (size_t i = 0; i < shapes_.size(); ++i) {
        // The index is looked up only now because the hooks may have reordered the list. Removing
        // A from A, B, C leaves C, B in both the compound and the list.
        if (shapes_[i].get() != shape) continue;
        // Bullet moves the last child into the freed slot; the list follows it.
        ownCompound().removeChildShapeByIndex(int(i));
        shapes_.removeAt(i);
        shape->attach(nullptr);
        updateMass();
        refreshFilter();
        if (world_) world_->refreshBroadphase(this);
        return;
    }
}

rt::Ref<Vec3> RigidBody::getPosition() const {
    return vecOf(body_->getWorldTransform().getOrigin());
}

void RigidBody::setPosition(double x, double y, double z) {
    if (refuseNonFinite(std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "body position")) return;
    body_->getWorldTransform().setOrigin(btVector3(x, y, z));
    afterTeleport();
}

// The offset is in world axes and is not turned by the body's rotation.
void RigidBody::translate(double x, double y, double z) {
    if (refuseNonFinite(std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "body offset")) return;
    btTransform& t = body_->getWorldTransform();
    t.setOrigin(t.getOrigin() + btVector3(x, y, z));
    afterTeleport();
}

// Outside a world only the scale and the flag are kept, and the world supplies the gravity through
// applyGravity when the body joins.
void RigidBody::setGravityScale(double scale) {
    if (refuseNonFinite(std::isfinite(scale), "gravity scale")) return;
    gravityScale_ = scale;
    // A scaled body keeps a gravity of its own, which the world must not overwrite.
    if (scale == 1)
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (world_) {
        const btVector3 g = world_->gravityVector();
        // Under gravity (0, -10, 0) a scale of 0.5 gives (0, -5, 0). A scale of 1 is written too,
        // to replace the scaled value left from before.
        body_->setGravity(g * btScalar(scale));
        if (type_ != RigidBodyConfig::STATIC) body_->activate(true);
    }
}

// At scale 1 the body does not carry the disabling flag, so Bullet's world sets its gravity
// itself.
void RigidBody::applyGravity(const btVector3& worldGravity) {
    if (gravityScale_ != 1) body_->setGravity(worldGravity * btScalar(gravityScale_));
}

rt::Ref<Mat3> RigidBody::getRotation() const {
    auto m = rt::make<Mat3>();
    fromBt(body_->getWorldTransform().getBasis(), *m);
    return m;
}

// A null matrix is ignored and the rotation stays as it was.
void RigidBody::setRotation(const rt::Ref<Mat3>& r) {
    if (!r || refuseNonFinite(r->isFinite(), "body rotation")) return;
    body_->getWorldTransform().setBasis(toBt(*r));
    afterTeleport();
}

// A teleport is no motion: the interpolation frame follows (a kinematic body would else
// get the jump as velocity). The broad phase learns the new box before the world next
// steps or answers a query, so a box query right after it finds the body, while a body
// moved many times in one update is refreshed once.
void RigidBody::afterTeleport() {
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    if (world_) {
        world_->refreshBroadphase(this);
        if (type_ != RigidBodyConfig::STATIC) body_->activate(true);
    }
}

rt::Ref<Vec3> RigidBody::getLinearVelocity() const {
    return velocity(false);
}

void RigidBody::setLinearVelocity(double x, double y, double z) {
    setVelocity(false, x, y, z);
}

rt::Ref<Vec3> RigidBody::getAngularVelocity() const {
    return velocity(true);
}

void RigidBody::setAngularVelocity(double x, double y, double z) {
    setVelocity(true, x, y, z);
}

// The array holds the linear velocity at 0 to 2 and the angular one at 3 to 5. A kinematic body
// answers from it, so it reports what was set and not what Bullet derived.
rt::Ref<Vec3> RigidBody::velocity(bool angular) const {
    const double* k = kinematic_ + (angular ? 3 : 0);
    if (type_ == RigidBodyConfig::KINEMATIC) return rt::make<Vec3>(k[0], k[1], k[2]);
    return vecOf(angular ? body_->getAngularVelocity() : body_->getLinearVelocity());
}

// Writes the kit's copy, Bullet's velocity and Bullet's interpolation velocity together so that
// they agree.
void RigidBody::setVelocity(bool angular, double x, double y, double z) {
    if (type_ == RigidBodyConfig::STATIC) return;
    if (refuseNonFinite(std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "velocity")) return;
    btVector3 v(x, y, z);
    double* k = kinematic_ + (angular ? 3 : 0);
    k[0] = x, k[1] = y, k[2] = z;
    if (angular) {
        body_->setAngularVelocity(v);
        body_->setInterpolationAngularVelocity(v);
    } else {
        body_->setLinearVelocity(v);
        body_->setInterpolationLinearVelocity(v);
    }
    // Setting a zero velocity does not wake a sleeping body.
    if (x != 0 || y != 0 || z != 0) body_->activate(true);
}

void RigidBody::addLinearVelocity(double x, double y, double z) {
    if (type_ == RigidBodyConfig::STATIC) return;
    const double* k = kinematic_;
    // The sum starts from the stored velocity, the one preStep moves the body by.
    if (type_ == RigidBodyConfig::KINEMATIC) return setVelocity(false, k[0] + x, k[1] + y, k[2] + z);
    const btVector3& v = body_->getLinearVelocity();
    setVelocity(false, v.x() + x, v.y() + y, v.z() + z);
    // Needed when the sum is zero: adding 2 to -2 makes setVelocity skip its own wake-up.
    body_->activate(true);
}

// Works as addLinearVelocity does, on the angular half of the array.
void RigidBody::addAngularVelocity(double x, double y, double z) {
    if (type_ == RigidBodyConfig::STATIC) return;
    const double* k = kinematic_ + 3;
    if (type_ == RigidBodyConfig::KINEMATIC) return setVelocity(true, k[0] + x, k[1] + y, k[2] + z);
    const btVector3& v = body_->getAngularVelocity();
    setVelocity(true, v.x() + x, v.y() + y, v.z() + z);
    body_->activate(true);
}

rt::Ref<Vec3> RigidBody::getRotationFactor() const {
    return vecOf(body_->getAngularFactor());
}

void RigidBody::setRotationFactor(double x, double y, double z) {
    if (refuseNonFinite(std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "rotation factor")) return;
    body_->setAngularFactor(btVector3(x, y, z));
}

void RigidBody::readPosition(Vec3& out) const {
    const btVector3& o = body_->getWorldTransform().getOrigin();
    out.set(o.x(), o.y(), o.z());
}

void RigidBody::readPosition(double& x, double& y, double& z) const {
    const btVector3& o = body_->getWorldTransform().getOrigin();
    x = o.x(), y = o.y(), z = o.z();
}

void RigidBody::readRotation(Mat3& out) const {
    fromBt(body_->getWorldTransform().getBasis(), out);
}

// The velocity changes at once by impulse / mass: an impulse of 10 on a mass of 2 adds 5. Static
// and kinematic bodies ignore it.
void RigidBody::applyLinearImpulse(double x, double y, double z) {
    if (type_ != RigidBodyConfig::DYNAMIC) return;
    if (refuseNonFinite(std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "impulse")) return;
    body_->applyCentralImpulse(btVector3(x, y, z));
    body_->activate(true);
}

void RigidBody::applyForce(double fx, double fy, double fz, double px, double py, double pz) {
    if (type_ != RigidBodyConfig::DYNAMIC) return;
    if (refuseNonFinite(std::isfinite(fx) && std::isfinite(fy) && std::isfinite(fz) && std::isfinite(px) &&
                            std::isfinite(py) && std::isfinite(pz),
                        "force"))
        return;
    // Bullet wants the point relative to the body's origin. With the body at (1, 0, 0), a force
    // (3, 0, 0) at (1, 2, 0) has the arm (0, 2, 0) and gives the torque (0, 0, -6).
    body_->applyForce(btVector3(fx, fy, fz), btVector3(px, py, pz) - body_->getWorldTransform().getOrigin());
    body_->activate(true);
}

// Static and kinematic bodies have an inverse mass of 0 and report 0, which also avoids the
// division.
double RigidBody::getMass() const {
    double inv = body_->getInvMass();
    return inv > 0 ? 1 / inv : 0;
}

// Negative damping becomes 0, so the divisor in preStep does not fall below 1 for a step of zero
// or more.
void RigidBody::setLinearDamping(double d) {
    if (!refuseNonFinite(std::isfinite(d), "damping")) linearDamping_ = d < 0 ? 0 : d;
}

void RigidBody::setAngularDamping(double d) {
    if (!refuseNonFinite(std::isfinite(d), "damping")) angularDamping_ = d < 0 ? 0 : d;
}

// A body that Bullet has only marked as wanting to sleep still counts as awake.
bool RigidBody::isSleeping() const {
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (type_ == RigidBodyConfig::STATIC) {
        if (world_) world_->wakeTouching(this);
        return;
    }
    body_->activate(true);
}

// The array is new on each call, so changing it does not affect the world's contacts.
rt::Ref<rt::ArrayObj> RigidBody::getContactLinks() const {
    std::vector<rt::Dynamic> items;
    if (world_)
        for (auto& link : world_->contactLinksOf(this)) items.emplace_back(link);
    return rt::makeArray(std::move(items));
}

// One body can be ignored at a time, so the old pair is enabled again before the new one is set.
// Bullet keeps a bare pointer to the other body; ignore_ holds the reference that keeps it alive.
// Null just ends the ignoring.
void RigidBody::setIgnoreCollide(const rt::Ref<RigidBody>& other) {
    if (ignore_) body_->setIgnoreCollisionCheck(ignore_->bulletBody(), false);
    ignore_ = other;
    if (ignore_) body_->setIgnoreCollisionCheck(ignore_->bulletBody(), true);
}

// Bullet filters whole bodies in its broad phase: a body offers the union of its shapes'
// groups and masks there, and the contact pass then filters shape by shape.
void RigidBody::refreshFilter() {
    // Shapes with groups 1 and 2 and masks 4 and 8 give the body group 3 and mask 12. A body
    // without shapes offers 0 for both.
    int32_t group = 0, mask = 0;
    for (auto& s : shapes_) {
        group |= s->getCollisionGroup();
        mask |= s->getCollisionMask();
    }
    if (world_) world_->setBodyFilter(this, group, mask);
}

// Sums density times volume: densities 2 and 1 with volumes 3 and 4 give a mass of 10. It has to
// run after each change to the shape list, since Bullet stores the result.
void RigidBody::updateMass() {
    if (type_ != RigidBodyConfig::DYNAMIC) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        return;
    }
    double mass = 0;
    for (auto& s : shapes_) mass += s->getDensity() * s->getGeometry()->volume();
    // The negated test also catches NaN. A dynamic body needs a positive mass, because Bullet
    // treats 0 as immovable.
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1;
    btVector3 inertia(mass, mass, mass);
    // An empty compound has no extent to work from, so the plain inertia above stays.
    if (compound()->getNumChildShapes() > 0) compound()->calculateLocalInertia(mass, inertia);
    body_->setMassProps(mass, inertia);
    body_->updateInertiaTensor();
}

// The cast holds because the body is only given compounds: the empty one, a shape's shared one or
// its own.
btCompoundShape* RigidBody::compound() const {
    return static_cast<btCompoundShape*>(body_->getCollisionShape());
}

// A shared compound must not be edited, as other bodies may hold it. Once made, the own compound
// stays for good, even when the last shape is removed.
btCompoundShape& RigidBody::ownCompound() {
    if (compound_) return *compound_;
    compound_ = std::make_unique<btCompoundShape>(true);
    btCompoundShape* shared = compound();
    // Children are copied in order, so their indexes still match shapes_.
    for (int i = 0; i < shared->getNumChildShapes(); ++i)
        compound_->addChildShape(shared->getChildTransform(i), shared->getChildShape(i));
    body_->setCollisionShape(compound_.get());
    return *compound_;
}

void RigidBody::preStep(double h) {
    if (type_ == RigidBodyConfig::DYNAMIC) {
        // A sleeping body is left untouched.
        if (!body_->isActive()) return;
        // With h = 0.5 and damping 2, a velocity of 10 becomes 10 / (1 + 1) = 5. Dividing keeps
        // the direction however large the damping is.
        body_->setLinearVelocity(body_->getLinearVelocity() / (1 + h * linearDamping_));
        body_->setAngularVelocity(body_->getAngularVelocity() / (1 + h * angularDamping_));
    } else if (type_ == RigidBodyConfig::KINEMATIC) {
        btVector3 v(kinematic_[0], kinematic_[1], kinematic_[2]), w(kinematic_[3], kinematic_[4], kinematic_[5]);
        btTransform next;
        // Moves the body by its stored velocities: 3 along x for a step of 1/60 shifts it by 0.05.
        btTransformUtil::integrateTransform(body_->getWorldTransform(), v, w, h, next);
        body_->setWorldTransform(next);
        // Bodies pushed by it this step see its velocity.
        body_->setLinearVelocity(v);
        body_->setAngularVelocity(w);
    }
}

void RigidBody::traverse(rt::Tracer& t) {
    // userData is a reflected field, which the collector walks itself (as Shape's).
    // Counted but not cleared: Bullet's compound holds the shapes' forms while the body lives.
    for (const auto& s : shapes_) t(s);
    t(ignore_);
    RefObj::traverse(t);
}

void RigidBody::clearReferences() {
    userData = rt::Dynamic();
    // The pair is cleared while ignore_ still keeps the other body alive, since Bullet needs its
    // pointer.
    if (ignore_) body_->setIgnoreCollisionCheck(ignore_->bulletBody(), false);
    ignore_ = nullptr;
    RefObj::clearReferences();
}

// The _ignoreCollide property goes through the same getter and setter as the methods, so assigning
// it also updates Bullet. applyForce and the read methods that fill the caller's values are not
// exposed by name.
void RigidBody::reflect(rt::ClassBuilder<RigidBody>& c) {
    c.name("physics.RigidBody")
        .ctor<rt::Ref<RigidBodyConfig>>()
        .field("userData", &RigidBody::userData)
        .method("getType", &RigidBody::getType)
        .method("addShape", &RigidBody::addShape)
        .method("removeShape", &RigidBody::removeShape)
        .method("getNumShapes", &RigidBody::getNumShapes)
        .method("getShape", &RigidBody::getShape)
        .method("getPosition", &RigidBody::getPosition)
        .method("setPosition", &RigidBody::setPosition)
        .method("translate", &RigidBody::translate)
        .method("getGravityScale", &RigidBody::getGravityScale)
        .method("setGravityScale", &RigidBody::setGravityScale)
        .method("getRotation", &RigidBody::getRotation)
        .method("setRotation", &RigidBody::setRotation)
        .method("getLinearVelocity", &RigidBody::getLinearVelocity)
        .method("setLinearVelocity", &RigidBody::setLinearVelocity)
        .method("getAngularVelocity", &RigidBody::getAngularVelocity)
        .method("setAngularVelocity", &RigidBody::setAngularVelocity)
        .method("applyLinearImpulse", &RigidBody::applyLinearImpulse)
        .method("addLinearVelocity", &RigidBody::addLinearVelocity)
        .method("addAngularVelocity", &RigidBody::addAngularVelocity)
        .method("getRotationFactor", &RigidBody::getRotationFactor)
        .method("setRotationFactor", &RigidBody::setRotationFactor)
        .method("getMass", &RigidBody::getMass)
        .method("getLinearDamping", &RigidBody::getLinearDamping)
        .method("setLinearDamping", &RigidBody::setLinearDamping)
        .method("getAngularDamping", &RigidBody::getAngularDamping)
        .method("setAngularDamping", &RigidBody::setAngularDamping)
        .method("isSleeping", &RigidBody::isSleeping)
        .method("wakeUp", &RigidBody::wakeUp)
        .method("setIgnoreCollide", &RigidBody::setIgnoreCollide)
        .method("getIgnoreCollide", &RigidBody::getIgnoreCollide)
        .method("getContactLinks", &RigidBody::getContactLinks)
        .property("_ignoreCollide", &RigidBody::getIgnoreCollide, &RigidBody::setIgnoreCollide);
}

}  // namespace physics
