/*
 * Keeps the text given at construction and registers the class for scripts; txt is registered as a
 * field there, and onCopy returns whatever it holds at the time of the call.
 */
#include "quonda/app/TextFocusable.h"

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::app {

TextFocusable::TextFocusable(rt::String t) : txt(std::move(t)) {}

// The default argument makes the text optional for scripts, as the header's default does for C++
// callers.
void TextFocusable::reflect(rt::ClassBuilder<TextFocusable>& c) {
    c.name("com.brellwick.quonda.TextFocusable")
        .ctor<rt::String>({rt::Dynamic("")})
        .field("txt", &TextFocusable::txt)
        .method("gainFocus", &TextFocusable::gainFocus)
        .method("loseFocus", &TextFocusable::loseFocus)
        .method("keyDown", &TextFocusable::keyDown)
        .method("keyUp", &TextFocusable::keyUp)
        .method("textInput", &TextFocusable::textInput)
        .method("onCopy", &TextFocusable::onCopy)
        .method("onPaste", &TextFocusable::onPaste)
        .method("getContainer", &TextFocusable::getContainer);
}

}  // namespace quonda::app
