#pragma once

// Bullet's parts of one kit world; included only by the kit's sources.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/BulletConvert.h"
#include "physics/CustomPairAlgorithm.h"
#include "physics/PairCache.h"
#include "physics/SingleShapePairAlgorithm.h"

namespace physics {

class RigidBody;
class World;

// Bullet's collision setup and dynamics world for one kit world, with the kit's hooks: the
// pre-step of the bodies (damping and kinematic motion) and the kit's pass over the
// manifolds between narrow phase and solver.
class WorldEngine {
public:
    explicit WorldEngine(World& owner);
    ~WorldEngine();

    btDiscreteDynamicsWorld& dynamics();
    btCollisionDispatcher& dispatcher() { return dispatcher_; }
    // Bullet's box update of each marked body, in order, its mark cleared, asking the memory
    // for the bodies a few ahead (the bodies moved outside a step lie far apart).
    void refreshBoxes(const std::vector<RigidBody*>& marked);

private:
    class Dynamics;

    // Bullet's pool of pair algorithms holds elements the size of its largest own algorithm and
    // does not check what is put in them: the kit's algorithms must fit.
    static btDefaultCollisionConstructionInfo collisionInfo();

    CustomPairAlgorithm::CreateFunc customPairs_;
    SingleShapePairAlgorithm::CreateFunc singleShapePairs_;
    btDefaultCollisionConfiguration config_{collisionInfo()};
    btCollisionDispatcher dispatcher_;
    PairCache pairs_;  // before the broad phase, which uses it until its end
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<Dynamics> dynamics_;
};

}  // namespace physics
