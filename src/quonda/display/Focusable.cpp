#include "quonda/display/Focusable.h"

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::display {

void Focusable::reflect(rt::ClassBuilder<Focusable>& c) {
    c.name("com.brellwick.quonda.display.Focusable")
        .noCtor()
        .method("gainFocus", &Focusable::gainFocus)
        .method("loseFocus", &Focusable::loseFocus)
        .method("keyDown", &Focusable::keyDown)
        .method("keyUp", &Focusable::keyUp)
        .method("textInput", &Focusable::textInput)
        .method("onCopy", &Focusable::onCopy)
        .method("onPaste", &Focusable::onPaste)
        .method("getContainer", &Focusable::getContainer);
}

}  // namespace quonda::display
