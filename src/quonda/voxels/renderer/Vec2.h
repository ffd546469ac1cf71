#pragma once

#include "quonda/event/EventDispatcher.h"

namespace quonda::renderer {
class Point;
}

namespace quonda::voxels::renderer {

// A 2-vector whose changes are announced with an "updated" event, so that whoever keeps it
// as a source (a shader uniform, a texture scale) can react. Direct field writes announce
// nothing until the owner calls update().
class Vec2 : public event::EventDispatcher {
    RT_CLASS(Vec2)
public:
    double x = 0, y = 0;

    explicit Vec2(double x = 0, double y = 0);

    // Announces the current values.
    void update();
    // Stores and announces only when a component differs (NaN always differs).
    void set(double x, double y);
    void copy(const Vec2* other);
    // The point's x and y; its z and w are ignored.
    void copyPoint(const quonda::renderer::Point* p);
    // Same values, no listeners.
    rt::Ref<Vec2> clone() const;
};

// Exact comparison for the observable vectors: a NaN on either side counts as a change.
inline bool componentChanged(double stored, double value) {
    return !(stored == value);
}

// Dispatches a new "updated" event on a vector.
void dispatchUpdated(event::EventDispatcher& vector);

}  // namespace quonda::voxels::renderer
