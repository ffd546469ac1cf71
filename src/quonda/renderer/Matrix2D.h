#pragma once

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::renderer {

class Point2D;

// Mutable 2D affine matrix: (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
class Matrix2D : public rt::RefObj {
    RT_CLASS(Matrix2D)
public:
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // One shared identity made at class set-up. It is mutable like any matrix, so
    // changing it changes it for every holder.
    static rt::Ref<Matrix2D> IDENTITY;

    Matrix2D(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0);

    rt::Ref<Matrix2D> clone() const;
    void set(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0);
    void copy(const Matrix2D* m);
    void identity();
    bool isIdentity() const;
    bool equals(const Matrix2D* m) const;
    void translate(double x, double y);
    rt::Ref<Point2D> transform(Point2D* p, bool newPoint = true) const;
    void rotate(double angle);
    void scale(double sx, double sy);
    rt::Ref<Matrix2D> invert();
    void concat(const Matrix2D* m);
    rt::Ref<Matrix2D> mult(const Matrix2D* m) const;
    rt::String toString() const;

    // Makes IDENTITY if it is not there yet; called by the module's registration.
    static void initStatics();
};

}  // namespace quonda::renderer
