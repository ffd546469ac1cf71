#include "quonda/text/TileCharacter.h"

#include <cmath>

#include "quonda/common/FontAttributes.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/text/ElementParams.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::text {

rt::Dynamic& TileCharacter::makeNull =
    *new rt::Dynamic(rt::makeFunction([](rt::Args) { return rt::Dynamic(rt::make<display::DisplayObject>()); }, 0));

rt::Dynamic& TileCharacter::makeTile = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        auto obj = rt::make<display::DisplayObject>();
        rt::writeMember(
            rt::Dynamic(obj), "displayable",
            memberByName(rt::argOr(a, 0), "createDisplay", true, rt::Args({rt::Dynamic(0), rt::Dynamic(0)})), true);
        ElementParams::dress(obj.get(), rt::toNumber(rt::argOr(a, 1)), rt::toNumber(rt::argOr(a, 2)), rt::argOr(a, 3),
                             rt::argOr(a, 4));
        return rt::Dynamic(obj);
    },
    5));

// A tile animation player, anchored on its right edge when mirrored. The players are the
// tiles' own, reached by name: while they are not registered the object is a plain tile.
rt::Dynamic& TileCharacter::makeAnim = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        const double scaleX = rt::toNumber(rt::argOr(a, 3));
        const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.tile.render.StaticPlayAnimation");
        if (!c || !c->canConstruct())
            return rt::call(makeTile,
                            {rt::argOr(a, 0), rt::argOr(a, 3), rt::argOr(a, 4), rt::argOr(a, 5), rt::argOr(a, 6)});
        const rt::Dynamic made = rt::createInstance(
            c, rt::Args({rt::argOr(a, 0), rt::argOr(a, 1), rt::Dynamic(rt::toNumber(rt::argOr(a, 2))), rt::Dynamic(),
                         rt::Dynamic(scaleX < 0 ? -1.0 : 0.0), rt::Dynamic(0.0)}));
        if (auto* player = made.as<display::DisplayObject>())
            ElementParams::dress(player, scaleX, rt::toNumber(rt::argOr(a, 4)), rt::argOr(a, 5), rt::argOr(a, 6));
        return made;
    },
    7));

TileCharacter::TileCharacter(const rt::String& parameter, const rt::Ref<Font>& font_) : DisplayCharacter(font_) {
    const auto pieces = TileFormattedText::split(parameter.view(), ' ');
    xoffset = 0;
    rt::Dynamic tile;
    if (!pieces.empty())
        if (const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.tile.Tile");
            c && c->findStatic("get"))
            // By name: the tile class sits in the tile room, above this layer.
            tile = rt::callMethod(c->classValue(), "get", rt::Args({rt::Dynamic(rt::String(pieces[0]))}));
    if (tile.isNull()) {
        userData = rt::makeFunction([](rt::Args) { return rt::call(makeNull, {}); }, 0);
        xadvance = 0;
        updateFont(font_, 0);
        return;
    }
    const double w = rt::toNumber(memberByName(tile, "getWidth", true));
    const double h = rt::toNumber(memberByName(tile, "getHeight", true));
    const ElementParams p = ElementParams::read(pieces, h);
    xadvance = std::fabs(p.scaleX) * w;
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
