#pragma once

// Bullet's side of a pair with a custom geometry; included only by the kit's sources.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <btBulletCollisionCommon.h>

#include <vector>

#include "physics/ContactSink.h"
#include "physics/DetectorResult.h"
#include "physics/Transform.h"

namespace physics {

class Contact;

// Runs the collision matrix's detector for a pair of shapes where one is custom, with the
// kit's contact of the pair; the contact's manifolds are Bullet manifolds of this algorithm.
class CustomPairAlgorithm : public btActivatingCollisionAlgorithm, public ContactSink {
public:
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override;
    };

    CustomPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1);
    ~CustomPairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;
    // Refreshes the points of each manifold that has any, in the order getAllContactManifolds
    // lists them, without building the list.
    void refreshManifolds(btManifoldResult* resultOut);

    // Asks the memory for the contact and the manifolds the next step reads first.
    void prefetchManifolds() const;

    void initManifold(int index) override;
    void setResult(int index, const DetectorResult& result) override;
    void clearManifolds(int count) override;

private:
    // A pair touches few cells at a time: its first manifolds are kept in the algorithm itself,
    // which the step reads anyway, and only the rest in a list of their own.
    static constexpr int kInline = 6;

    btPersistentManifold* manifold(int index);
    btPersistentManifold*& slot(int index);
    int numSlots() const { return kInline + int(more_.size()); }

    btPersistentManifold* inline_[kInline] = {};
    std::vector<btPersistentManifold*> more_;
    const btCollisionObjectWrapper* w0_ = nullptr;  // set during processCollision
    const btCollisionObjectWrapper* w1_ = nullptr;
    Contact* contact_ = nullptr;  // the pair's, while the world keeps it (Contact::keep)
};

}  // namespace physics
