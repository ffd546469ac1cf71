#pragma once

#include "quonda/display/DisplayObject.h"

namespace quonda::display {

class Rectangle2D;
class RectangleDisplayable;

// A node that inverts the colours beneath a rectangle: an opaque white rectangle drawn with
// the inverting blend mode (a text field's cursor).
class InvertRectangle : public DisplayObject {
    RT_CLASS(InvertRectangle)
public:
    explicit InvertRectangle(Rectangle2D* bounds = nullptr);

    void setBounds(Rectangle2D* bounds);
    // The drawable's live bounds object.
    rt::Ref<Rectangle2D> getBounds();

private:
    // The drawable the constructor made; another one is an invalid cast.
    RectangleDisplayable& rectangle();
};

}  // namespace quonda::display
