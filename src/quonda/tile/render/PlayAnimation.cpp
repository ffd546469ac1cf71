/*
 * Wraps a TileAnimationRenderer in a sprite and turns the renderer's completion call, which
 * carries an animation name, into a call that carries the player. The renderer is the sprite's
 * displayable and is looked up from there on each use. An armed callback travels from the renderer
 * to a PlayAnimationComplete holder, then to complete(), which disarms the renderer and calls the
 * caller's function.
 */
#include "quonda/tile/render/PlayAnimation.h"

#include <utility>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::tile::render {

// The centre is always handed on, so this class's default of 0, 0 applies and not the renderer's
// own -0.5, -0.5. A null name plays "single"; without a tile no animation is set and no callback
// is armed.
PlayAnimation::PlayAnimation(rt::Ref<Tile> tile, const rt::String& name, double frameRate,
                             const rt::Dynamic& onComplete, double centerX, double centerY,
                             const rt::Dynamic& getTileDisplay)
    : lerp::LerpSprite(rt::make<TileAnimationRenderer>(tile, frameRate, centerX, centerY, getTileDisplay).get()) {
    TileAnimationRenderer* r = renderer();
    if (tile && r) {
        r->setAnimation(name.isNull() ? rt::String("single") : name);
        r->setOnComplete(completion(onComplete));
    }
    static_ = false;
}

PlayAnimation::~PlayAnimation() = default;

// Null when the sprite's displayable is empty or of another type, so callers check before use.
TileAnimationRenderer* PlayAnimation::renderer() const {
    return dynamic_cast<TileAnimationRenderer*>(displayable.get());
}

// The holder has a counted reference to the player, which lets the callback receive it however the
// renderer is reached.
rt::Dynamic PlayAnimation::completion(const rt::Dynamic& onComplete) {
    if (onComplete.isNull()) return rt::Dynamic();
    auto holder = rt::make<PlayAnimationComplete>(onComplete, rt::Ref<PlayAnimation>(this));
    return rt::bindMethod(holder, &PlayAnimationComplete::run);
}

void PlayAnimation::playAnimation(const rt::String& name, const rt::Dynamic& onComplete) {
    // Held for the call: a script may replace the drawable.
    const rt::Ref<TileAnimationRenderer> r(renderer());
    if (!r) return;
    r->setAnimation(name);
    r->setOnComplete(completion(onComplete));
}

void PlayAnimation::complete(const rt::Dynamic& onComplete, const rt::Dynamic&) {
    // Disarming comes before the call so that a callback may start the next animation with a
    // callback of its own. In the other order, the one it had just armed would be cleared.
    if (TileAnimationRenderer* r = renderer()) r->setOnComplete(rt::Dynamic());
    if (!onComplete.isNull()) rt::call(onComplete, {rt::Dynamic(rt::Ref<PlayAnimation>(this))});
}

void PlayAnimation::removeOnComplete(PlayAnimation* player) {
    if (!player) return;
    // The parent's reference may be the last one, so this one keeps the player alive until
    // removeChild returns.
    const rt::Ref<PlayAnimation> held(player);
    if (display::DisplayObjectContainer* p = player->parent.get()) p->removeChild(player);
}

void PlayAnimation::reflect(rt::ClassBuilder<PlayAnimation>& c) {
    using P = PlayAnimation;
    c.name("com.brellwick.quonda.tile.render.PlayAnimation")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Tile>, rt::String, double, rt::Dynamic, double, double, rt::Dynamic>(
            {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic()})
        .method("playAnimation", &P::playAnimation, {rt::Dynamic()})
        .method("__complete", &P::complete)
        .staticMethod("removeOnComplete", &P::removeOnComplete);
}

PlayAnimationComplete::PlayAnimationComplete(rt::Dynamic callback_, rt::Ref<PlayAnimation> player_)
    : callback(std::move(callback_)), player(std::move(player_)) {}

PlayAnimationComplete::~PlayAnimationComplete() = default;

void PlayAnimationComplete::run(const rt::Dynamic& name) {
    // Keeps the player alive for the whole call, even when disarming drops the renderer's hold on
    // this object.
    const rt::Ref<PlayAnimation> p = player;
    if (p) p->complete(callback, name);
}

void PlayAnimationComplete::reflect(rt::ClassBuilder<PlayAnimationComplete>& c) {
    c.name("com.brellwick.quonda.tile.render.PlayAnimationComplete")
        .ctor<rt::Dynamic, rt::Ref<PlayAnimation>>()
        .functionField("callback", &PlayAnimationComplete::callback)
        .field("player", &PlayAnimationComplete::player)
        .method("run", &PlayAnimationComplete::run);
}

}  // namespace quonda::tile::render
