#pragma once

#include "quonda/ui/Window.h"

namespace quonda::ui {

// A message window. With an accept function it asks: accept and cancel buttons, labelled
// by default with the "common" texts "yes" and "no"; without one it only tells, with a
// single OK button. Each button closes the window and then calls its function.
class Prompt : public Window {
    RT_CLASS(Prompt)
public:
    rt::Dynamic text;  // a String or an observable text
    rt::Dynamic onYes;
    rt::Dynamic onNo;
    rt::Dynamic yesText;  // null: the default label
    rt::Dynamic noText;

    Prompt(rt::Ref<Container> container, rt::Dynamic text, rt::Dynamic onYes = rt::Dynamic(),
           rt::Dynamic onNo = rt::Dynamic(), rt::Dynamic yesText = rt::Dynamic(), rt::Dynamic noText = rt::Dynamic());

    // True when the window asks (has an accept button beside cancel).
    bool asks() const { return !onYes.isNull(); }
    // The accept (or OK) button.
    void accept();
    // The cancel button; on a telling prompt the same as OK.
    void decline();
    // The text as it reads now.
    rt::String currentText() const;
};

}  // namespace quonda::ui
