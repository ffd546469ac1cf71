#include "world/ItemParticle.h"

#include "runtime/ClassBuilder.h"

namespace world {

ItemParticle::ItemParticle() = default;

void ItemParticle::reflect(rt::ClassBuilder<ItemParticle>& c) {
    c.name("world.ItemParticle").ctor<>().field("body", &ItemParticle::body);
}

}  // namespace world
