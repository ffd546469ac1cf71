#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Matrix2D;
}

namespace quonda::display {

// The local placement of one display object as editable numbers. Every real change of
// a number is reported through `invalidate`, so the owner can drop its cached matrices
// at that moment instead of comparing values each frame.
class Transform : public rt::RefObj {
    RT_CLASS(Transform)
public:
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, center_x = 0, center_y = 0, skew = 0;
    // A function value taking no arguments, or null; usually bound to the owner.
    rt::Dynamic invalidate;

    Transform();

    double set_x(double v);
    double set_y(double v);
    double set_scaleX(double v);
    double set_scaleY(double v);
    double set_rotation(double v);
    double set_center_x(double v);
    double set_center_y(double v);
    double set_skew(double v);

    void identity();
    bool isIdentity() const;
    void copy(const Transform* t);
    rt::Ref<Transform> clone() const;
    void setScale(double s);
    // Overwrites m (and returns it) or, without one, returns a new matrix.
    rt::Ref<renderer::Matrix2D> buildMatrix(renderer::Matrix2D* m = nullptr) const;
    // Overwrites m without handing out a reference, which the display tree's per-node
    // rebuilds would otherwise churn through the collector's candidates.
    void writeMatrix(renderer::Matrix2D& m) const;

private:
    double change(double& field, double v);
};

}  // namespace quonda::display
