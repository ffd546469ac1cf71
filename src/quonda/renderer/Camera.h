#pragma once

#include <cstdint>

#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"

namespace quonda::renderer {

// A perspective camera: position, rotation and lens, with the projection, the combined
// projection-and-view `transform` and its inverse kept up to date lazily behind the
// `dirty` bits. Camera space: x right, z up the screen, y backwards (visible points
// have negative y). The lens `fov` is the horizontal field of view in degrees.
class Camera : public rt::RefObj {
    RT_CLASS(Camera)
public:
    static constexpr int32_t PROJECTION = 1;
    static constexpr int32_t VIEW = 2;
    static constexpr int32_t INVERSE = 4;
    static constexpr int32_t ALL = 7;
    static constexpr int32_t PROJ = 7;
    static constexpr int32_t MOVE = 6;
    static constexpr int32_t ROT = 6;

    double x = 0, y = 0, z = 0;
    rt::Ref<Basis> rotation;
    double fov = 85;
    double aspect = 1;
    double zNear = 0.1;
    double zFar = 100;
    rt::Ref<Mat4> projection;
    rt::Ref<Mat4> transform;
    rt::Ref<Mat4> inverse;
    int32_t dirty = ALL;

    Camera();

    void reset();
    void copy(const Camera* c);
    double set_x(double value);
    double set_y(double value);
    double set_z(double value);
    void updateRotation();
    double set_fov(double value);
    double set_aspect(double value);
    double set_zNear(double value);
    double set_zFar(double value);
    double unprojectX() const;
    double unprojectY() const;
    void updateProjection();
    void updateView();
    void updateInverse();
    void copyView(Mat4* m);
    void copyInverseView(Mat4* m);
    Point* transformView(Point* pt);
    rt::Ref<Mat4> getProjection();
    rt::Ref<Mat4> getTransform();
    rt::Ref<Mat4> getInverse();
    void setPos(double x, double y, double z);
    void moveAbsolute(double dx, double dy, double dz);
    void moveRelative(double dx, double dy, double dz);
    rt::Ref<Point> getRelative(double dx, double dy, double dz);
    void lookTo(double x, double y, double z, double tx, double ty, double tz);
    void getLookTo(Point* eye, Point* target);

    // Class-wide scratch point, made by the first use that needs it.
    static rt::Ref<Point>& p();

private:
    Basis& basis() const;
    static Point& scratch();
    double setLens(double& field, double value);
};

}  // namespace quonda::renderer
