#pragma once

#include "quonda/text/DisplayCharacter.h"
#include "runtime/String.h"

namespace quonda::text {

// The placeholder glyph of an "[image=...]" tag: the first piece of the parameter is a script
// whose result is the image, the other pieces its element parameters.
class ImageCharacter : public DisplayCharacter {
    RT_CLASS(ImageCharacter)
public:
    // The makers of the glyph's objects, read by name every time an object is made, so a
    // script may replace them: makeNull () and makeImage (image, scaleX, scaleY, color, hsv).
    static rt::Dynamic& makeNull;
    static rt::Dynamic& makeImage;

    ImageCharacter(const rt::String& parameter, const rt::Ref<common::Font>& font);
};

}  // namespace quonda::text
