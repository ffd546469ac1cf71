#pragma once

// The classes a world benchmark's areas, objects and records reach by name, registered once
// before the first area is made.

#include "physics/Register.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Register.h"
#include "world/base/Register.h"

namespace worldbench {

inline void registerWorldClasses() {
    quonda::common::registerClasses();
    quonda::event::registerClasses();
    quonda::renderer::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::world::registerClasses();
    physics::registerClasses();
    world::registerClasses();
}

}  // namespace worldbench
