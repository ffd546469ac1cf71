#pragma once

// Bullet's pair cache of a kit world; included only by the kit's sources (and the benchmark that
// holds it against Bullet's own).

#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

namespace physics {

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

}  // namespace physics
