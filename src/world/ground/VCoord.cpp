/*
 * Registers the cell point with the runtime as world.VCoord, with its four fields and a
 * constructor whose omitted arguments default to zero.
 */
#include "world/ground/VCoord.h"

#include "runtime/ClassBuilder.h"

namespace world {

void VCoord::reflect(rt::ClassBuilder<VCoord>& c) {
    using D = rt::Dynamic;
    c.name("world.VCoord")
        .ctor<int32_t, int32_t, int32_t, double>({D(int32_t(0)), D(int32_t(0)), D(int32_t(0)), D(0.0)})
        .field("x", &VCoord::x)
        .field("y", &VCoord::y)
        .field("z", &VCoord::z)
        .field("noise", &VCoord::noise);
}

}  // namespace world
