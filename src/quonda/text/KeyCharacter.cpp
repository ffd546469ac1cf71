/*
 * Turns a key tag into a glyph with room for a key cap and a closure that makes the cap through
 * makeIcon. The constructor derives the metrics from the key width and the tag's options, while
 * the binding itself is looked up only when the closure runs.
 */
#include "quonda/text/KeyCharacter.h"

#include <cmath>
#include <string>

#include "quonda/display/DisplayObject.h"
#include "quonda/text/ControlsHub.h"
#include "quonda/text/ElementParams.h"
#include "quonda/text/InlineWidgets.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::Font;

// Key caps are drawn by the widgets' key renderer; while there is none the glyph keeps its
// room in the line with an empty object.
rt::Dynamic& KeyCharacter::makeIcon = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        const rt::Dynamic made =
            InlineWidgets::keyCap(rt::argToString(rt::argOr(a, 0)), rt::argOr(a, 1), rt::toBool(rt::argOr(a, 2)));
        if (made.isNull()) return rt::Dynamic(rt::make<display::DisplayObject>());
        if (auto* o = made.as<display::DisplayObject>()) {
            // Multiplies the scale the widget already has instead of replacing it. The glyph's
            // metrics are scaled separately in the constructor, so a replacement for makeIcon has
            // to apply this argument itself to match them.
            const double scale = rt::toNumber(rt::argOr(a, 3));
            o->set_scaleX(o->get_scaleX() * scale);
            o->set_scaleY(o->get_scaleY() * scale);
        }
        return made;
    },
    4));

double KeyCharacter::keyWidth() {
    return InlineWidgets::keyWidth();
}

KeyCharacter::KeyCharacter(const rt::String& parameter, const rt::Ref<Font>& font_, rt::Dynamic controls)
    : DisplayCharacter(font_) {
    const double keyW = keyWidth();
    // The room is one and three quarter key widths and the offset is half of that: 56 and 28 for a
    // width of 32.
    xadvance = keyW * 1.75;
    xoffset = keyW * 0.875;
    const auto pieces = TileFormattedText::split(parameter.view(), ' ');
    double scale = 1.0, h = keyW;
    bool heightGiven = false, noArrow = false;
    // Piece 0 is the action, so options start at 1. They apply from left to right and later ones
    // win.
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece == "no_arrow") {
            noArrow = true;
        } else if (piece == "ignoreHeight") {
            // Flips the sign of the height known so far, so order matters: "height=10
            // ignoreHeight" ends at -10, but "ignoreHeight height=10" ends at 10.
            h = -std::fabs(h);
        }
        if (const size_t eq = piece.find('='); eq != std::string::npos) {
            const std::string key = piece.substr(0, eq);
            const std::string_view v = std::string_view(piece).substr(eq + 1);
            if (key == "height") {
                h = ElementParams::floatParam(v);
                heightGiven = true;
            } else if (key == "scale") {
                scale = ElementParams::floatParam(v);
            } else if (key == "type" && v == "gamepad") {
                // Replaces the caller's table for this glyph only; with any other type the given
                // table stays.
                controls = rt::Dynamic(ControlsHub::gamepadMapping());
            } else if (key == "type" && v == "keyboard") {
                controls = rt::Dynamic(ControlsHub::keyboardMapping());
            }
        }
    }
    // An explicit height is final, while the default follows the scale. With a width of 32 and
    // "scale=0.5", h is 16, the advance 28, the offset 14, and updateFont receives 12.
    if (!heightGiven) h = scale * h;
    xadvance *= scale;
    xoffset *= scale;
    yoffset = 0;
    const rt::String action(pieces.empty() ? std::string() : pieces[0]);
    userData = rt::makeFunction(
        [action, controls, noArrow, scale](rt::Args) {
            return rt::call(makeIcon, {rt::Dynamic(action), controls, rt::Dynamic(noArrow), rt::Dynamic(scale)});
        },
        0);
    updateFont(font_, h * 0.75);
}

void KeyCharacter::reflect(rt::ClassBuilder<KeyCharacter>& c) {
    c.name("com.brellwick.quonda.text.KeyCharacter")
        .parent<DisplayCharacter>()
        .ctor<rt::String, rt::Ref<Font>, rt::Dynamic>()
        .staticField("makeIcon", &KeyCharacter::makeIcon);
}

}  // namespace quonda::text
