/*
 * Passes widget requests to installed hooks, each checked separately. Callers must handle a null
 * key cap or link button by supplying their own substitute.
 */
#include "quonda/text/InlineWidgets.h"

#include "quonda/common/Font.h"

namespace quonda::text {

using common::Font;

rt::Dynamic InlineWidgets::keyCap(const rt::String& action, const rt::Dynamic& controls, bool noArrow) {
    return hooks().keyCap ? hooks().keyCap(action, controls, noArrow) : rt::Dynamic();
}

double InlineWidgets::keyWidth() {
    // Dereferenced on each call, so a new width counts from the next key glyph built.
    return hooks().keyWidth ? *hooks().keyWidth : 32;
}

rt::Dynamic InlineWidgets::linkButton(const rt::Ref<Font>& font, const rt::String& text, const rt::Dynamic& script,
                                      int32_t size, double width) {
    return hooks().linkButton ? hooks().linkButton(font, text, script, size, width) : rt::Dynamic();
}

void InlineWidgets::hueShift(const rt::Dynamic& target, const rt::Dynamic& hsv) {
    if (hooks().hueShift) hooks().hueShift(target, hsv);
}

}  // namespace quonda::text
