#pragma once

#include "physics/ContactCallback.h"

namespace world {

// The contact callback of every object shape. It works out which object touches what (another
// object, the ground or a world block, a loose item) and queues the object's hook on the main
// thread's queue of deferred functions: no hook runs inside a world step, where removing a
// body would disturb the step.
class ObjectContactCallback : public physics::ContactCallback {
    RT_CLASS(ObjectContactCallback)
public:
    // Collision group of loose items.
    static constexpr int32_t ITEM_GROUP = 4;

    ObjectContactCallback();
    void beginContact(physics::Contact* contact) override;
    void endContact(physics::Contact* contact) override;
    void preSolve(physics::Contact* contact) override;
    void postSolve(physics::Contact* contact) override;

private:
    static void route(physics::Contact* contact, bool begin);
};

}  // namespace world
