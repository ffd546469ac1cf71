#include "physics/PairCache.h"

#include "physics/SingleShapePairAlgorithm.h"

#include <algorithm>
#include <utility>

#include "runtime/Prefetch.h"

namespace physics {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() != before) {
        partners_[a].push_back(b);
        partners_[b].push_back(a);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) {
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    if (getNumOverlappingPairs() != before) {
        forget(a, b);
        forget(b, a);
    }
    return data;
}

void PairCache::forget(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    std::vector<btBroadphaseProxy*>& list = it->second;
    auto at = std::find(list.begin(), list.end(), partner);
    if (at == list.end()) return;
    *at = list.back();
    list.pop_back();
    if (list.empty()) partners_.erase(it);
}

void PairCache::placesOf(btBroadphaseProxy* proxy, std::vector<int>& out) {
    out.clear();
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : it->second) {
        btBroadphaseProxy *a = proxy, *b = other;
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        if (btBroadphasePair* pair = findPair(a, b)) out.push_back(int(pair - first));
    }
    std::sort(out.begin(), out.end());
}

// Bullet's scan cleans every pair of the proxy in list order.
void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) {
    placesOf(proxy, places_);
    btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (int i : places_) cleanOverlappingPair(first[i], d);
}

// Bullet's scan walks the list from the front and removes each pair of the proxy, the list's
// last pair taking its place (and being looked at next). So the pairs go in order of place,
// and when the last pair was one of them, it goes next from the place it moved to.
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
    placesOf(proxy, places_);
    size_t lo = 0, hi = places_.size();
    while (lo < hi) {
        const int at = places_[lo];
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArrayPtr()[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, d);
        if (at != last && places_[hi - 1] == last) {
            --hi;  // the moved pair now lies at `at`, the front of what is left
        } else {
            ++lo;
        }
    }
    partners_.erase(proxy);
}

void PairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* d) {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        prefetchPair(i);
        btBroadphasePair& pair = pairs[i];
        if (callback->processOverlap(pair))
            removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, d);
        else
            ++i;
    }
}

// A pair's algorithm and its two bodies, then each body's compound, then the shapes and the
// shape pair's algorithm, then what that algorithm reads, each found through the one before:
// asked for in stages, each reading only what an earlier one fetched. A pair of two compounds
// has the kit's single-shape pair algorithm (the kit's worlds register it for every such pair).
void PairCache::prefetchPair(int i) const {
    constexpr int kProxies = 12, kBodies = 9, kCompounds = 7, kShapes = 5, kParts = 3;
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int n = pairs.size();
    const auto shapeOf = [](const btBroadphaseProxy* proxy) {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getCollisionShape();
    };
    const auto kitPair = [&shapeOf](const btBroadphasePair& p) -> const SingleShapePairAlgorithm* {
        if (!p.m_algorithm || shapeOf(p.m_pProxy0)->getShapeType() != COMPOUND_SHAPE_PROXYTYPE ||
            shapeOf(p.m_pProxy1)->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
            return nullptr;
        return static_cast<const SingleShapePairAlgorithm*>(p.m_algorithm);
    };
    if (i + kProxies < n) {
        const btBroadphasePair& p = pairs[i + kProxies];
        rt::prefetchLines(p.m_pProxy0);
        rt::prefetchLines(p.m_pProxy1);
        rt::prefetchLines(p.m_algorithm, 128);
    }
    // A proxy the pair before has on the same side (the ground, in most pairs of an area) was
    // asked for a pair earlier.
    const auto newProxy = [&pairs](int at, int side) -> const btBroadphaseProxy* {
        const auto proxyOf = [side](const btBroadphasePair& p) { return side ? p.m_pProxy1 : p.m_pProxy0; };
        const btBroadphaseProxy* proxy = proxyOf(pairs[at]);
        return at > 0 && proxyOf(pairs[at - 1]) == proxy ? nullptr : proxy;
    };
    if (i + kBodies < n)
        for (int side = 0; side < 2; ++side)
            if (const btBroadphaseProxy* proxy = newProxy(i + kBodies, side)) rt::prefetchLines(proxy->m_clientObject, 512);
    if (i + kCompounds < n)
        for (int side = 0; side < 2; ++side)
            if (const btBroadphaseProxy* proxy = newProxy(i + kCompounds, side)) rt::prefetchLines(shapeOf(proxy), 192);
    if (i + kShapes < n)
        if (const SingleShapePairAlgorithm* a = kitPair(pairs[i + kShapes])) a->prefetchShapes();
    if (i + kParts < n)
        if (const SingleShapePairAlgorithm* a = kitPair(pairs[i + kParts])) a->prefetchChildParts();
}

}  // namespace physics
