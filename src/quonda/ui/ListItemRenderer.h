#pragma once

#include "runtime/Dynamic.h"

namespace quonda::ui {

// Turns one item of a list into a display object at a place, and gives the cell size the
// grids lay out with. A role mixed into a script-visible class.
class ListItemRenderer {
public:
    virtual ~ListItemRenderer() = default;

    // The item's display object with its top-left corner at (x, y) in grid coordinates, or
    // null; one that is a Clickable becomes focusable.
    virtual rt::Dynamic create(const rt::Dynamic& item, double x, double y) = 0;
    // A refresh hook no list calls.
    virtual void update(const rt::Dynamic& previous, const rt::Dynamic& item) = 0;
    // The distance between columns.
    virtual double getWidth() = 0;
    // The height the item takes; for null, the nominal row height windows are sized with.
    virtual double getHeight(const rt::Dynamic& item) = 0;
};

}  // namespace quonda::ui
