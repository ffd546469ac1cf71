#pragma once

#include <memory>

#include "physics/GeometryForm.h"
#include "physics/ShapeConfig.h"
#include "runtime/Dynamic.h"

namespace physics {

class Aabb;
class Contact;
class RigidBody;

// One part of a body: a geometry placed on the body with its own collision group and mask,
// friction, restitution and contact callback. Filtering and materials are per shape, so a
// body can carry a sensor part beside its solid parts.
class Shape : public rt::RefObj {
    RT_CLASS(Shape)
private:
    // What every step's pair passes read of a touching shape, together at the object's front.
    int32_t group_, mask_;
    bool allowCollide_;
    double friction_, restitution_;
    RigidBody* body_ = nullptr;  // the body holds the shape, not the other way round
    rt::Ref<Geometry> geometry_;

public:
    // The kit's own: the contact of this shape the world last looked up, while the world's
    // index of contacts holds it (the world clears it when it lets the contact go). Most
    // shapes touch one other shape, so the lookup after each step finds it here.
    Contact* recentContact = nullptr;

    explicit Shape(const ShapeConfig& config);
    explicit Shape(const rt::Ref<ShapeConfig>& config);
    ~Shape() override;

    rt::Dynamic userData;

    RigidBody* getBody() const { return body_; }
    Geometry* getGeometry() const { return geometry_.get(); }
    int32_t getCollisionGroup() const { return group_; }
    int32_t getCollisionMask() const { return mask_; }
    void setCollisionGroup(int32_t group);
    void setCollisionMask(int32_t mask);
    double getFriction() const { return friction_; }
    void setFriction(double friction);
    double getRestitution() const { return restitution_; }
    void setRestitution(double restitution);
    double getDensity() const { return density_; }
    bool getAllowCollide() const { return allowCollide_; }
    void setAllowCollide(bool allow) { allowCollide_ = allow; }
    ContactCallback* getContactCallback() const { return callback_.get(); }
    void setContactCallback(rt::Ref<ContactCallback> callback) { callback_ = std::move(callback); }
    Vec3* getLocalPosition() const { return position_.get(); }
    Mat3* getLocalRotation() const { return rotation_.get(); }
    // The shape's box in world space (in the body's frame when it has no body).
    void getAabb(Aabb* out) const;
    // Whether the world point lies inside the shape's geometry where the body holds it now (in
    // the body's frame when it has no body).
    bool containsPoint(double x, double y, double z) const;

    // Two shapes meet when each one's group meets the other's mask.
    static bool groupsMeet(const Shape& a, const Shape& b);

    // The kit's own: the collision form that represents the shape inside its body (its
    // geometry's, shared with the geometry's other shapes), and the compound that holds the form
    // alone (null for a custom geometry).
    btCollisionShape* collisionShape() const { return form_->shape(); }
    btCompoundShape* aloneCompound() const { return form_->alone(); }
    void attach(RigidBody* body) { body_ = body; }

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    rt::Ref<Vec3> position_;
    rt::Ref<Mat3> rotation_;
    rt::Ref<ContactCallback> callback_;
    std::shared_ptr<GeometryForm> form_;
    double density_;
};

}  // namespace physics
