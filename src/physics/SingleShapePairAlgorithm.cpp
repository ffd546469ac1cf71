/*
 * Collides two compound bodies of one shape each by running that shape pair's algorithm directly,
 * and hands other pairs to Bullet's general compound algorithm. A pair is in one of two states:
 * either general_ is set and takes the calls, or sides_ describes the two shapes and child_ holds
 * their algorithm while it is needed. Each processCollision call first checks that sides_ still
 * fits, then refreshes old contacts, tests the boxes and runs the child. Algorithms live in the
 * dispatcher's memory, so they are ended by an explicit destructor call and then freed through the
 * dispatcher.
 */
#include "physics/SingleShapePairAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>

#include <cmath>
#include <new>
#include <typeinfo>

#include "physics/BulletConvert.h"
#include "physics/CustomPairAlgorithm.h"
#include "physics/RigidBody.h"
#include "runtime/Prefetch.h"

namespace physics {

namespace {

// The cast is unchecked, so both wrappers of a pair must hold compounds.
const btCompoundShape* compoundOf(const btCollisionObjectWrapper* w) {
    return static_cast<const btCompoundShape*>(w->getCollisionShape());
}

// The shape's world box, widened by the threshold when asked (the first body's only).
void shapeBox(const btCollisionShape* shape, const btTransform& place, btScalar widen, btVector3& lo, btVector3& hi) {
    shape->getAabb(place, lo, hi);
    const btVector3 by(widen, widen, widen);
    lo -= by;
    hi += by;
}

}  // namespace

btCollisionAlgorithm* SingleShapePairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* w0,
    const btCollisionObjectWrapper* w1) {
    // The size asked for must be that of the class built in the memory by placement new.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SingleShapePairAlgorithm));
    return new (memory) SingleShapePairAlgorithm(info, w0, w1, general);
}

bool SingleShapePairAlgorithm::bothSingle(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
    for (const btCollisionObjectWrapper* w : {w0, w1}) {
        const btCompoundShape* c = compoundOf(w);
        const btDbvt* tree = c->getDynamicAabbTree();
        // The tree and its root are required as well as the count, because leaf() reads the root's
        // box without a test.
        if (c->getNumChildShapes() != 1 || !tree || !tree->m_root) return false;
    }
    return true;
}

SingleShapePairAlgorithm::SingleShapePairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1,
                                                   btCollisionAlgorithmCreateFunc& general)
    : btActivatingCollisionAlgorithm(info, w0, w1), generalFunc_(general), sharedManifold_(info.m_manifold) {
    if (bothSingle(w0, w1)) {
        remember(w0, w1);
        return;
    }
    // CreateCollisionAlgorithm takes the construction info by non-const reference, so it gets a
    // copy of the const one.
    btCollisionAlgorithmConstructionInfo ci = info;
    general_ = generalFunc_.CreateCollisionAlgorithm(ci, w0, w1);
}

void SingleShapePairAlgorithm::prefetchShapes() const {
    // With general_ set, sides_ is not kept up to date and there is no child to fetch.
    if (general_) return;
    rt::prefetchLines(sides_[0].shape, 128);
    rt::prefetchLines(sides_[1].shape, 128);
    rt::prefetchLines(child_, 128);
    if (customChild_)
        for (const Side& side : sides_) rt::prefetchLines(side.kitBody, 128);
}

void SingleShapePairAlgorithm::prefetchChildParts() const {
    // Reads child_ itself for a custom pair, so this stage pays off only after prefetchShapes has
    // asked for the child's lines.
    if (general_) return;
    for (const Side& side : sides_) rt::prefetchLines(side.kitShape, 128);
    if (customChild_) static_cast<const CustomPairAlgorithm*>(child_)->prefetchManifolds();
}

SingleShapePairAlgorithm::~SingleShapePairAlgorithm() {
    // dropChild does nothing without a child, so it can run in either state.
    dropChild();
    if (general_) {
        general_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(general_);
    }
}

void SingleShapePairAlgorithm::remember(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
    for (int i = 0; i < 2; ++i) {
        const btCompoundShape* c = compoundOf(i == 0 ? w0 : w1);
        Side& side = sides_[i];
        side.compound = c;
        side.shape = c->getChildShape(0);
        // The user pointer must have been stored as a RigidBody for this cast to hold. An object
        // without one leaves kitShape and kitBody null.
        const auto* body = static_cast<const RigidBody*>((i == 0 ? w0 : w1)->getCollisionObject()->getUserPointer());
        side.kitShape = body ? body->getShape(0) : nullptr;
        side.kitBody = body;
        side.revision = c->getUpdateRevision();
        side.atBody = isIdentity(c->getChildTransform(0));
    }
}

bool SingleShapePairAlgorithm::changed(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) const {
    const btCompoundShape *c0 = compoundOf(w0), *c1 = compoundOf(w1);
    // Both tests are needed. The revision shows a compound changed in place, and the pointer shows
    // one replaced by another that happens to have the same revision.
    return c0 != sides_[0].compound || c1 != sides_[1].compound || c0->getUpdateRevision() != sides_[0].revision ||
           c1->getUpdateRevision() != sides_[1].revision;
}

// The compound's tree holds its one shape's box at the shape's place on the body, as the
// compound algorithm reads it; the compounds of most bodies are shared by every body of their
// shape, so the tree is at hand where the shape's box would be worked out again.
const btDbvtVolume& SingleShapePairAlgorithm::leaf(const btCollisionObjectWrapper* w) {
    // Valid only for a compound that passed bothSingle: with one child the root is itself the
    // leaf, so its volume is that child's box.
    return compoundOf(w)->getDynamicAabbTree()->m_root->volume;
}

btTransform SingleShapePairAlgorithm::childPlace(const btCollisionObjectWrapper* w, int side) const {
    const btTransform& local = sides_[side].atBody ? btTransform::getIdentity() : compoundOf(w)->getChildTransform(0);
    return w->getWorldTransform() * local;
}

bool SingleShapePairAlgorithm::childBoxesMeet(const btTransform& t0, const btTransform& t1,
                                              btScalar threshold) const {
    btVector3 lo0, hi0, lo1, hi1;
    // Only one box grows, so the threshold counts once: at 0.1, boxes 0.08 apart along an axis
    // meet, while widening both would accept gaps up to 0.2.
    shapeBox(sides_[0].shape, t0, threshold, lo0, hi0);
    shapeBox(sides_[1].shape, t1, 0, lo1, hi1);
    return TestAabbAgainstAabb2(lo0, hi0, lo1, hi1);
}

// The compound trees' test of their two leaves: the second leaf's box carried into the first
// body's frame, widened by the threshold.
bool SingleShapePairAlgorithm::leavesMeet(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                          btScalar threshold) const {
    const btDbvtVolume &a = leaf(w0), &b = leaf(w1);
    // Undoing the first body's transform after applying the second's gives the second body as seen
    // from the first. With unrotated bodies at x = 10 and x = 12, the second one's box is shifted
    // to x = 2.
    const btTransform toFirst = w0->getWorldTransform().inverse() * w1->getWorldTransform();
    btVector3 lo, hi;
    btTransformAabb(b.Mins(), b.Maxs(), 0, toFirst, lo, hi);
    const btVector3 by(threshold, threshold, threshold);
    return Intersect(a, btDbvtVolume::FromMM(lo - by, hi + by));
}

void SingleShapePairAlgorithm::dropChild() {
    // Cleared together with the child: other methods cast child_ to CustomPairAlgorithm on this
    // flag alone, so it must not outlive the child it describes.
    customChild_ = false;
    if (!child_) return;
    child_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(child_);
    child_ = nullptr;
}

void SingleShapePairAlgorithm::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                                const btDispatcherInfo& info, btManifoldResult* resultOut) {
    // A compound that changed since the last call (a shape taken off and another put on)
    // starts its shape pair afresh, or hands the pair to the general algorithm once either
    // body has another number of shapes. An unchanged one still holds its one shape.
    if (!general_ && changed(w0, w1)) {
        // The old child was made for the former shapes, so it goes whichever way the pair
        // continues. This also keeps child_ null once general_ is set.
        dropChild();
        if (bothSingle(w0, w1)) {
            remember(w0, w1);
        } else {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, -1);
            // The general algorithm gets the manifold this pair was constructed with, as it would
            // have in the constructor.
            ci.m_manifold = sharedManifold_;
            general_ = generalFunc_.CreateCollisionAlgorithm(ci, w0, w1);
        }
    }
    if (general_) {
        general_->processCollision(w0, w1, info, resultOut);
        return;
    }
    // Comes before the box tests so that existing contact points follow the bodies' new places
    // even when the shape pair does not run in this call.
    refreshChildManifolds(resultOut);
    // The shapes' boxes are tested before and after the shape pair runs; it moves no body, so
    // one test answers both, and the shapes' places serve the test and the shape pair.
    const btTransform t0 = childPlace(w0, 0), t1 = childPlace(w1, 1);
    const bool boxesMeet = childBoxesMeet(t0, t1, resultOut->m_closestPointDistanceThreshold);
    if (boxesMeet && leavesMeet(w0, w1, resultOut->m_closestPointDistanceThreshold))
        collideChildren(w0, w1, t0, t1, info, resultOut);
    // Only separated world boxes end the child. When these meet but the leaf test fails, the child
    // is kept and simply not run.
    if (!boxesMeet) dropChild();
}

void SingleShapePairAlgorithm::refreshChildManifolds(btManifoldResult* resultOut) {
    if (!child_) return;
    if (customChild_) return static_cast<CustomPairAlgorithm*>(child_)->refreshManifolds(resultOut);
    static thread_local btManifoldArray manifolds;  // kept for its room
    // getAllContactManifolds appends, so the manifolds of the previous pair must go first.
    // Resizing to 0 keeps the array's capacity.
    manifolds.resize(0);
    child_->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
        if (!manifolds[i]->getNumContacts()) continue;
        resultOut->setPersistentManifold(manifolds[i]);
        resultOut->refreshContactPoints();
        // The same result object goes on to the shape pair afterwards, so it must not keep
        // pointing at this manifold.
        resultOut->setPersistentManifold(nullptr);
    }
}

void SingleShapePairAlgorithm::collideChildren(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                               const btTransform& t0, const btTransform& t1,
                                               const btDispatcherInfo& info, btManifoldResult* resultOut) {
    // Each wrapper names the body's wrapper as its parent and keeps the body's collision object,
    // but carries the child's shape and world transform. The -1 and 0 are the part and the child
    // index, repeated in the shape identifiers below.
    btCollisionObjectWrapper child0(w0, sides_[0].shape, w0->getCollisionObject(), t0, -1, 0);
    btCollisionObjectWrapper child1(w1, sides_[1].shape, w1->getCollisionObject(), t1, -1, 0);
    // A query for closest points gets an algorithm of its own, used once.
    const bool once = resultOut->m_closestPointDistanceThreshold > 0;
    btCollisionAlgorithm* algorithm =
        once ? m_dispatcher->findAlgorithm(&child0, &child1, nullptr, BT_CLOSEST_POINT_ALGORITHMS) : child_;
    if (!algorithm) {
        algorithm = child_ =
            m_dispatcher->findAlgorithm(&child0, &child1, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
        // Compares the exact type once, when the child is made, so later calls can cast on the
        // flag without another check. The null test must come first because typeid reads the
        // object.
        customChild_ = child_ && typeid(*child_) == typeid(CustomPairAlgorithm);
    }
    const btCollisionObjectWrapper* before0 = resultOut->getBody0Wrap();
    const btCollisionObjectWrapper* before1 = resultOut->getBody1Wrap();
    resultOut->setBody0Wrap(&child0);
    resultOut->setBody1Wrap(&child1);
    resultOut->setShapeIdentifiersA(-1, 0);
    resultOut->setShapeIdentifiersB(-1, 0);
    algorithm->processCollision(&child0, &child1, info, resultOut);
    // child0 and child1 end with this call, so the caller's wrappers have to be put back before
    // the result is used again.
    resultOut->setBody0Wrap(before0);
    resultOut->setBody1Wrap(before1);
    // This algorithm was never stored in child_, so it is released here, and a child kept for
    // contacts stays untouched.
    if (once) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

btScalar SingleShapePairAlgorithm::calculateTimeOfImpact(btCollisionObject* b0, btCollisionObject* b1,
                                                         const btDispatcherInfo& info, btManifoldResult* resultOut) {
    return general_ ? general_->calculateTimeOfImpact(b0, b1, info, resultOut) : 0;
}

void SingleShapePairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    // With neither algorithm present, as after the boxes part, the array is left as it came.
    if (general_)
        general_->getAllContactManifolds(manifolds);
    else if (child_)
        child_->getAllContactManifolds(manifolds);
}

}  // namespace physics
