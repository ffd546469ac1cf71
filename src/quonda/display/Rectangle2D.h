#pragma once

#include "quonda/display/Rectangle.h"

namespace quonda::renderer {
class Matrix2D;
class Point2D;
}  // namespace quonda::renderer

namespace quonda::display {

// The numeric rectangle of the 2D layer: reads its four values as doubles and stores
// doubles. The accumulation idiom is reset, any number of adds, then empty().
class Rectangle2D : public Rectangle {
    RT_CLASS(Rectangle2D)
public:
    // How far the point-adding operations push the right and bottom edges past a point,
    // so that the point passes the half-open containsXY test afterwards.
    static constexpr double DELTA = 0.00001;

    Rectangle2D(double x = 0, double y = 0, double width = 0, double height = 0);

    void reset();
    bool empty() const;
    bool containsXY(double px, double py) const;
    bool containsPoint(const renderer::Point2D* p) const;
    bool contains(const Rectangle2D* r) const;
    bool intersects(const Rectangle2D* r) const;
    rt::Ref<Rectangle2D> intersection(const Rectangle2D* r) const;
    void addPoint(double px, double py);
    void addPoint2D(const renderer::Point2D* p);
    void addRectangle(double ax, double ay, double aw, double ah);
    void addRect(const Rectangle2D* r);
    double area() const;
    void inflate(double dx, double dy);
    rt::Ref<Rectangle2D> clone() const;
    void copy(const Rectangle2D* r);

    static rt::Ref<Rectangle2D> createPoint(double px, double py);
    // Axis-aligned bounds of r's four corners under m.
    static rt::Ref<Rectangle2D> mult(const Rectangle2D* r, const renderer::Matrix2D* m);
};

}  // namespace quonda::display
