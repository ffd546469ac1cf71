#include "world/objects/RecordQuaternion.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ScriptException.h"
#include "world/objects/ObjectMath.h"

namespace world {

namespace {

using Floats = std::array<float, 4>;

// Floats of a quaternion; a zero is always +0, so that the sign of a zero, which no
// rotation shows, never changes the bytes.
Floats toFloats(const double q[4]) {
    Floats f;
    for (int i = 0; i < 4; ++i) f[i] = static_cast<float>(q[i]) + 0.0f;
    return f;
}

Floats floatsOf(const physics::Mat3& m) {
    double q[4];
    ObjectMath::quatFromMat(m, q);
    return toFloats(q);
}

// Floats that read back to a rotation whose floats are the same.
bool writesItself(const Floats& f) {
    physics::Mat3 m;
    RecordQuaternion::toMat(f.data(), m);
    const Floats again = floatsOf(m);
    return std::memcmp(again.data(), f.data(), sizeof(Floats)) == 0;
}

}  // namespace

void RecordQuaternion::toMat(const float q[4], physics::Mat3& out) {
    double d[4];
    double norm = 0;
    for (int i = 0; i < 4; ++i) {
        d[i] = q[i];
        norm += d[i] * d[i];  // floats squared cannot overflow a double
    }
    norm = std::sqrt(norm);
    if (norm == 0) {
        d[0] = d[1] = d[2] = 0, d[3] = 1;
    } else {
        for (double& c : d) c /= norm;
    }
    ObjectMath::matFromQuat(d, out);
}

void RecordQuaternion::fromMat(const physics::Mat3& rotation, float q[4]) {
    double exact[4];
    ObjectMath::quatFromMat(rotation, exact);
    const Floats nearest = toFloats(exact);
    Floats best = nearest;
    if (!writesItself(nearest)) {
        // One float step up or down in any component; the closest such floats that write
        // themselves win. Found for every rotation tried; the nearest floats stand if not.
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int code = 1; code < 81; ++code) {
            Floats f = nearest;
            for (int i = 0, k = code; i < 4; ++i, k /= 3) {
                if (k % 3 == 1) f[i] = std::nextafter(f[i], 2.0f) + 0.0f;
                if (k % 3 == 2) f[i] = std::nextafter(f[i], -2.0f) + 0.0f;
            }
            if (!writesItself(f)) continue;
            double distance = 0;
            for (int i = 0; i < 4; ++i) distance += (f[i] - exact[i]) * (f[i] - exact[i]);
            if (distance < bestDistance) bestDistance = distance, best = f;
        }
    }
    std::memcpy(q, best.data(), sizeof(Floats));
}

void RecordQuaternion::read(quonda::common::BytesInput* in, physics::Mat3& out) {
    float q[4];
    for (float& c : q) {
        c = static_cast<float>(in->readFloat());
        if (!std::isfinite(c)) rt::throwError("Invalid object transform");
    }
    toMat(q, out);
}

void RecordQuaternion::write(quonda::common::BytesOutput* out, const physics::Mat3& rotation) {
    float q[4];
    fromMat(rotation, q);
    for (float c : q) out->writeFloat(c);
}

}  // namespace world
