#pragma once

#include <cstdint>

#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::display {

class DisplayObjectContainer;

// A key focus target: the application hands it keys first, and typed text, pastes and
// clipboard requests only. A pure interface, so that a display node (a text field) can be
// a focus target too; the application holds it through InterfaceRef and compares targets
// as objects.
class Focusable {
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

protected:
    ~Focusable() = default;
};

}  // namespace quonda::display
