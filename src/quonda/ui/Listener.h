#pragma once

namespace quonda::ui {

class Clickable;

// How a focus handler calls its owner back. A role mixed into a script-visible class (a
// window, a clickable sprite, a list screen), not an object of its own.
class Listener {
public:
    virtual ~Listener() = default;

    // A select with nothing selected, or a pointer press on empty space, that canSelect(null)
    // allowed.
    virtual void onEmptySelect() = 0;
    // The cancel or pause action.
    virtual void onCancel() = 0;
    // Asked before every click (with the element) and every empty select (with null).
    virtual bool canSelect(Clickable* clickable) = 0;
};

}  // namespace quonda::ui
