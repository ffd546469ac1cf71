#pragma once

#include <memory>
#include <vector>

#include "physics/BodyShapes.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

class btRigidBody;
class btCompoundShape;
class btVector3;

namespace physics {

class World;
class Contact;

// A body of the kit. It lives on its own until added to a world, and keeps its place,
// velocities and shapes across leaving and joining worlds.
class RigidBody : public rt::RefObj {
    RT_CLASS(RigidBody)
private:
    // What every step reads of a moving body (its damping, its parts and shapes, its world),
    // together at the object's front. Bullet's body holds a compound of the shapes' forms: the
    // body's own once it needs one, else one it shares (see GeometryForm). Both outlive it.
    int32_t type_;
    double linearDamping_, angularDamping_;
    std::unique_ptr<btCompoundShape> compound_;  // the body's own compound, once it has one
    BodyShapes shapes_;                          // keeps the shapes alive; order is Bullet's
    std::unique_ptr<btRigidBody> body_;
    World* world_ = nullptr;

public:
    explicit RigidBody(const rt::Ref<RigidBodyConfig>& config);
    ~RigidBody() override;

    rt::Dynamic userData;

    int32_t getType() const { return type_; }
    void addShape(const rt::Ref<Shape>& shape);
    void removeShape(Shape* shape);
    int32_t getNumShapes() const { return int32_t(shapes_.size()); }
    // The shape at index; child order follows Bullet's (a removed shape's slot takes the last).
    // Where the shape list lies, for a caller that asks the memory for it ahead of use.
    const void* shapeStorage() const noexcept { return shapes_.data(); }
    Shape* getShape(int32_t index) const {
        return index < 0 || size_t(index) >= shapes_.size() ? nullptr : shapes_[size_t(index)].get();
    }
    World* getWorld() const { return world_; }

    rt::Ref<Vec3> getPosition() const;
    void setPosition(double x, double y, double z);
    rt::Ref<Mat3> getRotation() const;
    void setRotation(const rt::Ref<Mat3>& rotation);
    rt::Ref<Vec3> getLinearVelocity() const;
    void setLinearVelocity(double x, double y, double z);
    rt::Ref<Vec3> getAngularVelocity() const;
    void setAngularVelocity(double x, double y, double z);
    void applyLinearImpulse(double x, double y, double z);
    // A force acting at a world point through the body's next step of the world (it gives
    // force x step / mass of velocity, and turns the body when the point is off its origin).
    void applyForce(double fx, double fy, double fz, double px, double py, double pz);
    // Add to a velocity and wake the body; a static body is left alone.
    void addLinearVelocity(double x, double y, double z);
    void addAngularVelocity(double x, double y, double z);
    // Per-axis factors of the turns the body takes; (0, 0, 0) keeps it from turning.
    rt::Ref<Vec3> getRotationFactor() const;
    void setRotationFactor(double x, double y, double z);
    // The position and rotation written into the caller's values (no allocation).
    void readPosition(Vec3& out) const;
    void readPosition(double& x, double& y, double& z) const;
    void readRotation(Mat3& out) const;
    double getMass() const;
    double getLinearDamping() const { return linearDamping_; }
    void setLinearDamping(double d);
    double getAngularDamping() const { return angularDamping_; }
    void setAngularDamping(double d);
    // The share of the world's gravity this body feels (0: it does not fall).
    double getGravityScale() const { return gravityScale_; }
    void setGravityScale(double scale);
    // Moves the body, shapes and all, by an offset and wakes it.
    void translate(double x, double y, double z);
    bool isSleeping() const;
    // Wakes the body; the static ground wakes every body resting on it instead.
    void wakeUp();
    void setIgnoreCollide(const rt::Ref<RigidBody>& other);
    RigidBody* getIgnoreCollide() const { return ignore_.get(); }
    // The body's touching contacts with the body on the other side (empty outside a world).
    rt::Ref<rt::ArrayObj> getContactLinks() const;

    // The kit's own.
    btRigidBody* bulletBody() const { return body_.get(); }
    // The compound Bullet's body holds now (shared by other bodies while the body has none of
    // its own).
    btCompoundShape* compound() const;
    void attach(World* world) { world_ = world; }
    void refreshFilter();
    // The body's contacts in the world's list order, linked through Contact::nextOf(this).
    Contact* firstContact() const { return contactsHead_; }
    Contact* lastContact() const { return contactsTail_; }
    void setContactEnds(Contact* head, Contact* tail) { contactsHead_ = head, contactsTail_ = tail; }
    // Set while a move waits for the world to refresh the body's broad-phase box.
    bool broadphaseDirty = false;
    // One step of the kit's damping, v <- v / (1 + h * d), and of kinematic motion.
    void preStep(double h);

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

    // The kit's own: a scaled body's gravity from the world's (the world calls it when the
    // body joins and when its gravity changes).
    void applyGravity(const btVector3& worldGravity);

    // The kit's own: the body's place in its world's list of bodies.
    size_t worldSlot = 0;

private:
    void updateMass();
    // The body's own compound, made on first need as the shared one's copy (the same children,
    // places and revision), so that Bullet sees one compound changing as before.
    btCompoundShape& ownCompound();
    void afterTeleport();
    rt::Ref<Vec3> velocity(bool angular) const;
    void setVelocity(bool angular, double x, double y, double z);

    double gravityScale_ = 1;
    rt::Ref<RigidBody> ignore_;
    Contact* contactsHead_ = nullptr;
    Contact* contactsTail_ = nullptr;
    // A kinematic body's own velocities: Bullet derives them from its last move each step.
    double kinematic_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace physics
