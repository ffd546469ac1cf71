#pragma once

// Bullet's parts of one kit world; included only by the kit's sources.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "physics/BulletConvert.h"
#include "physics/CustomPairAlgorithm.h"

namespace physics {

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

private:
    class Dynamics;

    CustomPairAlgorithm::CreateFunc customPairs_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<Dynamics> dynamics_;
};

}  // namespace physics
