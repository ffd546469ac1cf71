#pragma once

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::display {

class DisplayObjectContainer;

// A key focus target: the application hands it keys first, and typed text, pastes and
// clipboard requests only.
class Focusable : public rt::RefObj {
    RT_CLASS(Focusable)
public:
    virtual void gainFocus() = 0;
    virtual void loseFocus() = 0;
    // True when the key is consumed: the application then sends no key event for it.
    virtual bool keyDown(int32_t keyCode) = 0;
    virtual bool keyUp(int32_t keyCode) = 0;
    virtual void textInput(const rt::String& text) = 0;
    // The text for the clipboard; a cut also removes an editable selection.
    virtual rt::String onCopy(bool cut) = 0;
    virtual void onPaste(const rt::String& text) = 0;
    // The window that holds the target, or null.
    virtual rt::Ref<DisplayObjectContainer> getContainer() = 0;
};

}  // namespace quonda::display
