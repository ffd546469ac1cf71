/*
 * Holds one cell's material change as plain integers, stored as given without a range check, and
 * registers them for access by name.
 */
#include "quonda/voxels/world/ChunkEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::voxels::world {

// Chunk::set also refills a spare event field by field instead of constructing one, so a field
// added here must be reset there too.
ChunkEvent::ChunkEvent(rt::String t, int32_t x_, int32_t y_, int32_t z_, int32_t oldMaterial_, int32_t newMaterial_)
    : Event(std::move(t)), x(x_), y(y_), z(z_), oldMaterial(oldMaterial_), newMaterial(newMaterial_) {}

void ChunkEvent::reflect(rt::ClassBuilder<ChunkEvent>& c) {
    c.name("com.brellwick.quonda.voxels.world.ChunkEvent")
        .parent<event::Event>()
        .ctor<rt::String, int32_t, int32_t, int32_t, int32_t, int32_t>()
        .field("x", &ChunkEvent::x)
        .field("y", &ChunkEvent::y)
        .field("z", &ChunkEvent::z)
        .field("oldMaterial", &ChunkEvent::oldMaterial)
        .field("newMaterial", &ChunkEvent::newMaterial);
}

}  // namespace quonda::voxels::world
