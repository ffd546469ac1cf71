#pragma once

#include "quonda/text/DisplayCharacter.h"
#include "runtime/String.h"

namespace quonda::text {

// The placeholder glyph of a "[key=...]" tag: the first piece of the parameter is an action,
// whose binding in the given table the glyph's object shows; then "no_arrow",
// "ignoreHeight", "height=", "scale=" and "type=" (gamepad or keyboard).
class KeyCharacter : public DisplayCharacter {
    RT_CLASS(KeyCharacter)
public:
    // The maker of the glyph's object, read by name every time one is made, so a script may
    // replace it: makeIcon (action, controls, noArrow, scale).
    static rt::Dynamic& makeIcon;

    // controls is the observable binding table whose key the glyph shows.
    KeyCharacter(const rt::String& parameter, const rt::Ref<common::Font>& font, rt::Dynamic controls);

    // Width of a drawn key cap: the key renderer's WIDTH, 32 while there is none.
    static double keyWidth();
};

}  // namespace quonda::text
