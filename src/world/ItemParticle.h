#pragma once

#include "physics/RigidBody.h"
#include "runtime/Class.h"

namespace world {

// A loose item lying or moving in an area: its body carries one sphere shape of collision
// group 4 whose user data is the item.
class ItemParticle : public rt::RefObj {
    RT_CLASS(ItemParticle)
public:
    rt::Ref<physics::RigidBody> body;

    ItemParticle();
};

}  // namespace world
