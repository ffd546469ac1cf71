/*
 * Turns the parameter of an inline tile tag into a glyph whose advance and height are fixed while
 * the text is parsed, and whose display object is made later. The constructor looks the tile up,
 * reads the element parameters, and stores in userData a function that holds both. Calling that
 * function runs one of the three makers, which build a plain tile, an animation player or an empty
 * object.
 */
#include "quonda/text/TileCharacter.h"

#include <cmath>

#include "quonda/display/DisplayObject.h"
#include "quonda/text/ElementParams.h"
#include "quonda/text/InlineTiles.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::Font;

rt::Dynamic& TileCharacter::makeNull =
    *new rt::Dynamic(rt::makeFunction([](rt::Args) { return rt::Dynamic(rt::make<display::DisplayObject>()); }, 0));

rt::Dynamic& TileCharacter::makeTile = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        auto obj = rt::make<display::DisplayObject>();
        obj->displayable =
            display::InterfaceRef<display::Displayable>::fromValue(InlineTiles::display(rt::argOr(a, 0)));
        // Arguments 1 to 4 are scaleX, scaleY, colour and hsv, in the order the glyph's function
        // passes them.
        ElementParams::dress(obj.get(), rt::toNumber(rt::argOr(a, 1)), rt::toNumber(rt::argOr(a, 2)), rt::argOr(a, 3),
                             rt::argOr(a, 4));
        return rt::Dynamic(obj);
    },
    5));

// A tile animation player, anchored on its right edge when mirrored; while the tiles make no
// players the object is a plain tile.
rt::Dynamic& TileCharacter::makeAnim = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        const double scaleX = rt::toNumber(rt::argOr(a, 3));
        // The indices shift here: arguments 3 to 6 become makeTile's 1 to 4, and the animation
        // name and fps are dropped.
        if (!InlineTiles::playsAnimations())
            return rt::call(makeTile,
                            {rt::argOr(a, 0), rt::argOr(a, 3), rt::argOr(a, 4), rt::argOr(a, 5), rt::argOr(a, 6)});
        const rt::Dynamic made = InlineTiles::player(rt::argOr(a, 0), rt::argToString(rt::argOr(a, 1)),
                                                     rt::toNumber(rt::argOr(a, 2)), scaleX < 0 ? -1.0 : 0.0);
        // A player that is not a DisplayObject is returned as it is, without scale or colour.
        if (auto* player = made.as<display::DisplayObject>())
            ElementParams::dress(player, scaleX, rt::toNumber(rt::argOr(a, 4)), rt::argOr(a, 5), rt::argOr(a, 6));
        return made;
    },
    7));

TileCharacter::TileCharacter(const rt::String& parameter, const rt::Ref<Font>& font_) : DisplayCharacter(font_) {
    const auto pieces = TileFormattedText::split(parameter.view(), ' ');
    xoffset = 0;
    const rt::Dynamic tile = pieces.empty() ? rt::Dynamic() : InlineTiles::find(rt::String(pieces[0]));
    // An unknown tile still gives a working glyph: it takes no width or height, and its function
    // makes an empty object instead of failing.
    if (tile.isNull()) {
        userData = rt::makeFunction([](rt::Args) { return rt::call(makeNull, {}); }, 0);
        xadvance = 0;
        updateFont(font_, 0);
        return;
    }
    const ElementParams p = ElementParams::read(pieces, InlineTiles::height(tile));
    // A mirrored tile has a negative scale but must still move the text forward: scaleX -2 on a
    // tile 16 wide advances 32.
    xadvance = std::fabs(p.scaleX) * InlineTiles::width(tile);
    // Tile and parameters are captured by value because the function runs after this constructor
    // has returned.
    userData = rt::makeFunction(
        [tile, p](rt::Args) {
            if (!p.anim.isNull())
                return rt::call(makeAnim, {tile, rt::Dynamic(p.anim), rt::Dynamic(p.fps), rt::Dynamic(p.scaleX),
                                           rt::Dynamic(p.scaleY), p.color, p.hsv});
            return rt::call(makeTile, {tile, rt::Dynamic(p.scaleX), rt::Dynamic(p.scaleY), p.color, p.hsv});
        },
        0);
    updateFont(font_, p.height);
}

void TileCharacter::reflect(rt::ClassBuilder<TileCharacter>& c) {
    c.name("com.brellwick.quonda.text.TileCharacter")
        .parent<DisplayCharacter>()
        .ctor<rt::String, rt::Ref<Font>>()
        .staticField("makeNull", &TileCharacter::makeNull)
        .staticField("makeTile", &TileCharacter::makeTile)
        .staticField("makeAnim", &TileCharacter::makeAnim);
}

}  // namespace quonda::text
