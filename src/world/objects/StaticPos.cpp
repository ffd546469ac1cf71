/*
 * Stands in for a world object by answering position queries with three stored coordinates, and
 * registers itself so that scripts can build one.
 */
#include "world/objects/StaticPos.h"

#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace world {

quonda::renderer::Point* StaticPos::getWorldPosition(quonda::renderer::Point* p) {
    rt::checkNotNull(p);
    // The w of 1 marks a position rather than a direction, so a matrix's translation applies to
    // it.
    p->x = x, p->y = y, p->z = z, p->w = 1;
    return p;
}

void StaticPos::reflect(rt::ClassBuilder<StaticPos>& c) {
    c.name("world.StaticPos")
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &StaticPos::x)
        .field("y", &StaticPos::y)
        .field("z", &StaticPos::z)
        .method("getWorldPosition", &StaticPos::getWorldPosition)
        .method("inArea", &StaticPos::inArea);
}

}  // namespace world
