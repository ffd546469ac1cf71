#pragma once

#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Point.h"

namespace quonda::renderer {

// The geometric 4x4 transform: column-major, translation in elements 12..14, a column
// vector (x, y, z, w) mapping to x*m[r] + y*m[4+r] + z*m[8+r] + w*m[12+r]. Angles are
// radians; the perspective looks along -y with z up.
class Mat4 : public Mat4base {
    RT_CLASS(Mat4)
public:
    explicit Mat4(rt::Ref<ElementArray> values = {}, bool copy = true);

    rt::Ref<Mat4> clone() const;
    void load(const rt::Ref<ElementArray>& values);
    void append(const Mat4* m);
    void appendArray(const rt::Ref<ElementArray>& a);
    void prepend(const Mat4* m);
    void prependArray(const rt::Ref<ElementArray>& a);
    rt::Ref<Mat4> mult(const Mat4* m) const;
    rt::Ref<Point> mul(Point* p, bool newPoint = true) const;
    rt::Ref<Point> rotate(Point* p, bool newPoint = true) const;
    rt::Ref<Point> invRotate(Point* p, bool newPoint = true) const;
    void swap(int32_t i, int32_t j);
    void transpose();
    double getDeterminant() const;
    bool invert();
    void setPerspective(double fov, double aspect, double near, double far);
    void setTranslate(double x, double y, double z);
    void translate(double x, double y, double z);
    void setScale(double x, double y, double z);

    static rt::Ref<ElementArray> getPerspective(double fov, double aspect, double near, double far);
    static rt::Ref<Mat4> perspective(double fov, double aspect, double near, double far);

    // The perspective elements into a native list (all 16 written).
    static void perspectiveElements(double fov, double aspect, double near, double far, double* out);
};

}  // namespace quonda::renderer
