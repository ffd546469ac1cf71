#include "physics/CustomPairAlgorithm.h"

#include <cmath>
#include <new>
#include <optional>

#include "physics/BulletConvert.h"
#include "physics/World.h"
#include "runtime/Prefetch.h"

namespace physics {

namespace {

// The wrapper of a compound's child carries the child's index, which is the shape's place in its
// body's list (shapes of one geometry share their form, so the form cannot name the shape).
Shape* kitShapeOf(const btCollisionObjectWrapper* w) {
    auto* body = static_cast<const RigidBody*>(w->getCollisionObject()->getUserPointer());
    return body ? body->getShape(w->m_index) : nullptr;
}

}  // namespace

btCollisionAlgorithm* CustomPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* w0,
    const btCollisionObjectWrapper* w1) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CustomPairAlgorithm));
    return new (memory) CustomPairAlgorithm(info, w0, w1);
}

CustomPairAlgorithm::CustomPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1)
    : btActivatingCollisionAlgorithm(info, w0, w1) {}

CustomPairAlgorithm::~CustomPairAlgorithm() {
    Contact::keep(&contact_, nullptr);
    for (int i = 0; i < numSlots(); ++i)
        if (btPersistentManifold* m = slot(i)) m_dispatcher->releaseManifold(m);
}

void CustomPairAlgorithm::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                           const btDispatcherInfo&, btManifoldResult*) {
    Shape *s0 = kitShapeOf(w0), *s1 = kitShapeOf(w1);
    auto* body = static_cast<RigidBody*>(w0->getCollisionObject()->getUserPointer());
    World* world = body ? body->getWorld() : nullptr;
    if (!s0 || !s1 || !world) return;
    // The matrix keeps a detector it replaces while one runs (between the world's
    // detectionBegins and detectionEnds).
    Detector* detector = world->getCollisionMatrix()->getDetector(s0->getGeometry()->type(), s1->getGeometry()->type());
    if (!detector) {
        clearManifolds(0);
        return;
    }
    Contact* contact = world->contactFor(s0, s1, &contact_);
    world->detectionBegins();
    World::DetectorArgs& shared = world->detectorArgs();
    std::optional<World::DetectorArgs> fresh;
    World::DetectorArgs& args = shared.inUse ? fresh.emplace() : shared;
    args.inUse = true;
    w0_ = w0, w1_ = w1;
    args.result->clear();
    fromBt(w0->getWorldTransform(), *args.place0);
    fromBt(w1->getWorldTransform(), *args.place1);
    ContactSink* before = contact->sink;
    contact->sink = this;
    // A detector is the kit user's code: what it throws must not unwind through Bullet's
    // step, so the world raises it once the step is over.
    try {
        detector->detect(args.result.get(), s0->getGeometry(), s1->getGeometry(), args.place0.get(), args.place1.get(),
                         contact);
    } catch (...) {
        world->deferError(std::current_exception());
    }
    args.inUse = false;
    contact->sink = before;
    w0_ = w1_ = nullptr;
    world->detectionEnds();
}

void CustomPairAlgorithm::getAllContactManifolds(btManifoldArray& out) {
    for (int i = 0; i < numSlots(); ++i)
        if (btPersistentManifold* m = slot(i)) out.push_back(m);
}

void CustomPairAlgorithm::refreshManifolds(btManifoldResult* resultOut) {
    for (int i = 0; i < numSlots(); ++i) {
        btPersistentManifold* m = slot(i);
        if (!m || !m->getNumContacts()) continue;
        resultOut->setPersistentManifold(m);
        resultOut->refreshContactPoints();
        resultOut->setPersistentManifold(nullptr);
    }
}

// A manifold's first point lies at its front, its bodies and point count at its back. The
// pair's contact holds what its detector reads and writes of it in its first lines.
void CustomPairAlgorithm::prefetchManifolds() const {
    rt::prefetchLines(contact_, 192);
    for (const btPersistentManifold* m : inline_) {
        if (!m) break;
        rt::prefetchLines(m, 256);
        rt::prefetchLines(reinterpret_cast<const char*>(m + 1) - 128, 128);
    }
}

btPersistentManifold*& CustomPairAlgorithm::slot(int index) {
    if (index < kInline) return inline_[index];
    if (more_.size() <= size_t(index - kInline)) more_.resize(size_t(index - kInline) + 1, nullptr);
    return more_[size_t(index - kInline)];
}

btPersistentManifold* CustomPairAlgorithm::manifold(int index) {
    if (index < 0) return nullptr;
    btPersistentManifold*& m = slot(index);
    if (!m && w0_) m = m_dispatcher->getNewManifold(w0_->getCollisionObject(), w1_->getCollisionObject());
    return m;
}

void CustomPairAlgorithm::initManifold(int index) {
    if (btPersistentManifold* m = manifold(index)) m->clearManifold();
}

// The points join the manifold as Bullet's own do: a point near a kept one replaces it, so a
// resting face gathers its corners over a few steps.
void CustomPairAlgorithm::setResult(int index, const DetectorResult& r) {
    btPersistentManifold* m = manifold(index);
    if (!m || !w0_) return;
    const btTransform& trA = w0_->getCollisionObject()->getWorldTransform();
    const btTransform& trB = w1_->getCollisionObject()->getWorldTransform();
    btVector3 normal = toBt(*r.normal);
    for (int32_t i = 0; i < r.numPoints; ++i) {
        const DetectorResult::Point& p = r.points[size_t(i)];
        btVector3 onA(p.position1[0], p.position1[1], p.position1[2]),
            onB(p.position2[0], p.position2[1], p.position2[2]);
        if (!std::isfinite(onA.x() + onA.y() + onA.z() + onB.x() + onB.y() + onB.z() + p.depth)) continue;
        btManifoldPoint point(trA.invXform(onA), trB.invXform(onB), normal, -p.depth);
        point.m_positionWorldOnA = onA;
        point.m_positionWorldOnB = onB;
        point.m_index0 = w0_->m_index;
        point.m_index1 = w1_->m_index;
        point.m_partId0 = p.id;
        int kept = m->getCacheEntry(point);
        if (kept >= 0)
            m->replaceContactPoint(point, kept);
        else
            m->addManifoldPoint(point);
    }
    m->refreshContactPoints(trA, trB);
}

void CustomPairAlgorithm::clearManifolds(int count) {
    for (int i = count < 0 ? 0 : count; i < numSlots(); ++i)
        if (btPersistentManifold* m = slot(i)) m->clearManifold();
}

}  // namespace physics
