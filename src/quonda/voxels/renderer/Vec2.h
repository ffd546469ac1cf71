#pragma once

#include "quonda/event/EventDispatcher.h"

namespace quonda::renderer {
class Point;
}

namespace quonda::voxels::renderer {

// A 2-vector whose changes are announced with an "updated" event, so that the shaders
// holding it as a uniform source refresh when it is set.
class Vec2 : public event::EventDispatcher {
    RT_CLASS(Vec2)
public:
    double x = 0, y = 0;

    explicit Vec2(double x = 0, double y = 0);

    // Announces the current values.
    void update();
    void set(double x, double y);
    void copy(const Vec2* other);
    void copyPoint(const quonda::renderer::Point* p);
    rt::Ref<Vec2> clone() const;
};

}  // namespace quonda::voxels::renderer
