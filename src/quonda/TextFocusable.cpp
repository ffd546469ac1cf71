/*
 * Adds a text value, txt, to display::Focusable and exposes it to scripts, with an empty string as
 * the constructor's default.
 */
#include "quonda/TextFocusable.h"

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"

namespace quonda {

TextFocusable::TextFocusable(rt::String t) : txt(std::move(t)) {}

void TextFocusable::reflect(rt::ClassBuilder<TextFocusable>& c) {
    c.name("com.brellwick.quonda.TextFocusable")
        .parent<display::Focusable>()
        .ctor<rt::String>({rt::Dynamic("")})
        .field("txt", &TextFocusable::txt);
}

}  // namespace quonda
