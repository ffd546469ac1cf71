/*
 * Builds a shape from its configuration, holds its filter and material values, and answers box and
 * point queries. Construction copies the placement, so later changes to the configuration's
 * vectors do not move the shape, while the geometry and its collision form are shared. Queries
 * combine the local placement with the transform of the attached body, so their answers follow the
 * body as it moves.
 */
#include "physics/Shape.h"

#include <btBulletCollisionCommon.h>

#include "physics/Aabb.h"
#include "physics/BulletConvert.h"
#include "physics/RigidBody.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"

namespace physics {

namespace {

// The order matters: sizes are checked only on a geometry that exists, and a form is asked for
// only once they pass. A shape that finishes construction therefore has a form, which
// collisionShape() relies on when it reads form_ without a test.
std::shared_ptr<GeometryForm> collisionFormOf(const Geometry* g) {
    if (!g) rt::throwError("A shape needs a geometry");
    if (!g->isValid()) rt::throwError("A shape's geometry has sizes that are not finite and positive");
    auto form = g->sharedForm();
    if (!form) rt::throwError("A shape's geometry gives no collision form");
    return form;
}

}  // namespace

Shape::Shape(const ShapeConfig& c)
    : group_(c.collisionGroup),
      mask_(c.collisionMask),
      allowCollide_(c.allowCollide),
      friction_(c.friction),
      restitution_(c.restitution),
      geometry_(c.geometry),
      position_(rt::make<Vec3>()),
      rotation_(rt::make<Mat3>()),
      callback_(c.contactCallback),
      form_(collisionFormOf(c.geometry.get())),
      density_(c.density) {
    // refuseNonFinite answers true when it refuses, so a NaN position, like a null one, leaves the
    // new vector at 0, 0, 0.
    if (c.position && !refuseNonFinite(c.position->isFinite(), "shape position"))
        position_->set(c.position->x, c.position->y, c.position->z);
    if (c.rotation && !refuseNonFinite(c.rotation->isFinite(), "shape rotation")) rotation_->copyFrom(*c.rotation);
    // One bad value resets both: friction 0.5 with a NaN restitution ends as 0.2 and 0.2.
    if (refuseNonFinite(std::isfinite(friction_) && std::isfinite(restitution_), "shape material"))
        friction_ = restitution_ = 0.2;
    if (refuseNonFinite(std::isfinite(density_), "shape density")) density_ = 1.0;
}

namespace {
// Runs while the delegating constructor's argument is worked out, so a null reference throws
// before any of its fields is read.
const ShapeConfig& configOf(const rt::Ref<ShapeConfig>& c) {
    if (!c) rt::throwError("A shape needs a configuration");
    return *c;
}
}  // namespace

Shape::Shape(const rt::Ref<ShapeConfig>& c) : Shape(configOf(c)) {}

Shape::~Shape() = default;

void Shape::setCollisionGroup(int32_t group) {
    group_ = group;
    // A shape on no body just keeps the value; an attached one has its body refresh the filter at
    // once.
    if (body_) body_->refreshFilter();
}

void Shape::setCollisionMask(int32_t mask) {
    mask_ = mask;
    if (body_) body_->refreshFilter();
}

void Shape::setFriction(double f) {
    // A refused value leaves the former friction in place, unlike the constructor, which falls
    // back to 0.2.
    if (!refuseNonFinite(std::isfinite(f), "friction")) friction_ = f;
}

void Shape::setRestitution(double r) {
    if (!refuseNonFinite(std::isfinite(r), "restitution")) restitution_ = r;
}

bool Shape::groupsMeet(const Shape& a, const Shape& b) {
    // Both directions must match. Group 1 with mask 2 meets group 2 with mask 1, but if the second
    // mask is 2 as well, 1 & 2 gives 0 and the pair is refused.
    return (a.group_ & b.mask_) != 0 && (b.group_ & a.mask_) != 0;
}

void Shape::getAabb(Aabb* out) const {
    btTransform local(toBt(*rotation_), toBt(*position_));
    // The right-hand transform applies first: a shape at (1, 0, 0) on an unrotated body at (10, 0,
    // 0) stands at (11, 0, 0).
    btTransform world = body_ ? body_->bulletBody()->getWorldTransform() * local : local;
    btVector3 lo, hi;
    collisionShape()->getAabb(world, lo, hi);
    out->set(lo.x(), lo.y(), lo.z(), hi.x(), hi.y(), hi.z());
}

bool Shape::containsPoint(double x, double y, double z) const {
    if (!geometry_) return false;
    btTransform local(toBt(*rotation_), toBt(*position_));
    btTransform world = body_ ? body_->bulletBody()->getWorldTransform() * local : local;
    // Carries the world point back into the shape's own frame, where the geometry tests it. For an
    // unrotated shape standing at (11, 0, 0), the point (11.5, 0, 0) becomes (0.5, 0, 0).
    const btVector3 p = world.invXform(btVector3(x, y, z));
    return geometry_->containsPoint(p.x(), p.y(), p.z());
}

void Shape::traverse(rt::Tracer& t) {
    // userData is a reflected field, which the collector walks itself: told again here, its
    // object would lose one count too many and could pass for garbage while held.
    // Counted but not cleared: the collision form and box queries use them while the shape
    // lives.
    const auto& geometry = geometry_;
    // Bound as const like the geometry, whereas callback_ is passed as it is and is dropped in
    // clearReferences.
    const auto& position = position_;
    const auto& rotation = rotation_;
    t(geometry);
    t(position);
    t(rotation);
    t(callback_);
    RefObj::traverse(t);
}

void Shape::clearReferences() {
    // User data or a callback may refer back to the shape, and such a cycle would otherwise keep
    // itself alive.
    userData = rt::Dynamic();
    callback_ = nullptr;
    RefObj::clearReferences();
}

void Shape::reflect(rt::ClassBuilder<Shape>& c) {
    c.name("physics.Shape")
        .ctor<rt::Ref<ShapeConfig>>()
        .field("userData", &Shape::userData)
        .method("getBody", &Shape::getBody)
        .method("getGeometry", &Shape::getGeometry)
        .method("getCollisionGroup", &Shape::getCollisionGroup)
        .method("setCollisionGroup", &Shape::setCollisionGroup)
        .method("getCollisionMask", &Shape::getCollisionMask)
        .method("setCollisionMask", &Shape::setCollisionMask)
        .method("getFriction", &Shape::getFriction)
        .method("setFriction", &Shape::setFriction)
        .method("getRestitution", &Shape::getRestitution)
        .method("setRestitution", &Shape::setRestitution)
        .method("getAllowCollide", &Shape::getAllowCollide)
        .method("setAllowCollide", &Shape::setAllowCollide)
        .method("getContactCallback", &Shape::getContactCallback)
        .method("setContactCallback", &Shape::setContactCallback)
        .method("getAabb", &Shape::getAabb);
}

}  // namespace physics
