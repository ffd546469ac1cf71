/*
 * Turns the textual options of an inline element into numbers and a colour, then applies such
 * values to a display object. read first collects raw values from the pieces and derives height,
 * colour and scales only after the loop, so the order of the options does not matter. dress takes
 * the scale, colour and hsv as separate arguments and writes them to the object.
 */
#include "quonda/text/ElementParams.h"

#include <cmath>

#include "quonda/common/FontAttributes.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/renderer/Color.h"
#include "quonda/text/InlineWidgets.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/ArrayObj.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::leadingFloat;
using common::leadingInt;

double ElementParams::floatParam(std::string_view v) {
    bool ok = false;
    const double d = leadingFloat(v, &ok);
    return ok ? d : std::nan("");
}

ElementParams ElementParams::read(const std::vector<std::string>& pieces, double defaultHeight) {
    ElementParams p;
    bool flip = false, ignoreHeight = false, heightGiven = false;
    double scale = 1, colorScale = 1;
    int32_t rgb = 0xFFFFFF;
    // Starts at 1 because the first piece is not an option. Unknown keys are ignored, and a
    // repeated scale or height overwrites the earlier one.
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece == "flip") {
            flip = true;
        } else if (piece == "ignoreHeight") {
            ignoreHeight = true;
        } else if (const size_t eq = piece.find('='); eq != std::string::npos) {
            const std::string key = piece.substr(0, eq);
            const std::string_view v = std::string_view(piece).substr(eq + 1);
            if (key == "anim") {
                p.anim = rt::String(v);
            } else if (key == "fps") {
                p.fps = leadingInt(v);
            } else if (key == "scale") {
                scale = floatParam(v);
            } else if (key == "height") {
                p.height = floatParam(v);
                heightGiven = true;
            } else if (key == "color") {
                // The value carries bare hex digits; the added prefix makes leadingInt read them
                // as hex, so color=ff8000 gives 0xFF8000.
                rgb = leadingInt("0x" + std::string(v));
            } else if (key == "colorScale") {
                colorScale = floatParam(v);
            } else if (key == "hsv") {
                const auto parts = TileFormattedText::split(v, ',');
                // With fewer than three components hsv is left as it was, normally null, and dress
                // then skips the hue shift.
                if (parts.size() > 2) {
                    std::vector<rt::Dynamic> values;
                    for (const std::string& part : parts) values.emplace_back(floatParam(part));
                    p.hsv = rt::Dynamic(rt::makeArray(std::move(values)));
                }
            }
        }
    }
    // An explicit height is taken as given and not scaled: for a default of 16, scale=2 gives 32,
    // while scale=2 with height=20 gives 20.
    if (!heightGiven) p.height = scale * defaultHeight;
    // A negative height is what DisplayCharacter::updateFont takes to mean centred; fabs keeps a
    // height that is already negative from turning positive.
    if (ignoreHeight) p.height = -std::fabs(p.height);
    // For ff8000 and colorScale=0.5 the channels are 0.5, about 0.251 and 0. Without a color
    // option, white makes each channel equal colorScale.
    p.color = rt::Dynamic(rt::make<renderer::Color>(((rgb >> 16) & 255) / 255.0 * colorScale,
                                                    ((rgb >> 8) & 255) / 255.0 * colorScale,
                                                    (rgb & 255) / 255.0 * colorScale, 1));
    // Only the horizontal scale changes sign, which mirrors the object left to right.
    p.scaleX = flip ? -scale : scale;
    p.scaleY = scale;
    return p;
}

void ElementParams::dress(display::DisplayObject* o, double scaleX, double scaleY, const rt::Dynamic& color,
                          const rt::Dynamic& hsv) {
    rt::checkNotNull(o);
    o->set_scaleX(scaleX);
    o->set_scaleY(scaleY);
    display::ColorTransform* c = rt::checkNotNull(o->colorTransform.get());
    // A value that is not a Color leaves the multipliers untouched, and a setter is called only
    // for a channel that differs.
    if (const auto* rgb = color.as<renderer::Color>()) {
        if (c->red != rgb->r) c->set_red(rgb->r);
        if (c->green != rgb->g) c->set_green(rgb->g);
        if (c->blue != rgb->b) c->set_blue(rgb->b);
    }
    if (hsv.isNull()) return;
    InlineWidgets::hueShift(rt::Dynamic(rt::Ref<display::DisplayObject>(o)), hsv);
}

}  // namespace quonda::text
