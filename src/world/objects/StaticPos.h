#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Point;
}

namespace world {

// A fixed place standing where a world object is expected (a sound played at a point).
class StaticPos : public rt::RefObj {
    RT_CLASS(StaticPos)
public:
    double x = 0, y = 0, z = 0;

    StaticPos(double x = 0, double y = 0, double z = 0) : x(x), y(y), z(z) {}

    // Writes (x, y, z, 1) into p and returns it.
    quonda::renderer::Point* getWorldPosition(quonda::renderer::Point* p);
    // A fixed place belongs to every area.
    bool inArea(const rt::Dynamic&) const { return true; }
};

}  // namespace world
