/*
 * Computes rotations as 3x3 matrices whose columns are the turned axes, and converts them to and
 * from Euler angles in radians and quaternions. The matrix is the common form: no function goes
 * straight from angles to a quaternion. Frames pair such a matrix with a position; compose chains
 * two of them, and toLocal undoes toParent as long as the rotation is orthonormal. The functions
 * keep no state and write results into the caller's arguments.
 */
#include "world/objects/ObjectMath.h"

#include <cmath>

namespace world {

using physics::Mat3;

// A quarter turn about z alone gives e00 = 0, e01 = -1 and e10 = 1, so the x axis lands on y.
void ObjectMath::matFromEuler(double x, double y, double z, Mat3& m) {
    const double sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z),
                 cz = std::cos(z);
    m.e00 = cy * cz, m.e01 = -cy * sz, m.e02 = sy;
    m.e10 = cx * sz + sx * sy * cz, m.e11 = cx * cz - sx * sy * sz, m.e12 = -sx * cy;
    m.e20 = sx * sz - cx * sy * cz, m.e21 = sx * cz + cx * sy * sz, m.e22 = cx * cy;
}

void ObjectMath::eulerFromMat(const Mat3& m, physics::Vec3& out) {
    constexpr double kHalfPi = 1.570796326794895;
    // Here cos y is 0, and e21 and e11 hold the sine and cosine of x - z, which the halves a/2 and
    // -a/2 keep. At +1 they hold x + z. These tests also keep a rounded e02 beyond 1 away from
    // asin.
    if (m.e02 <= -1) {
        const double a = std::atan2(m.e21, m.e11);
        out.set(a / 2, -kHalfPi, -a / 2);
    } else if (m.e02 >= 1) {
        const double a = std::atan2(m.e21, m.e11);
        out.set(a / 2, kHalfPi, a / 2);
    } else {
        // asin puts y within a quarter turn of 0, so cos y is positive and cancels in both atan2
        // calls. Angles 0, 2, 0 therefore come back with y near 1.14 and x and z at a half turn:
        // the same rotation.
        out.set(std::atan2(-m.e12, m.e22), std::asin(m.e02), std::atan2(-m.e01, m.e00));
    }
}

void ObjectMath::quatFromMat(const Mat3& m, double q[4]) {
    double& x = q[0];
    double& y = q[1];
    double& z = q[2];
    double& w = q[3];
    const double t = m.e00 + m.e11 + m.e22;
    // For a rotation the trace is 4w² - 1. Each branch takes the root of a component that is at
    // least one half, so s is never near 0 as a divisor. A half turn about x has diagonal 1, -1,
    // -1: the trace is -1, the next branch gets s = 2 and x = 1.
    if (t > 0) {
        const double s = std::sqrt(t + 1), k = 0.5 / s;
        w = s / 2, x = (m.e21 - m.e12) * k, y = (m.e02 - m.e20) * k, z = (m.e10 - m.e01) * k;
    } else if (m.e00 > m.e11 && m.e00 > m.e22) {
        const double s = std::sqrt(m.e00 - m.e11 - m.e22 + 1), k = 0.5 / s;
        x = s / 2, y = (m.e01 + m.e10) * k, z = (m.e02 + m.e20) * k, w = (m.e21 - m.e12) * k;
    } else if (m.e11 > m.e22) {
        const double s = std::sqrt(m.e11 - m.e22 - m.e00 + 1), k = 0.5 / s;
        y = s / 2, x = (m.e01 + m.e10) * k, z = (m.e12 + m.e21) * k, w = (m.e02 - m.e20) * k;
    } else {
        const double s = std::sqrt(m.e22 - m.e00 - m.e11 + 1), k = 0.5 / s;
        z = s / 2, x = (m.e02 + m.e20) * k, y = (m.e12 + m.e21) * k, w = (m.e10 - m.e01) * k;
    }
}

// The result is a rotation only for a q of length 1: 1, 0, 0, 1 would give e11 = -1 and e21 = 2.
void ObjectMath::matFromQuat(const double q[4], Mat3& m) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    m.e00 = 1 - 2 * (y * y + z * z), m.e01 = 2 * (x * y - z * w), m.e02 = 2 * (x * z + y * w);
    m.e10 = 2 * (x * y + z * w), m.e11 = 1 - 2 * (x * x + z * z), m.e12 = 2 * (y * z - x * w);
    m.e20 = 2 * (x * z - y * w), m.e21 = 2 * (y * z + x * w), m.e22 = 1 - 2 * (x * x + y * y);
}

void ObjectMath::mul(const Mat3& a, const Mat3& b, Mat3& o) {
    // All nine sums are taken before o is written, so o may be the same matrix as a or b.
    const double r[9] = {a.e00 * b.e00 + a.e01 * b.e10 + a.e02 * b.e20, a.e00 * b.e01 + a.e01 * b.e11 + a.e02 * b.e21,
                         a.e00 * b.e02 + a.e01 * b.e12 + a.e02 * b.e22, a.e10 * b.e00 + a.e11 * b.e10 + a.e12 * b.e20,
                         a.e10 * b.e01 + a.e11 * b.e11 + a.e12 * b.e21, a.e10 * b.e02 + a.e11 * b.e12 + a.e12 * b.e22,
                         a.e20 * b.e00 + a.e21 * b.e10 + a.e22 * b.e20, a.e20 * b.e01 + a.e21 * b.e11 + a.e22 * b.e21,
                         a.e20 * b.e02 + a.e21 * b.e12 + a.e22 * b.e22};
    o.e00 = r[0], o.e01 = r[1], o.e02 = r[2];
    o.e10 = r[3], o.e11 = r[4], o.e12 = r[5];
    o.e20 = r[6], o.e21 = r[7], o.e22 = r[8];
}

void ObjectMath::compose(const physics::Transform& parent, const physics::Transform& child, physics::Transform& out) {
    const Mat3& b = *parent.rotation;
    const physics::Vec3& e = *child.position;
    const physics::Vec3& p = *parent.position;
    // The position is worked out before mul writes out.rotation, so out may be the parent or the
    // child itself.
    const double x = b.e00 * e.x + b.e01 * e.y + b.e02 * e.z + p.x;
    const double y = b.e10 * e.x + b.e11 * e.y + b.e12 * e.z + p.y;
    const double z = b.e20 * e.x + b.e21 * e.y + b.e22 * e.z + p.z;
    mul(b, *child.rotation, *out.rotation);
    out.position->set(x, y, z);
}

void ObjectMath::toLocal(const physics::Transform& f, quonda::renderer::Point& pt) {
    const Mat3& r = *f.rotation;
    const double dx = pt.x - f.position->x, dy = pt.y - f.position->y, dz = pt.z - f.position->z;
    // Multiplies by the transpose, which is the inverse only while the rotation is orthonormal.
    pt.set(r.e00 * dx + r.e10 * dy + r.e20 * dz, r.e01 * dx + r.e11 * dy + r.e21 * dz,
           r.e02 * dx + r.e12 * dy + r.e22 * dz, 1);
}

void ObjectMath::toParent(const physics::Transform& f, quonda::renderer::Point& pt) {
    const Mat3& r = *f.rotation;
    const double x = pt.x, y = pt.y, z = pt.z;
    pt.set(r.e00 * x + r.e01 * y + r.e02 * z + f.position->x, r.e10 * x + r.e11 * y + r.e12 * z + f.position->y,
           r.e20 * x + r.e21 * y + r.e22 * z + f.position->z, 1);
}

bool ObjectMath::lookRotation(double ox, double oy, double oz, double tx, double ty, double tz, Mat3& m) {
    constexpr double kTiny = 1e-9;
    double dx = ox - tx, dy = oy - ty, dz = oz - tz;
    const double dl = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(dl >= kTiny)) return false;
    dx /= dl, dy /= dl, dz /= dl;
    // s is level and at right angles to d. Its length shrinks as d nears the vertical, and
    // straight up or down is refused below.
    double sx = -dy, sy = dx;
    const double sl = std::sqrt(sx * sx + sy * sy);
    if (!(sl >= kTiny)) return false;
    sx /= sl, sy /= sl;
    // u = d x s, with s.z = 0.
    double ux = -dz * sy, uy = dz * sx, uz = dx * sy - dy * sx;
    const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (!(ul >= kTiny)) return false;
    ux /= ul, uy /= ul, uz /= ul;
    // The columns are -s, d and u, a right-handed set. From the origin to 0, -1, 0: d = (0, 1, 0),
    // s = (-1, 0, 0), u = (0, 0, 1), which gives the identity.
    m.e00 = -sx, m.e10 = -sy, m.e20 = 0;
    m.e01 = dx, m.e11 = dy, m.e21 = dz;
    m.e02 = ux, m.e12 = uy, m.e22 = uz;
    return true;
}

}  // namespace world
