#pragma once

#include "quonda/ui/ClickableWindow.h"
#include "runtime/Class.h"

namespace quonda::transition {

// A step over the whole region while something happens: a modal window without elements,
// drawn in the transition layer, that takes its player's input and ends by closing itself.
// Any select, press, cancel or pause skips a plain one.
class Transition : public ui::ClickableWindow {
    RT_CLASS(Transition)
public:
    explicit Transition(rt::Ref<ui::Container> container);

    bool inBounds(double, double) override { return true; }
    void onEmptySelect() override { clear(); }
    void onCancel() override { onEmptySelect(); }
    bool canSelect(ui::Clickable*) override { return true; }

    // Puts the step on top of the application's transition layer.
    void add();
    // add() as the last step of a constructor: when it fails, the transition is taken off
    // again before the error leaves, since nothing may keep an object whose making failed.
    void addAsMade();
    // Closes the step when it is on a stage.
    void clear();
};

}  // namespace quonda::transition
