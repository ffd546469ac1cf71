#pragma once

#include "quonda/renderer/Point.h"

namespace quonda::renderer {

class Basis;
class Mat4;

// A rotation as (w, x, y, z), assumed unit length (nothing normalises it). `transform`
// applies the rotation matrix M, `invTransform` its transpose.
class Quaternion : public rt::RefObj {
    RT_CLASS(Quaternion)
public:
    static constexpr double DELTA = 0.0001;  // below this 1 - cos, interp blends linearly

    double w = 1, x = 0, y = 0, z = 0;

    explicit Quaternion(double w = 1, double x = 0, double y = 0, double z = 0);

    void set(double w = 1, double x = 0, double y = 0, double z = 0);
    void copy(const Quaternion* other);
    rt::Ref<Basis> toBasis(Basis* b = nullptr) const;
    rt::Ref<Mat4> getMatrix(Mat4* m = nullptr, const Point* pos = nullptr) const;
    rt::Ref<Mat4> getInverseMatrix(Mat4* m = nullptr, const Point* pos = nullptr) const;
    Point* transform(Point* p) const;
    Point* invTransform(Point* p) const;
    rt::Ref<Point> getDir(Point* out = nullptr) const;
    rt::Ref<Quaternion> mult(const Quaternion* b, Quaternion* out = nullptr) const;
    void setEuler(double ax, double ay, double az);
    void getEuler(Point* out) const;
    bool equalsFuzzy(const Quaternion* other, double tolerance) const;
    rt::String toString() const;

    static rt::Ref<Quaternion> interp(const Quaternion* a, const Quaternion* b, double t, Quaternion* out = nullptr);

    // Interpolation into a native output, for per-frame animation code.
    static void interpInto(const Quaternion& a, const Quaternion& b, double t, Quaternion& out);

private:
    struct Rotation;
};

}  // namespace quonda::renderer
