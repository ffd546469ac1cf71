#pragma once

#include "quonda/voxels/renderer/Vec2.h"

namespace quonda::renderer {
class Point;
}

namespace quonda::voxels::renderer {

// A 3-vector whose changes are announced with an "updated" event, so that whoever keeps it
// as a source (a shader uniform, a texture scale) can react. Direct field writes announce
// nothing until the owner calls update().
class Vec3 : public event::EventDispatcher {
    RT_CLASS(Vec3)
public:
    double x = 0, y = 0, z = 0;

    explicit Vec3(double x = 0, double y = 0, double z = 0);

    // Announces the current values.
    void update();
    // Stores and announces only when a component differs (NaN always differs).
    void set(double x, double y, double z);
    void copy(const Vec3* other);
    // The point's x, y and z; its w is ignored.
    void copyPoint(const quonda::renderer::Point* p);
    // Same values, no listeners.
    rt::Ref<Vec3> clone() const;
};

}  // namespace quonda::voxels::renderer
