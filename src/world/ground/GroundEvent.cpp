/*
 * Stores the cell and its two words exactly as given, passing only the type to the base event, and
 * registers the six-argument constructor and the five fields under the name scripts use.
 */
#include "world/ground/GroundEvent.h"

#include "runtime/ClassBuilder.h"

namespace world {

GroundEvent::GroundEvent(rt::String t, int32_t x_, int32_t y_, int32_t z_, int32_t o, int32_t c)
    : Event(std::move(t)), x(x_), y(y_), z(z_), old(o), current(c) {}

void GroundEvent::reflect(rt::ClassBuilder<GroundEvent>& c) {
    c.name("world.GroundEvent")
        .parent<quonda::event::Event>()
        .ctor<rt::String, int32_t, int32_t, int32_t, int32_t, int32_t>()
        .field("x", &GroundEvent::x)
        .field("y", &GroundEvent::y)
        .field("z", &GroundEvent::z)
        .field("old", &GroundEvent::old)
        .field("current", &GroundEvent::current);
}

}  // namespace world
