#pragma once

#include "physics/Mat3.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/renderer/Point.h"

namespace world {

// The rotation and frame arithmetic of world objects: Euler angles in x-y-z order
// (R = Rx Ry Rz), quaternions of the save record, and points moved between a frame and its
// parent (parent = R local + p).
class ObjectMath {
public:
    ObjectMath() = delete;

    static void matFromEuler(double x, double y, double z, physics::Mat3& out);
    // With e02 at +-1 the angles are not unique: x and z then share atan2(e21, e11).
    static void eulerFromMat(const physics::Mat3& m, physics::Vec3& out);
    // x, y, z, w by the trace method.
    static void quatFromMat(const physics::Mat3& m, double q[4]);
    // Not normalised, as the record stores it.
    static void matFromQuat(const double q[4], physics::Mat3& out);
    static void mul(const physics::Mat3& a, const physics::Mat3& b, physics::Mat3& out);
    // out = parent composed with child (child given relative to parent).
    static void compose(const physics::Transform& parent, const physics::Transform& child, physics::Transform& out);
    static void toLocal(const physics::Transform& frame, quonda::renderer::Point& p);
    static void toParent(const physics::Transform& frame, quonda::renderer::Point& p);
    // The rotation whose -y axis points from the origin o to the target t with its x axis
    // level; false (out untouched) when the direction or the level axis has no length.
    static bool lookRotation(double ox, double oy, double oz, double tx, double ty, double tz, physics::Mat3& out);
};

}  // namespace world
