#pragma once

// Bullet's parts of one kit world; included only by the kit's sources.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/BulletConvert.h"
#include "physics/CustomPairAlgorithm.h"
#include "physics/SingleShapePairAlgorithm.h"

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

    // Bullet's hashed pair cache that also keeps each proxy's partners, so a body leaving the
    // world drops its own pairs instead of scanning every pair of the world (Bullet scans
    // twice per body). The pairs are cleaned and removed in the order the scans take them, so
    // the pair list, the dispatcher's manifolds and their order end as with the scans.
    class PairCache : public btHashedOverlappingPairCache {
    public:
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
        // Bullet's walk over the pairs (a pair the callback answers true for is removed and
        // its place looked at again), asking the memory for the pairs' parts a few ahead.
        void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* d) override;

    private:
        // The list places of the proxy's pairs, in increasing order.
        void placesOf(btBroadphaseProxy* proxy, std::vector<int>& out);
        void forget(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);
        void prefetchPair(int i) const;
        std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
        std::vector<int> places_;  // scratch
    };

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
