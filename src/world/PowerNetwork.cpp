#include "world/PowerNetwork.h"

#include "runtime/ClassBuilder.h"
#include "world/Area.h"

namespace world {

PowerNetwork::PowerNetwork(rt::Ref<Area> a) : area(std::move(a)) {}

void PowerNetwork::advanceFrame(double) {}

void PowerNetwork::reflect(rt::ClassBuilder<PowerNetwork>& c) {
    c.name("world.PowerNetwork")
        .ctor<rt::Ref<Area>>({rt::Dynamic()})
        .field("area", &PowerNetwork::area)
        .method("advanceFrame", &PowerNetwork::advanceFrame);
}

}  // namespace world
