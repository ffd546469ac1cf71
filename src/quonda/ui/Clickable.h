#pragma once

#include "quonda/common/Bounds2D.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// An element that can hold the focus of a focus handler: a tweened sprite with a hit box in
// its own coordinates. It keeps no selection state; the handler tells it what happens to it
// through the six operations below and each kind draws its own states from them.
class Clickable : public lerp::LerpSprite {
    RT_CLASS(Clickable)
public:
    // Hit box in local coordinates; the minimum edges are inside, the maximum ones outside.
    rt::Ref<common::Bounds2D_Float> bounds;
    // A directional move that lands here clicks at once.
    bool clickOnSelect = false;

    // The scratch point of every hit test, so that a test allocates nothing.
    static rt::Ref<renderer::Point2D>& point();

    Clickable(display::Displayable* displayable, double width, double height);

    // The element became the selection (true) or stopped being it (false).
    virtual void onHover(bool hover, bool fromPointer);
    // Activated; true when the click was taken.
    virtual bool onClick();
    virtual void onPress(bool fromPointer);
    virtual void onRelease(bool fromPointer);
    // A directional move while selected; true keeps the selection here.
    virtual bool onMove(int32_t dx, int32_t dy);
    // Whether the stage point (window pixels) lies in the hit box.
    virtual bool containsPoint(double x, double y);

    rt::Dynamic getWidth();
    rt::Dynamic getHeight();
};

}  // namespace quonda::ui
