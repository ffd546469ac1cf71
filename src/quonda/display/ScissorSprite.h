#pragma once

#include "quonda/display/DisplayObjectContainer.h"

namespace quonda::renderer {
class Point2D;
}

namespace quonda::display {

class Rectangle;

// A container that clips its drawable and its whole subtree to a rectangle given in the
// local coordinates of a mask node (by default itself), converted to whole window pixels at
// every draw. Clips nest: an inner sprite clips to the overlap with the enclosing one, and
// the enclosing rectangle comes back after the inner subtree, even when drawing it failed.
class ScissorSprite : public DisplayObjectContainer {
    RT_CLASS(ScissorSprite)
public:
    double _width = 0, _height = 0;
    rt::Ref<DisplayObject> _mask;
    double sx = 0, sy = 0;

    // Scratch corners shared by every sprite, and the rectangle applied to the target now
    // (null: no scissor). Screens outside the tree set it through setScissor too.
    static rt::Ref<renderer::Point2D> st;
    static rt::Ref<renderer::Point2D> end;
    static rt::Ref<Rectangle> currentScissor;

    ScissorSprite(double width, double height, DisplayObject* mask = nullptr, double sx = 0, double sy = 0);

    void render(platform::Framebuffer* g, renderer::BlendMode* blend) override;
    // Maps p in place from the mask's coordinates to window pixels.
    void toGlobal(renderer::Point2D* p);

    // Replaces a by its overlap with b (a negative size when they do not overlap).
    static void intersect(Rectangle* a, const Rectangle* b);
    // Applies rect clipped to the current scissor, when that leaves something on the
    // canvas; false (and nothing changed) otherwise.
    static bool pushScissor(platform::Framebuffer* g, Rectangle* rect);
    // Applies rect, or switches the scissor off for null.
    static void setScissor(platform::Framebuffer* g, Rectangle* rect);

    // Makes the scratch points; called by the module's registration.
    static void initStatics();

private:
    bool hasNothingToDraw();
    DisplayObject& mask();
};

}  // namespace quonda::display
