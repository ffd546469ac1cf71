#include "physics/Mat3.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace physics {

Mat3::Mat3() = default;

void Mat3::identity() {
    e00 = e11 = e22 = 1;
    e01 = e02 = e10 = e12 = e20 = e21 = 0;
}

void Mat3::copyFrom(const Mat3& o) {
    e00 = o.e00, e01 = o.e01, e02 = o.e02;
    e10 = o.e10, e11 = o.e11, e12 = o.e12;
    e20 = o.e20, e21 = o.e21, e22 = o.e22;
}

bool Mat3::isFinite() const {
    for (double v : {e00, e01, e02, e10, e11, e12, e20, e21, e22})
        if (!std::isfinite(v)) return false;
    return true;
}

// At the poles (|e02| >= 1) the first and last angles share one turn; the middle angle is
// a hair short of a right angle, as the kit has always given it.
void Mat3::toEulerXyz(Vec3& out) const {
    constexpr double kPole = 1.570796326794895;
    if (e02 <= -1) {
        const double w = std::atan2(e21, e11);
        out.set(w * 0.5, -kPole, -w * 0.5);
    } else if (e02 >= 1) {
        const double w = std::atan2(e21, e11);
        out.set(w * 0.5, kPole, w * 0.5);
    } else {
        out.set(std::atan2(-e12, e22), std::asin(e02), std::atan2(-e01, e00));
    }
}

rt::Ref<Vec3> Mat3::toEulerXyz_() const {
    auto v = rt::make<Vec3>();
    toEulerXyz(*v);
    return v;
}

void Mat3::reflect(rt::ClassBuilder<Mat3>& c) {
    c.name("physics.Mat3")
        .ctor<>()
        .field("e00", &Mat3::e00)
        .field("e01", &Mat3::e01)
        .field("e02", &Mat3::e02)
        .field("e10", &Mat3::e10)
        .field("e11", &Mat3::e11)
        .field("e12", &Mat3::e12)
        .field("e20", &Mat3::e20)
        .field("e21", &Mat3::e21)
        .field("e22", &Mat3::e22)
        .method("identity", &Mat3::identity)
        .method("toEulerXyz", &Mat3::toEulerXyz_);
}

}  // namespace physics
