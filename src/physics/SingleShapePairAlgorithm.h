#pragma once

// Bullet's side of a pair of two bodies of one shape each; included only by the kit's sources (and
// the benchmark that holds it against the library's own pair algorithms).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace physics {

// Every kit body is a compound of its shapes, and nearly every body has one shape: a loose
// item's box, a projectile's sphere, the voxel ground. For two such bodies this runs the one
// shape pair's algorithm as the compound-against-compound algorithm runs it for its only
// child pair (the same box tests, the same child algorithm made and dropped at the same
// moments, the same manifolds), without the trees, arrays and pair table that algorithm
// builds on every call. While either body has another number of shapes, the pair goes to that
// algorithm, for good, which starts afresh as it does when a compound changes. Every pair of
// two compounds has one of these, so the kit's pair walk knows what each pair's algorithm is.
class SingleShapePairAlgorithm : public btActivatingCollisionAlgorithm {
public:
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override;
        btCompoundCompoundCollisionAlgorithm::CreateFunc general;
    };

    SingleShapePairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* w0,
                             const btCollisionObjectWrapper* w1, btCollisionAlgorithmCreateFunc& general);
    ~SingleShapePairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject* b0, btCollisionObject* b1, const btDispatcherInfo& info,
                                   btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Both bodies' compounds hold one shape and keep the tree of their shapes' boxes.
    static bool bothSingle(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1);

    // The kit's walk over the pairs asks the memory for a pair's parts a few pairs ahead, in two
    // stages: the two shapes and the shape pair's algorithm (and for a custom pair the two
    // kit bodies), then what that algorithm reads.
    void prefetchShapes() const;
    void prefetchChildParts() const;

private:
    // What the pair reads of one body's compound, taken when the pair starts and again when the
    // compound changes (a new revision): its only shape, and whether that shape stands at the
    // body's own place (the identity exactly). The step then reads none of the compound's
    // children: the shape's box on the body is the only leaf of the compound's tree.
    struct Side {
        // Only ever asked for ahead of use, never read: the kit's shape, and its body, which
        // a custom pair reads to find the shape (first, so the two sides' lie in the lines
        // the pair walk asks for).
        const void* kitShape = nullptr;
        const void* kitBody = nullptr;
        const btCollisionShape* compound = nullptr;
        const btCollisionShape* shape = nullptr;
        int revision = 0;
        bool atBody = false;
    };

    // The compound algorithm's steps for its one child pair.
    void refreshChildManifolds(btManifoldResult* resultOut);
    // The shape pair run on the shapes at their places t0 and t1.
    void collideChildren(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btTransform& t0,
                         const btTransform& t1, const btDispatcherInfo& info, btManifoldResult* resultOut);
    void dropChild();
    void remember(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1);
    bool changed(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) const;
    // The shape's place in the world: the body's place after the shape's place on the body.
    btTransform childPlace(const btCollisionObjectWrapper* w, int side) const;
    // The two shapes' world boxes at their places t0 and t1, the first widened by the threshold.
    bool childBoxesMeet(const btTransform& t0, const btTransform& t1, btScalar threshold) const;
    bool leavesMeet(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, btScalar threshold) const;
    static const btDbvtVolume& leaf(const btCollisionObjectWrapper* w);

    btCollisionAlgorithmCreateFunc& generalFunc_;
    btCollisionAlgorithm* general_ = nullptr;  // once the bodies are no longer of one shape each
    btCollisionAlgorithm* child_ = nullptr;    // the shape pair's, while their boxes overlap
    btPersistentManifold* sharedManifold_;
    bool customChild_ = false;  // child_ is the kit's custom pair
    Side sides_[2];
};

}  // namespace physics
