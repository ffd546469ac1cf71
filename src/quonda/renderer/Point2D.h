#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::renderer {

// A mutable 2D point or vector of doubles, shared by reference. The *eq forms change
// this point and return it; mul, add and sub make a new one.
class Point2D : public rt::RefObj {
    RT_CLASS(Point2D)
public:
    double x = 0, y = 0;

    Point2D(double x = 0, double y = 0);

    void set(double x, double y);
    void copy(const Point2D* p);
    // Takes any value, as hash-map keys are compared; a value of another class is a
    // cast failure.
    bool equals(const rt::Dynamic& other) const;
    bool equalsFuzzy(const Point2D* p, double epsilon) const;
    int32_t hashCode() const;
    rt::String toString() const;
    rt::Ref<Point2D> clone() const;
    double lengthSquared() const;
    double length() const;
    double normalize();
    void negate();
    void scaleBy(double f);
    rt::Ref<Point2D> muleq(const Point2D* p);
    rt::Ref<Point2D> addeq(const Point2D* p);
    rt::Ref<Point2D> subeq(const Point2D* p);
    rt::Ref<Point2D> rsubeq(const Point2D* p);
    rt::Ref<Point2D> mul(const Point2D* p) const;
    rt::Ref<Point2D> add(const Point2D* p) const;
    rt::Ref<Point2D> sub(const Point2D* p) const;

    static double distance(const Point2D* a, const Point2D* b);
    static double distanceSq(const Point2D* a, const Point2D* b);
    static double dot(const Point2D* a, const Point2D* b);
    static double dotv(const Point2D* p, double x, double y);
    // (1 - t)·a + t·b, so both ends are exact; written into out when one is given.
    static rt::Ref<Point2D> interp(const Point2D* a, const Point2D* b, double t, Point2D* out = nullptr);
};

}  // namespace quonda::renderer
