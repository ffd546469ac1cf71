#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::ui {

// A screen region that shows windows: a player's part of a split screen, or the whole
// window. Windows, transitions and panels are placed through it, size themselves by it and
// listen to the controls it names.
//
// An interface, implemented by objects of other classes: the standard region is itself a
// display container (ContainerSprite), the whole-window one is not. rt::Ref holds a region
// as it holds any object, through the object that implements it.
class Container {
    RT_INTERFACE(Container)
public:
    virtual ~Container() = default;

    // The region in its parent's coordinates.
    virtual void getRootBounds(display::Rectangle2D* bounds) = 0;
    virtual double getWidth() = 0;
    virtual double getHeight() = 0;
    // Layer 2 is the window layer.
    virtual void addDisplay(const rt::Dynamic& display, int32_t layer = 0, bool atBottom = false) = 0;
    virtual rt::Dynamic getControls() = 0;
    // Closes the windows of the window layer, then calls callback (at once when none is open).
    virtual void closeWindows(const rt::Dynamic& callback = rt::Dynamic(), bool flag = false) = 0;
};

}  // namespace quonda::ui
