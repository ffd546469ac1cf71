/*
 * Differs from its base only in the static flag it sets; tile lookup, animation choice and
 * completion are all inherited.
 */
#include "quonda/tile/render/StaticPlayAnimation.h"

#include "quonda/tile/Tile.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile::render {

StaticPlayAnimation::StaticPlayAnimation(rt::Ref<Tile> tile, const rt::String& name, double frameRate,
                                         const rt::Dynamic& onComplete, double centerX, double centerY,
                                         const rt::Dynamic& getTileDisplay)
    : PlayAnimation(std::move(tile), name, frameRate, onComplete, centerX, centerY, getTileDisplay) {
    // The base constructor has just set this flag to false, so it has to be set here, after the
    // base is built.
    static_ = true;
}

StaticPlayAnimation::~StaticPlayAnimation() = default;

void StaticPlayAnimation::reflect(rt::ClassBuilder<StaticPlayAnimation>& c) {
    c.name("com.brellwick.quonda.tile.render.StaticPlayAnimation")
        .parent<PlayAnimation>()
        .ctor<rt::Ref<Tile>, rt::String, double, rt::Dynamic, double, double, rt::Dynamic>(
            {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic()});
}

}  // namespace quonda::tile::render
