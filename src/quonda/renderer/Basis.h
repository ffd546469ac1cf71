#pragma once

#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"

namespace quonda::renderer {

// A rotation kept as two unit axes v and w; the first axis u = v x w is derived on
// demand. R is the matrix with columns u, v, w. Rotations multiply R on the right by
// an elementary rotation, so each turns the body about one of its own axes.
class Basis : public rt::RefObj {
    RT_CLASS(Basis)
public:
    rt::Ref<Point> v;
    rt::Ref<Point> w;

    Basis();

    void identity();
    void copy(const Basis* b);
    void pan(double a);
    void tilt(double a);
    void roll(double a);
    void normalize();
    rt::Ref<Mat4> getMatrix(Mat4* out = nullptr, const Point* pos = nullptr) const;
    rt::Ref<Mat4> getInverseMatrix(Mat4* out = nullptr, const Point* pos = nullptr) const;
    Point* transform(Point* p) const;
    Point* inverseTransform(Point* p) const;
    rt::Ref<Point> getU(Point* out = nullptr) const;
    rt::Ref<Point> getV() const;
    rt::Ref<Point> getW() const;
    rt::Ref<Point> getDir(Point* out = nullptr) const;
    void lookTo(double ex, double ey, double ez, double tx, double ty, double tz);

    // Class-wide scratch points, overwritten by every use (main thread only).
    static rt::Ref<Point>& tmp();
    static rt::Ref<Point>& p1();
    static rt::Ref<Point>& p2();

private:
    Point& axisV() const;
    Point& axisW() const;
};

}  // namespace quonda::renderer
