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
// Its normal and manifolds live in the contact itself, as plain numbers the step writes and the
// kit reads; the script-visible Vec3 and Manifold objects are made only when asked for, and once
// made are kept for the contact's life and written with the numbers, so a held one stays current.
class Contact : public rt::RefObj {
    RT_CLASS(Contact)
public:
    // One manifold's numbers: its normal (from the contact's second body toward its first), its
    // point count, and what the detector that fills it placed it for in the last step (a
    // detector giving a contact one manifold per part of a custom geometry keys them by part;
    // -1 for none: its points belong to that placement only).
    struct ManifoldState {
        double nx = 0, ny = 0, nz = 0;
        int32_t numPoints = 0;
        int64_t tag = -1;
        bool isTouching() const { return numPoints > 0; }
    };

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
    Vec3* getNormal() const;
    // The bodies of the two shapes, the first's first (null for a shape no longer on a body).
    RigidBody* getBody1() const;
    RigidBody* getBody2() const;
    // The manifolds in use, one per set of points Bullet keeps for the pair.
    int32_t getNumManifolds() const { return numManifolds_; }
    Manifold* getManifold(int32_t index) const {
        return index >= 0 && index < numManifolds_ ? view(size_t(index)) : nullptr;
    }
    // The numbers of a manifold in use, null outside them.
    const ManifoldState* manifoldState(int32_t index) const {
        return index >= 0 && index < numManifolds_ ? &state(size_t(index)) : nullptr;
    }

    // What a detector does with the contact during a step: the manifold at a position of
    // the list (made when the list is shorter), binding it to the pair, feeding it the
    // result's points, and dropping the manifolds from a position on.
    Manifold* manifoldAt(int32_t index);
    void initManifold(Manifold* manifold);
    void setResult(DetectorResult* result, Manifold* manifold);
    void clearManifolds(int32_t count);
    // The same by position, for the kit's detectors, which need no Manifold objects: prepare
    // makes the position's numbers (false beyond the most a contact keeps).
    bool prepareManifold(int32_t index) {
        if (index < 0 || index > kMostManifolds) return false;
        while (made_ <= index) makeManifold();
        return true;
    }
    void initManifoldAt(int32_t index);
    void setResultAt(int32_t index, DetectorResult* result);
    // A prepared position's tag.
    int64_t manifoldTag(int32_t index) const { return state(size_t(index)).tag; }
    void setManifoldTag(int32_t index, int64_t tag) { state(size_t(index)).tag = tag; }
    void setTouching(bool touching) { touching_ = touching; }
    int32_t indexOf(const Manifold* manifold) const;
    void setNormal(double x, double y, double z) {
        nx_ = x, ny_ = y, nz_ = z;
        if (viewed_) showNormal();
    }
    // Keeps the contact in the slot (emptying the slot's earlier contact and this one's
    // earlier slot), or forgets where it is kept.
    static void keep(Contact** slot, Contact* contact);
    void forgetKept();
    // Starts this step's manifolds; addManifold fills the next one, addPoint counts one more
    // point in the last.
    void resetManifolds() { numManifolds_ = 0; }
    void addManifold(double nx, double ny, double nz, int32_t points) {
        if (numManifolds_ == made_) makeManifold();
        const size_t i = size_t(numManifolds_++);
        ManifoldState& m = state(i);
        m.nx = nx, m.ny = ny, m.nz = nz;
        m.numPoints = points;
        if (viewed_) showManifold(i);
    }
    void addPoint() {
        const size_t i = size_t(numManifolds_ - 1);
        ++state(i).numPoints;
        if (viewed_) showManifold(i);
    }

    // The contact's links in the contact lists of its two bodies (side 0 the first shape's
    // body), kept so that a body's contacts are found and dropped without walking the world's.
    int sideOf(const RigidBody* body) const { return linked[0] == body ? 0 : 1; }
    Contact* nextOf(const RigidBody* body) const { return next[sideOf(body)]; }
    RigidBody* otherOf(const RigidBody* body) const { return linked[1 - sideOf(body)]; }
    void unlinkFromBodies();

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    // Empties the shapes' recent contact where it is this one, before they let go of it.
    void leaveShapes();
    // The manifolds' numbers made so far, reused from step to step: a contact rarely needs more
    // than two, which it keeps in itself (the step reads the contact anyway), the rest in a list.
    static constexpr size_t kInline = 2;
    static constexpr int32_t kMostManifolds = 64;  // a bound on what a detector may ask
    ManifoldState& state(size_t index) { return index < kInline ? first_[index] : more_[index - kInline]; }
    const ManifoldState& state(size_t index) const { return index < kInline ? first_[index] : more_[index - kInline]; }
    void makeManifold();
    // The position's Manifold object, made (from the numbers) when first asked for.
    Manifold* view(size_t index) const;
    // Write the numbers to the objects made for them, if any.
    void showNormal();
    void showManifold(size_t index);

    // The members in the order a step reads them: the first lines hold all that a step reads
    // and writes of a touching pair, the objects and the links come after.
    rt::Ref<Shape> shape1_, shape2_;

public:
    // The kit's own: the last report that found the pair touching, the contact's place in
    // the world's list, and where a detector's work on the contact lands while it runs.
    uint64_t reported = 0;
    size_t slot = 0;
    ContactSink* sink = nullptr;

private:
    double nx_ = 0, ny_ = 0, nz_ = 0;
    int32_t numManifolds_ = 0;
    int32_t made_ = 0;
    bool touching_ = true;
    mutable bool viewed_ = false;  // an object was made for the normal or a manifold

public:
    // The kit's own: begin has reached the callbacks, so an end must follow.
    bool announced = false;

private:
    ManifoldState first_[kInline];
    std::vector<ManifoldState> more_;
    // The objects scripts and engine code asked for: the normal, and the manifolds by position.
    mutable rt::Ref<Vec3> normalView_;
    mutable std::vector<rt::Ref<Manifold>> views_;

public:
    // The kit's own: the pair algorithm's slot that keeps this contact at hand, so that it
    // skips the world's lookup; emptied when the world forgets the contact or the contact goes.
    Contact** keptIn = nullptr;
    RigidBody* linked[2] = {nullptr, nullptr};
    Contact* prev[2] = {nullptr, nullptr};
    Contact* next[2] = {nullptr, nullptr};
};

}  // namespace physics
