#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::display {
class DisplayObject;
}

namespace quonda::text {

// The pieces after the first of an inline image or tile parameter ("flip", "ignoreHeight",
// "anim=", "fps=", "scale=", "height=", "color=", "colorScale=", "hsv="), read once.
class ElementParams {
public:
    int32_t fps = 10;
    rt::Dynamic hsv;  // array of floats, or null
    double height = 0;
    double scaleX = 1;
    double scaleY = 1;
    rt::String anim;
    rt::Dynamic color;  // a renderer Color

    static ElementParams read(const std::vector<std::string>& pieces, double defaultHeight);

    // Scale, colour multipliers and hue shift of an inline object. The hue shift is the XML
    // windows' own, reached by name: while they are not registered an object keeps its plain
    // colours.
    static void dress(display::DisplayObject* o, double scaleX, double scaleY, const rt::Dynamic& color,
                      const rt::Dynamic& hsv);
    // A float parameter: the leading number, not-a-number when there is none.
    static double floatParam(std::string_view v);
};

}  // namespace quonda::text
