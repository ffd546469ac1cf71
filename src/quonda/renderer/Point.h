#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::renderer {

// The engine's 3D vector and homogeneous point. Most operations work in place; the
// ones that produce a vector from others take an optional output so per-frame code
// can run without allocating.
class Point : public rt::RefObj {
    RT_CLASS(Point)
public:
    double x = 0, y = 0, z = 0, w = 1;

    explicit Point(double x = 0, double y = 0, double z = 0, double w = 1);

    void set(double x = 0, double y = 0, double z = 0, double w = 1);
    void copy(const Point* b);
    rt::Ref<Point> clone() const;
    // Takes any value: a non-point is a cast failure, not a plain "false".
    bool equals(const rt::Dynamic& other) const;
    bool equalsFuzzy(const Point* b, double tolerance) const;
    int32_t hashCode() const;
    rt::String toString() const;

    rt::Ref<Point> crossProduct(const Point* b, Point* out = nullptr) const;
    double lengthSquared() const;
    double length() const;
    double normalize();
    void negate();
    void scaleBy(double s);
    Point* muleq(const Point* b);
    Point* addeq(const Point* b);
    Point* subeq(const Point* b);
    Point* rsubeq(const Point* b);
    rt::Ref<Point> mul(const Point* b) const;
    rt::Ref<Point> add(const Point* b) const;
    rt::Ref<Point> sub(const Point* b) const;

    static double distance(const Point* a, const Point* b);
    static double distanceSq(const Point* a, const Point* b);
    static double dot(const Point* a, const Point* b);
    static double dotv(const Point* q, double vx, double vy, double vz);
    static rt::Ref<Point> reflect(const Point* v, const Point* n, Point* out = nullptr);
    static rt::Ref<Point> interp(const Point* a, const Point* b, double t, Point* out = nullptr);
};

}  // namespace quonda::renderer
