#pragma once

#include "runtime/Dynamic.h"

namespace quonda::ui {

// Told when the button that shows an item is clicked or hovered, and asked whether such a
// button starts enabled. A role mixed into a script-visible class.
class ItemHandler {
public:
    virtual ~ItemHandler() = default;

    virtual void onSelect(const rt::Dynamic& item, const rt::Dynamic& button) = 0;
    // item null: the hover ended.
    virtual void onHover(const rt::Dynamic& item, const rt::Dynamic& button) = 0;
    virtual bool isEnabled(const rt::Dynamic& item) = 0;
};

}  // namespace quonda::ui
