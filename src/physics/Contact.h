#pragma once

#include <vector>

#include "physics/ContactSink.h"
#include "physics/DetectorResult.h"
#include "physics/Manifold.h"

namespace physics {

class RigidBody;
class Shape;

// The touching of two shapes of two bodies. The kit keeps one per touching shape pair and
// reuses it while the pair touches; callers copy what they keep.
class Contact : public rt::RefObj {
    RT_CLASS(Contact)
public:
    Contact(rt::Ref<Shape> shape1, rt::Ref<Shape> shape2);
    ~Contact() override;

    Shape* getShape1() const { return shape1_.get(); }
    Shape* getShape2() const { return shape2_.get(); }
    // Whether the contact is that of the two shapes, in either order.
    bool joins(const Shape* a, const Shape* b) const {
        return (shape1_.get() == a && shape2_.get() == b) || (shape1_.get() == b && shape2_.get() == a);
    }
    bool isTouching() const { return touching_; }
    // The contact normal, pointing from the second shape's body toward the first's.
    Vec3* getNormal() const { return normal_.get(); }
    // The bodies of the two shapes, the first's first (null for a shape no longer on a body).
    RigidBody* getBody1() const;
    RigidBody* getBody2() const;
    // The manifolds in use, one per set of points Bullet keeps for the pair.
    int32_t getNumManifolds() const { return numManifolds_; }
    Manifold* getManifold(int32_t index) const {
        return index >= 0 && index < numManifolds_ ? made(size_t(index)) : nullptr;
    }

    // What a detector does with the contact during a step: the manifold at a position of
    // the list (made when the list is shorter), binding it to the pair, feeding it the
    // result's points, and dropping the manifolds from a position on.
    Manifold* manifoldAt(int32_t index);
    void initManifold(Manifold* manifold);
    void setResult(DetectorResult* result, Manifold* manifold);
    void clearManifolds(int32_t count);
    // The kit's own: set while a detector fills the contact.
    ContactSink* sink = nullptr;

    void setTouching(bool touching) { touching_ = touching; }
    int32_t indexOf(const Manifold* manifold) const;
    void setNormal(double x, double y, double z) { normal_->set(x, y, z); }
    // The kit's own: begin has reached the callbacks, so an end must follow.
    bool announced = false;
    // The kit's own: the last report that found the pair touching.
    uint64_t reported = 0;
    // The kit's own: the pair algorithm's slot that keeps this contact at hand, so that it
    // skips the world's lookup; emptied when the world forgets the contact or the contact goes.
    Contact** keptIn = nullptr;
    // Keeps the contact in the slot (emptying the slot's earlier contact and this one's
    // earlier slot), or forgets where it is kept.
    static void keep(Contact** slot, Contact* contact);
    void forgetKept();
    // Starts this step's manifolds; addManifold fills the next one.
    void resetManifolds() { numManifolds_ = 0; }
    void addManifold(double nx, double ny, double nz, int32_t points);

    // The kit's own: the contact's place in the world's list and in the contact lists of its
    // two bodies (side 0 the first shape's body), kept so that a body's contacts are found and
    // dropped without walking the world's.
    // (The lists' links are declared last: every step reads the rest of the contact, and
    // the links only when bodies leave or contacts begin and end.)
    size_t slot = 0;
    int sideOf(const RigidBody* body) const { return linked[0] == body ? 0 : 1; }
    Contact* nextOf(const RigidBody* body) const { return next[sideOf(body)]; }
    RigidBody* otherOf(const RigidBody* body) const { return linked[1 - sideOf(body)]; }
    void unlinkFromBodies();

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    // Empties the shapes' recent contact where it is this one, before they let go of it.
    void leaveShapes();

    rt::Ref<Shape> shape1_, shape2_;
    rt::Ref<Vec3> normal_;
    // The manifolds made so far, reused from step to step: a contact rarely needs more than
    // two, which it keeps in itself (the step reads the contact anyway), the rest in a list.
    static constexpr size_t kInline = 2;
    Manifold* made(size_t index) const {
        return index < kInline ? first_[index].get() : more_[index - kInline].get();
    }
    void makeManifold();
    rt::Ref<Manifold> first_[kInline];
    size_t made_ = 0;
    int32_t numManifolds_ = 0;
    bool touching_ = true;
    std::vector<rt::Ref<Manifold>> more_;

public:
    RigidBody* linked[2] = {nullptr, nullptr};
    Contact* prev[2] = {nullptr, nullptr};
    Contact* next[2] = {nullptr, nullptr};
};

}  // namespace physics
