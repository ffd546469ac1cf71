#include "physics/WorldEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "physics/BulletFields.h"
#include "physics/RigidBody.h"
#include "physics/World.h"
#include "runtime/Prefetch.h"

namespace physics {

namespace {

// The island Bullet files a manifold under: its first body's, or its second's when the first
// is static.
int manifoldIsland(const btPersistentManifold* m) {
    const int tag = m->getBody0()->getIslandTag();
    return tag >= 0 ? tag : m->getBody1()->getIslandTag();
}

// The identity exactly, no entry a negative zero: each row's bits are those of the identity's.
bool isIdentity(const btMatrix3x3& m) {
    static constexpr double kRows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        if (std::memcmp(&m[r][0], kRows[r], sizeof kRows[r]) != 0) return false;
    return true;
}

// The kit damps in its pre-step and leaves Bullet's damping at zero (and its additional
// damping off), where Bullet's damping scales the velocities by pow(1, h), which is 1.
void applyBulletDamping(btRigidBody& body, btScalar h) {
    if (body.getLinearDamping() != 0 || body.getAngularDamping() != 0) body.applyDamping(h);
}

// A manifold's island is read through its bodies, which lie at its back: asked for in two
// stages, the manifold's back a few manifolds ahead, then the bodies' lines holding their tags.
void prefetchIslandTags(btPersistentManifold* const* list, int n, int i) {
    constexpr int kManifolds = 12, kBodies = 6;
    if (i + kManifolds < n) rt::prefetchLines(reinterpret_cast<const char*>(list[i + kManifolds] + 1) - 128, 128);
    if (i + kBodies < n) {
        const btPersistentManifold* m = list[i + kBodies];
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()})
            rt::prefetchLines(BulletFields::islandTagOf(o), sizeof(int));
    }
}

// A body that stands unrotated and does not turn (a loose item, whose rotation factor of
// zero keeps its angular velocity at zero) moves by its velocity alone: Bullet's exponential
// map takes it through a quaternion and back to the same identity, bit for bit.
bool movesStraight(const btRigidBody& body) {
    const btVector3& w = body.getAngularVelocity();
    return w.x() == 0 && w.y() == 0 && w.z() == 0 && isIdentity(body.getWorldTransform().getBasis());
}

// Where the body will stand after a step of h, as Bullet's integration puts it.
void predictPlace(btRigidBody& body, btScalar h, btTransform& out) {
    if (!movesStraight(body)) return body.predictIntegratedTransform(h, out);
    const btTransform& now = body.getWorldTransform();
    out.setOrigin(now.getOrigin() + body.getLinearVelocity() * h);
    out.setBasis(now.getBasis());
}

// The passes over the moving bodies read each body's place, velocities and state, far apart
// from one body to the next: the lines of the body a few places ahead are asked for early.
constexpr int kBodiesAhead = 6;

void prefetchBody(const btRigidBody* body) {
    if (!body) return;
    rt::prefetchLines(body, 512);  // its place, flags and activation state
    rt::prefetchLines(&body->getLinearVelocity(), 128);
    rt::prefetchLines(&body->getInvInertiaTensorWorld(), 128);
}

// What the pre-step reads and writes of Bullet's body: its flags and state, its kind and the
// kit's body, its velocities and their revision (its places only for a kinematic body, which
// is rare). Every object of a kit world is a rigid body the kit made.
void prefetchPreStep(const btCollisionObject* o) {
    const auto* body = static_cast<const btRigidBody*>(o);
    rt::prefetchLines(BulletFields::islandTagOf(o), sizeof(int));
    rt::prefetchLines(BulletFields::userPointerOf(o), sizeof(void*));
    rt::prefetchLines(BulletFields::revisionOf(o), sizeof(int));
    rt::prefetchLines(&body->getLinearVelocity(), 2 * sizeof(btVector3));  // and the angular one
}

void prefetchAhead(const btAlignedObjectArray<btRigidBody*>& bodies, int i) {
    if (i + kBodiesAhead < bodies.size()) prefetchBody(bodies[i + kBodiesAhead]);
}

// A body's box update reads the body's places, flags and shape, then its broad-phase proxy, then
// the proxy's tree leaf and its neighbours in the proxies' list, each found through the one
// before: asked for in stages, a stage per distance ahead of the body being updated.
constexpr int kBoxObject = 8, kBoxProxy = 5, kBoxLeaf = 2;

void prefetchBoxObject(const btCollisionObject* o) {
    rt::prefetchLines(o, 448);
}

void prefetchBoxProxy(const btCollisionObject* o) {
    rt::prefetchLines(o->getBroadphaseHandle(), 128);
}

void prefetchBoxLeaf(const btCollisionObject* o) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    if (!proxy) return;
    rt::prefetchLines(proxy->leaf, 64);
    rt::prefetchLines(proxy->links[0], 128);
    rt::prefetchLines(proxy->links[1], 128);
}

// The stages for the body `at` places ahead; `objectAt` gives the body at a place or null.
template <typename ObjectAt>
void prefetchBoxes(ObjectAt objectAt, int i) {
    if (const btCollisionObject* o = objectAt(i + kBoxObject)) prefetchBoxObject(o);
    if (const btCollisionObject* o = objectAt(i + kBoxProxy)) prefetchBoxProxy(o);
    if (const btCollisionObject* o = objectAt(i + kBoxLeaf)) prefetchBoxLeaf(o);
}

}  // namespace

class WorldEngine::Dynamics : public btDiscreteDynamicsWorld {
public:
    Dynamics(World& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
             btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {
        setInternalTickCallback(&Dynamics::preTick, this, true);
    }

    // Filtering per shape, the kit's material means and shapes that push nothing all act
    // on the fresh manifold points, before the solver sees them.
    void performDiscreteCollisionDetection() override {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        owner_.processManifolds();
    }

    // Bullet sorts the awake manifolds by island with a quicksort that pivots on the middle
    // entry; a list of two ordered runs (every resting body that gained a second manifold,
    // as loose items do when they cross a cell edge on a belt) makes that sort quadratic. The
    // solver gets the list ordered by island (one pair's manifolds keep their order), and the
    // list's own order comes back afterwards, so nothing outside the solver sees a change.
    void solveConstraints(btContactSolverInfo& info) override {
        const bool reordered = orderByIsland();
        btDiscreteDynamicsWorld::solveConstraints(info);
        if (reordered) restoreOrder();
    }

    // Bullet walks every body once more for each of its small per-body tasks around a step; the
    // kit does each in a walk that has the body at hand anyway (the kit takes one Bullet step
    // per call, so these run once per step as Bullet's do). Each task reads and writes only its
    // own body, and none reads what the tasks it now runs beside write, so every body ends each
    // step as Bullet's walks leave it:
    // - the kinematic bodies' velocities from their last move, in the pre-step (see preTick);
    // - gravity, beside the damping in the pass that places the bodies ahead (neither reads
    //   the other's forces or velocities);
    // - the forces' reset, at the end of the pass that puts bodies to sleep, after which
    //   nothing in the step reads a force.
    // A step too short for Bullet to take still ends with the forces reset, as Bullet's does.
    void saveKinematicState(btScalar) override {}
    void applyGravity() override {}
    void clearForces() override {}
    int stepSimulation(btScalar h, int most, btScalar fixed) override {
        const int steps = btDiscreteDynamicsWorld::stepSimulation(h, most, fixed);
        if (steps == 0) btDiscreteDynamicsWorld::clearForces();
        return steps;
    }
    // The kit's bodies have no motion state, so Bullet's walk to tell them their places finds
    // nothing to do.
    void synchronizeMotionStates() override {}

    // Bullet's own, with the bodies asked for ahead, and the forces reset (see above).
    void updateActivationState(btScalar h) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            prefetchAhead(m_nonStaticRigidBodies, i);
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body) continue;
            updateSleep(*body, h);
            body->clearForces();
        }
    }

    // Bullet's three passes over the moving bodies, each placing every body ahead by a step,
    // with the straight move for the bodies that allow it; the rest go through Bullet's own.
    // The pass that makes the predictive contacts follows this one: a body that does not sweep
    // (none of the kit's, which sets no sweep threshold) only has its hit fraction reset, which
    // is done here while the body is at hand, and the sweeping ones are left to that pass.
    // Gravity joins each awake body's forces here too (see applyGravity), ahead of the damping
    // and the place ahead, which read no forces.
    void predictUnconstraintMotion(btScalar h) override {
        sweeping_.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            prefetchAhead(m_nonStaticRigidBodies, i);
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive()) body->applyGravity();
            if (!body->isStaticOrKinematicObject()) {
                applyBulletDamping(*body, h);
                predictPlace(*body, h, body->getInterpolationWorldTransform());
            }
            if (sweeps(*body))
                sweeping_.push_back(body);
            else
                body->setHitFraction(1);
        }
    }

    // Its place ahead serves only a body that sweeps; it is worked out from every body's place
    // ahead, so after the pass above.
    void createPredictiveContacts(btScalar h) override {
        releasePredictiveContacts();
        for (btRigidBody*& body : sweeping_) createPredictiveContactsInternal(&body, 1, h);
    }

    // Bullet's walk: every body's box when all are to be updated (Bullet's default), else the
    // awake bodies', with the bodies asked for ahead.
    void updateAabbs() override {
        const btCollisionObjectArray& objects = getCollisionObjectArray();
        const int n = objects.size();
        const auto objectAt = [&objects, n](int at) -> const btCollisionObject* {
            return at < n ? objects[at] : nullptr;
        };
        for (int i = 0; i < n; ++i) {
            prefetchBoxes(objectAt, i);
            btCollisionObject* o = objects[i];
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }

    void integrateTransforms(btScalar h) override {
        if (m_applySpeculativeContactRestitution) return btDiscreteDynamicsWorld::integrateTransforms(h);
        btTransform next;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            prefetchAhead(m_nonStaticRigidBodies, i);
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (sweeps(*body) || !movesStraight(*body)) {
                integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, h);
                continue;
            }
            body->setHitFraction(1);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            predictPlace(*body, h, next);
            body->proceedToTransform(next);
        }
    }

private:
    bool sweeps(const btRigidBody& body) const {
        return getDispatchInfo().m_useContinuous && body.getCcdSquareMotionThreshold() != 0;
    }

    static void preTick(btDynamicsWorld* world, btScalar h) {
        auto* self = static_cast<Dynamics*>(world->getWorldUserInfo());
        const btCollisionObjectArray& objects = self->getCollisionObjectArray();
        // The kit's body is found through Bullet's: Bullet's is asked for further ahead.
        for (int i = 0; i < objects.size(); ++i) {
            if (i + 2 * kBodiesAhead < objects.size()) prefetchPreStep(objects[i + 2 * kBodiesAhead]);
            if (i + kBodiesAhead < objects.size()) rt::prefetchLines(objects[i + kBodiesAhead]->getUserPointer(), 128);
            btCollisionObject* o = objects[i];
            if (btRigidBody* b = btRigidBody::upcast(o);
                b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
                b->saveKinematicState(h);
            if (auto* body = static_cast<RigidBody*>(o->getUserPointer())) body->preStep(h);
        }
    }

    // A body still for long enough is put to sleep (its island decides when), one that moves
    // wakes: Bullet's rule for one body.
    static void updateSleep(btRigidBody& body, btScalar h) {
        body.updateDeactivation(h);
        if (!body.wantsSleeping()) {
            if (body.getActivationState() != DISABLE_DEACTIVATION) body.setActivationState(ACTIVE_TAG);
            return;
        }
        if (body.isStaticOrKinematicObject()) return body.setActivationState(ISLAND_SLEEPING);
        if (body.getActivationState() == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
        if (body.getActivationState() == ISLAND_SLEEPING) {
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
        }
    }

    bool orderByIsland() {
        btDispatcher* d = getDispatcher();
        const int n = d->getNumManifolds();
        btPersistentManifold** list = n > 1 ? d->getInternalManifoldPointer() : nullptr;
        if (!list) return false;
        byIsland_.resize(size_t(n));
        bool ordered = true;
        for (int i = 0; i < n; ++i) {
            prefetchIslandTags(list, n, i);
            byIsland_[size_t(i)] = {manifoldIsland(list[i]), list[i]};
            ordered = ordered && (i == 0 || byIsland_[size_t(i - 1)].first <= byIsland_[size_t(i)].first);
        }
        if (ordered) return false;
        original_.assign(list, list + n);
        std::stable_sort(byIsland_.begin(), byIsland_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < n; ++i) place(list, i, byIsland_[size_t(i)].second);
        return true;
    }

    // The solver makes and releases no manifolds, so the saved list is still the whole list.
    void restoreOrder() {
        btPersistentManifold** list = getDispatcher()->getInternalManifoldPointer();
        for (size_t i = 0; i < original_.size(); ++i) place(list, int(i), original_[i]);
    }

    // The dispatcher finds a manifold's slot through its index when releasing it.
    static void place(btPersistentManifold** list, int index, btPersistentManifold* m) {
        list[index] = m;
        m->m_index1a = index;
    }

    World& owner_;
    std::vector<btRigidBody*> sweeping_;  // of the running step, in Bullet's order
    std::vector<std::pair<int, btPersistentManifold*>> byIsland_;  // scratch of each step
    std::vector<btPersistentManifold*> original_;
};

btDefaultCollisionConstructionInfo WorldEngine::collisionInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize =
        int(std::max(sizeof(SingleShapePairAlgorithm), sizeof(CustomPairAlgorithm)));
    return info;
}

WorldEngine::WorldEngine(World& owner)
    : dispatcher_(&config_),
      broadphase_(&pairs_),
      dynamics_(std::make_unique<Dynamics>(owner, &dispatcher_, &broadphase_, &solver_, &config_)) {
    // Every pair with a custom geometry goes to the kit's collision matrix.
    const int convex[] = {SPHERE_SHAPE_PROXYTYPE,   BOX_SHAPE_PROXYTYPE,     CYLINDER_SHAPE_PROXYTYPE,
                          CONE_SHAPE_PROXYTYPE,     CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                          CUSTOM_CONCAVE_SHAPE_TYPE};
    for (int type : convex) {
        dispatcher_.registerCollisionCreateFunc(type, CUSTOM_CONCAVE_SHAPE_TYPE, &customPairs_);
        dispatcher_.registerCollisionCreateFunc(CUSTOM_CONCAVE_SHAPE_TYPE, type, &customPairs_);
    }
    // Every body is a compound of its shapes; most have one.
    dispatcher_.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &singleShapePairs_);
}

WorldEngine::~WorldEngine() = default;

void WorldEngine::refreshBoxes(const std::vector<RigidBody*>& bodies) {
    const int n = int(bodies.size());
    // The kit's body leads to Bullet's: it is asked for further ahead.
    const auto objectAt = [&bodies, n](int at) -> const btCollisionObject* {
        return at < n ? bodies[size_t(at)]->bulletBody() : nullptr;
    };
    for (int i = 0; i < n; ++i) {
        if (i + 2 * kBoxObject < n) rt::prefetchLines(bodies[size_t(i + 2 * kBoxObject)], 128);
        prefetchBoxes(objectAt, i);
        RigidBody* body = bodies[size_t(i)];
        body->broadphaseDirty = false;
        dynamics_->updateSingleAabb(body->bulletBody());
    }
}

btDiscreteDynamicsWorld& WorldEngine::dynamics() {
    return *dynamics_;
}

}  // namespace physics
