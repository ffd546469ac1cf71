#pragma once

#include "physics/Mat3.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace world {

// The rotation an object record holds: a quaternion as four floats (x, y, z, w).
//
// A record is outside input, so reading normalises the four floats: any finite ones give a
// rotation (a scaled or sheared basis would poison the physics world), and a zero
// quaternion reads as no rotation. Floats are not exactly unit, so normalising moves some
// of them by a step, which would change a record's bytes each time it is loaded and saved
// again; writing therefore picks, among the floats nearest to the rotation, ones that read
// back to a rotation which writes the same floats.
class RecordQuaternion {
public:
    RecordQuaternion() = delete;

    // Reads the four floats; a non-finite one is the error "Invalid object transform".
    static void read(quonda::common::BytesInput* in, physics::Mat3& out);
    static void write(quonda::common::BytesOutput* out, const physics::Mat3& rotation);

    // The rotation four record floats stand for.
    static void toMat(const float q[4], physics::Mat3& out);
    // The four floats a record holds for a rotation.
    static void fromMat(const physics::Mat3& rotation, float q[4]);
};

}  // namespace world
