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

    void initManifold(int index) override;
    void setResult(int index, const DetectorResult& result) override;
    void clearManifolds(int count) override;

private:
    btPersistentManifold* manifold(int index);

    std::vector<btPersistentManifold*> manifolds_;
    const btCollisionObjectWrapper* w0_ = nullptr;  // set during processCollision
    const btCollisionObjectWrapper* w1_ = nullptr;
    Contact* contact_ = nullptr;  // the pair's, while the world keeps it (Contact::keep)
};

}  // namespace physics
