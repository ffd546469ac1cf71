#include "physics/Geometry.h"

#include "physics/Aabb.h"
#include "physics/BulletConvert.h"
#include "physics/GeometryForm.h"
#include "physics/RayCastHit.h"
#include "physics/Transform.h"
#include "runtime/ClassBuilder.h"

namespace physics {

Geometry::Geometry() = default;
Geometry::~Geometry() = default;

void Geometry::changed() {
    form_.reset();
}

// Queries and shapes reuse one collision form per geometry, so a ray over many cells allocates
// nothing and a step reads one form for every item.
std::shared_ptr<GeometryForm> Geometry::sharedForm() const {
    if (!form_ && isValid())
        if (auto shape = makeCollisionShape()) form_ = std::make_shared<GeometryForm>(std::move(shape));
    return form_;
}

// Asked for on every box and ray of the geometry: the form is looked at in place, without a
// copy of its shared pointer (two atomic counts) per call.
btCollisionShape* Geometry::form() const {
    if (!form_) sharedForm();
    return form_ ? form_->shape() : nullptr;
}

void Geometry::computeAabb(Aabb* out, Transform* transform) const {
    btCollisionShape* f = out ? form() : nullptr;
    if (!f) return;
    btVector3 lo, hi;
    f->getAabb(toBt(transform), lo, hi);
    out->set(lo.x(), lo.y(), lo.z(), hi.x(), hi.y(), hi.z());
}

bool Geometry::containsPoint(double, double, double) const {
    return false;
}

bool Geometry::rayCast(Vec3* b, Vec3* e, Transform* transform, RayCastHit* hit) const {
    btCollisionShape* f = form();
    if (!f || !b || !e || !hit || !b->isFinite() || !e->isFinite()) return false;
    btVector3 from = toBt(*b), to = toBt(*e);
    if (from == to) return false;
    btTransform place = toBt(transform);
    btCollisionObject object;
    object.setCollisionShape(f);
    object.setWorldTransform(place);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                    btTransform(btMatrix3x3::getIdentity(), to), &object, f, place, result);
    if (!result.hasHit()) return false;
    hit->fraction = result.m_closestHitFraction;
    hit->position->set(result.m_hitPointWorld.x(), result.m_hitPointWorld.y(), result.m_hitPointWorld.z());
    hit->normal->set(result.m_hitNormalWorld.x(), result.m_hitNormalWorld.y(), result.m_hitNormalWorld.z());
    return true;
}

void Geometry::reflect(rt::ClassBuilder<Geometry>& c) {
    c.name("physics.Geometry")
        .noCtor()
        .method("get_type", &Geometry::type)
        .method("computeAabb", &Geometry::computeAabb)
        .method("rayCast", &Geometry::rayCast);
}

}  // namespace physics
