#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <exception>
#include <functional>

#include "physics/Aabb.h"
#include "physics/AabbTestCallback.h"
#include "physics/CollisionMatrix.h"
#include "physics/Contact.h"
#include "physics/ContactLink.h"
#include "physics/DetectorResult.h"
#include "physics/Joint.h"
#include "physics/RayCastCallback.h"
#include "physics/RayCastHit.h"
#include "physics/RigidBody.h"
#include "physics/Transform.h"

namespace physics {

class WorldEngine;

// A world of bodies stepped together. Contacts are kept per shape pair and reported to the
// shapes' callbacks after each step, in the order of Bullet's manifolds.
class World : public rt::RefObj {
    RT_CLASS(World)
public:
    World();
    ~World() override;

    rt::Ref<Vec3> getGravity() const;
    void setGravity(double x, double y, double z);
    void step(double h);
    void addRigidBody(const rt::Ref<RigidBody>& body);
    void removeRigidBody(RigidBody* body);
    // Takes the body out and then gives the shape (one of the body's) the collision mask,
    // before the body's contacts end: the same as setting the mask first and removing the
    // body, without refiltering a body that is leaving anyway.
    void removeRigidBodyWithMask(RigidBody* body, Shape* shape, int32_t mask);
    int32_t getNumRigidBodies() const;
    // The body at index, in the order the bodies joined; null outside the list.
    RigidBody* getRigidBody(int32_t index) const;
    // A joint is solved while it and both its bodies are in the world; a body that leaves
    // takes its joints out with it.
    void addJoint(const rt::Ref<Joint>& joint);
    void removeJoint(Joint* joint);
    int32_t getNumJoints() const { return int32_t(joints_.size()); }
    // Every shape whose world box overlaps the box.
    void aabbTest(AabbTestCallback* callback, Aabb* aabb);
    // Every shape the segment from one point to another hits, with its hit.
    void rayCast(RayCastCallback* callback, Vec3* from, Vec3* to);
    // The contacts that touch now, in the order they began.
    int32_t getNumContacts() const;
    Contact* getContact(int32_t index) const;
    // The touching contacts of one body, each with the body on its other side, in list order
    // (the body's own list: no walk over the world's contacts).
    std::vector<rt::Ref<ContactLink>> contactLinksOf(const RigidBody* body) const;

    // The detectors of the pairs with a custom geometry.
    CollisionMatrix* getCollisionMatrix() const { return matrix_.get(); }

    // The kit's own.
    // The contact of a shape pair, made (not yet announced) when there is none.
    Contact* contactFor(Shape* s1, Shape* s2);
    // The same, first trying the contact a pair algorithm keeps in `kept`, which then keeps
    // the pair's contact.
    Contact* contactFor(Shape* s1, Shape* s2, Contact** kept);
    void deferError(std::exception_ptr error);
    // Marks the body's broad-phase box stale; flushBroadphase refreshes every marked body once,
    // before a step or a query reads the boxes.
    void refreshBroadphase(RigidBody* body);
    btVector3 gravityVector() const;
    void flushBroadphase();
    void setBodyFilter(RigidBody* body, int32_t group, int32_t mask);
    void wakeTouching(RigidBody* body);
    void endContactsOf(Shape* shape);
    // Custom shapes answer rays themselves; the world keeps them at hand.
    void trackShape(Shape* shape, bool inWorld);
    // Called by the engine between its narrow phase and its solver.
    void processManifolds();
    // What a custom pair hands its detector, one set for every pair of the world: detectors
    // run one after another, and one set stays in cache where a set per pair would not. A
    // detector that starts another detection while it runs (`inUse`) is handed a fresh set.
    struct DetectorArgs {
        rt::Ref<DetectorResult> result = rt::make<DetectorResult>();
        rt::Ref<Transform> place0 = rt::make<Transform>(), place1 = rt::make<Transform>();
        bool inUse = false;
    };
    DetectorArgs& detectorArgs() { return detectorArgs_; }
    // Brackets a detector's run: a detector may take bodies out while it fills a contact, and
    // the contacts dropped meanwhile stay alive until no detector runs, so the pair holds its
    // contact without a reference of its own (which would hand the contact to the cycle
    // collector after every step).
    void detectionBegins() {
        ++detecting_;
        matrix_->detectionBegins();
    }
    void detectionEnds();
    // While Bullet steps, its pair algorithms and pair table are being walked: a change that
    // adds or drops pairs (bodies, shapes, joints, filters) waits, in the order asked, until
    // the walk is over and is made before the step reports its contacts. Callers ask
    // stepping() first, so that a change made outside a step takes no references to hold.
    bool stepping() const { return stepping_ > 0; }
    void defer(std::function<void()> change) { deferredChanges_.push_back(std::move(change)); }

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    struct PairKey {
        const Shape* a;
        const Shape* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const noexcept;
    };
    // The point the manifold pass met last, in this step.
    struct Touch {
        Shape* s1 = nullptr;
        Shape* s2 = nullptr;
        int manifold = -1;           // Bullet's manifold the point lies in
        Contact* contact = nullptr;  // the pair's
    };

    void detachAll();
    void stepEngine(double h);
    void applyDeferred();
    void touch(Shape* s1, Shape* s2, const btVector3& normal, int manifold);
    void reportContacts();
    void linkContact(Contact* contact);
    void unlinkContact(Contact* contact);
    // Out of the index, and out of the pair algorithm that keeps it.
    void forgetContact(Contact* contact);
    void dropContact(Contact* contact);
    void compactContacts() const;
    void compactBodies() const;
    void forgetDirty(RigidBody* body);
    Contact* findContact(Shape* s1, Shape* s2) const;
    // The shapes' recent contact is the contact; forgetRecent clears it where it is.
    static void remember(Contact* contact);
    static void forgetRecent(Contact* contact);
    void rayCastCustom(RayCastCallback* callback, Vec3* from, Vec3* to);
    void endContacts(const std::vector<rt::Ref<Contact>>& ending);
    static void callBoth(Contact* contact, bool begin);

    std::unique_ptr<WorldEngine> engine_;
    rt::Ref<CollisionMatrix> matrix_;
    std::exception_ptr deferred_;  // the first error of a detector during a step
    // In the order they joined; a body that left leaves a null slot until the list is next
    // read by index (or is half holes when a body joins), so bodies leaving one by one do
    // not each move the rest.
    mutable std::vector<rt::Ref<RigidBody>> bodies_;
    mutable size_t bodyHoles_ = 0;
    std::vector<rt::Ref<Joint>> joints_;
    // Touching, in the order they began; a dropped contact leaves a null slot until the list
    // is next read by index, so dropping one body's contacts costs only those.
    mutable std::vector<rt::Ref<Contact>> contacts_;
    mutable size_t holes_ = 0;
    std::unordered_map<PairKey, Contact*, PairHash> contactIndex_;
    std::vector<RigidBody*> dirtyBodies_;  // moved since the broad phase last saw them
    Touch last_;                           // of the running step's manifold pass
    std::vector<rt::Ref<Contact>> began_;  // this step's pairs that touch and were not announced
    uint64_t reports_ = 0;                 // steps, to tell the contacts that touch in this one
    rt::Ref<RayCastHit> hit_;
    rt::Ref<Transform> place_;
    std::vector<Shape*> customShapes_;  // in the order they joined
    DetectorArgs detectorArgs_;
    int detecting_ = 0;                           // detectors running
    std::vector<rt::Ref<Contact>> droppedInUse_;  // dropped while one ran
    int stepping_ = 0;                            // inside Bullet's step
    std::vector<std::function<void()>> deferredChanges_;
};

}  // namespace physics
