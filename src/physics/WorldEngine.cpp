#include "physics/WorldEngine.h"

#include "physics/World.h"

namespace physics {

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

private:
    static void preTick(btDynamicsWorld* world, btScalar h) {
        auto* self = static_cast<Dynamics*>(world->getWorldUserInfo());
        const btCollisionObjectArray& objects = self->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (auto* body = static_cast<RigidBody*>(objects[i]->getUserPointer())) body->preStep(h);
    }

    World& owner_;
};

WorldEngine::WorldEngine(World& owner)
    : dispatcher_(&config_),
      dynamics_(std::make_unique<Dynamics>(owner, &dispatcher_, &broadphase_, &solver_, &config_)) {
    // Every pair with a custom geometry goes to the kit's collision matrix.
    const int convex[] = {SPHERE_SHAPE_PROXYTYPE,   BOX_SHAPE_PROXYTYPE,     CYLINDER_SHAPE_PROXYTYPE,
                          CONE_SHAPE_PROXYTYPE,     CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                          CUSTOM_CONCAVE_SHAPE_TYPE};
    for (int type : convex) {
        dispatcher_.registerCollisionCreateFunc(type, CUSTOM_CONCAVE_SHAPE_TYPE, &customPairs_);
        dispatcher_.registerCollisionCreateFunc(CUSTOM_CONCAVE_SHAPE_TYPE, type, &customPairs_);
    }
}

WorldEngine::~WorldEngine() = default;

btDiscreteDynamicsWorld& WorldEngine::dynamics() {
    return *dynamics_;
}

}  // namespace physics
