/*
 * Plays a tile animation by keeping one drawable per frame and choosing among them by a clock.
 * setAnimation finds the animation and builds the drawables, incFrame and setFrameTime move the
 * clock and derive the current index, and render draws that one drawable with the animation's
 * transform and colour applied. The renderer's user count is mirrored onto the frame drawables, so
 * building, counting and clearing must stay in balance. Calls out to scripts may change the
 * animation or the frames, which is why several methods hold their own references.
 */
#include "quonda/tile/render/TileAnimationRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Framebuffer.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Transform.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/tile/Frame.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::tile::render {

// The reference is bound to a heap object that is not deleted, so no destructor runs on it at
// program exit. The same holds for the two below.
rt::Ref<renderer::Matrix2D>& TileAnimationRenderer::cache =
    *new rt::Ref<renderer::Matrix2D>(rt::make<renderer::Matrix2D>());
rt::Ref<renderer::ColorMatrix>& TileAnimationRenderer::colorCache =
    *new rt::Ref<renderer::ColorMatrix>(rt::make<renderer::ColorMatrix>());
rt::Ref<display::Rectangle2D>& TileAnimationRenderer::bounds =
    *new rt::Ref<display::Rectangle2D>(rt::make<display::Rectangle2D>(0, 0, 0, 0));

namespace {

// The default maker of a frame's drawable: the tile's own shared drawable at the offsets.
const rt::Dynamic& tileDisplay() {
    // Takes the tile and its two offsets, as a script's own getTileDisplay would; a first argument
    // that is not a tile gives null.
    static const rt::Dynamic& fn = *new rt::Dynamic(rt::makeFunction([](rt::Args a) {
        auto* t = rt::argOr(a, 0).as<Tile>();
        if (!t) return rt::Dynamic();
        return t->createDisplay(rt::toInt(rt::argOr(a, 1)), rt::toInt(rt::argOr(a, 2)));
    }));
    return fn;
}

// Two nulls are the same name, while null and a text differ, even when the text is empty.
bool sameName(const rt::String& a, const rt::String& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.view() == b.view();
}

}  // namespace

TileAnimationRenderer::TileAnimationRenderer(rt::Ref<Tile> tile_, double frameRate, double centerX, double centerY,
                                             rt::Dynamic getTileDisplay_)
    : tile(std::move(tile_)), getTileDisplay(getTileDisplay_.isNull() ? tileDisplay() : std::move(getTileDisplay_)) {
    // Table time passed per clock unit, with 60 units to the second: a rate of 30 gives 0.5. A
    // rate of 0 or less gives 1, the same as 60.
    deltaFrame = _deltaFrame = frameRate <= 0 ? 1.0 : frameRate / 60;
    // Without a tile there is nothing to centre on: the offsets stay 0.
    if (tile) {
        // The centre is a fraction of the tile's size: -0.5 on a tile 32 wide gives -16.
        offsetX = centerX * tile->getWidth();
        offsetY = centerY * tile->getHeight();
    }
}

template <class F>
void TileAnimationRenderer::eachFrame(F f) {
    if (!frames) return;
    // A copy: a drawable's counting may reach scripts that change the list.
    const std::vector<rt::Dynamic> held = frames->items;
    for (const rt::Dynamic& v : held)
        if (auto* d = v.as<display::Displayable>()) f(*d);
}

void TileAnimationRenderer::setAnimation(const rt::String& name) {
    // Asking for the name already playing leaves the clock and the drawables as they are.
    if (sameName(name, animation) || !tile) return;
    animation = name;
    anim = TileAnimation::find(name);
    // An unknown name falls back to "single", but the animation field keeps the name asked for,
    // and that is the name the completion callback gets.
    if (!anim) anim = TileAnimation::get(rt::String("single"));
    // Releases the old drawables' counts while the list still holds them; the new list is built
    // afterwards.
    clearFrames();
    if (anim) {
        // An animation's own rate wins unless it is 0; then the rate given to the constructor
        // applies.
        deltaFrame = anim->deltaFrame != 0 ? anim->deltaFrame : _deltaFrame;
        auto made = rt::make<rt::ArrayObj>();
        // Making a drawable can reach a script's getTileDisplay, which may change anim, so the
        // loop works on its own reference.
        const rt::Ref<TileAnimation> playing = anim;
        for (int32_t i = 0; i < playing->getFrameCount(); ++i) {
            const rt::Dynamic d = createDisplay(playing.get(), i);
            // New drawables take over the users counted so far: with three users each gets
            // incRef(3), so that a later decRef or clearFrames takes back what was given.
            if (auto* shown = d.as<display::Displayable>()) shown->incRef(refCount);
            made->items.push_back(d);
        }
        frames = made;
    }
    frame = 0;
    current = 0;
}

void TileAnimationRenderer::setTile(const rt::Ref<Tile>& t) {
    if (t == tile) return;
    tile = t;
    const rt::String name = animation;
    // Cleared so that setAnimation does not take the name for the one already playing and skip the
    // rebuild. If no animation was set, both names are null and only the tile changes.
    animation = rt::String();
    setAnimation(name);
}

rt::Dynamic TileAnimationRenderer::createDisplay(TileAnimation* a, int32_t index) {
    // The offsets passed are 0 because render adds the frame's and the renderer's offsets to the
    // matrix instead.
    return rt::checkNotNull(a)->createDisplay(rt::Dynamic(tile), index, getTileDisplay, 0, 0);
}

// Also the guard for render, which indexes frames and uses the drawable without further checks
// once this has returned true.
bool TileAnimationRenderer::canRender() {
    if (!anim || !frames || current < 0 || current >= frames->length()) return false;
    auto* d = frames->items[size_t(current)].as<display::Displayable>();
    return d && d->canRender();
}

void TileAnimationRenderer::render(platform::Framebuffer* g, renderer::Matrix2D* transform,
                                   renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    if (!canRender()) return;
    const rt::Ref<TileAnimation> a = anim;
    const rt::Ref<Frame> f = a->getFrame(std::min(current, a->getFrameCount() - 1));
    renderer::Matrix2D* m = cache.get();
    if (!m) cache = rt::make<renderer::Matrix2D>(), m = cache.get();
    if (a->transform)
        a->transform->buildMatrix(m);
    else
        m->identity();
    // Added straight to the translation, so the animation's own scale or rotation does not affect
    // the offsets; the owner's transform, concatenated next, applies to everything. With no
    // animation transform, a frame offset of 4 and a renderer offset of -16 give tx = -12 before
    // that.
    m->tx += (f ? f->offsetX : 0) + offsetX;
    m->ty += (f ? f->offsetY : 0) + offsetY;
    if (transform) m->concat(transform);
    renderer::ColorMatrix* colors = colorTransform;
    // With no colour change in the animation, the caller's matrix is passed on untouched;
    // otherwise the two are combined in the scratch matrix, so the caller's is not modified.
    if (a->color && !a->color->isIdentity()) {
        if (!colorCache) colorCache = rt::make<renderer::ColorMatrix>();
        a->color->buildMatrix(colorCache.get());
        if (colorTransform) colorCache->multiplyThis(colorTransform->matrix, false);
        colors = colorCache.get();
    }
    // Held for the draw, so that the drawable outlives a change of the list.
    const rt::Dynamic shown = frames->items[size_t(current)];
    shown.as<display::Displayable>()->render(g, m, colors, blend);
}

// Does not measure the frames: every renderer returns the same shared rectangle, created with all
// sides 0. A caller that changes it changes it for all of them.
rt::Ref<display::Rectangle2D> TileAnimationRenderer::getBounds() {
    if (!bounds) bounds = rt::make<display::Rectangle2D>(0, 0, 0, 0);
    return bounds;
}

void TileAnimationRenderer::incRef(int32_t count) {
    if (refCount == 0) create();
    // Added as unsigned, since overflow of a signed sum would be undefined behaviour.
    refCount = static_cast<int32_t>(static_cast<uint32_t>(refCount) + static_cast<uint32_t>(count));
    eachFrame([count](display::Displayable& d) { d.incRef(count); });
}

void TileAnimationRenderer::decRef(int32_t count) {
    if (refCount > 0) {
        // Computed in 64 bits and clamped: two users less five gives 0, and a negative count
        // cannot push the result past INT32_MAX.
        const int64_t left = static_cast<int64_t>(refCount) - count;
        refCount = left < 0 ? 0 : static_cast<int32_t>(left > INT32_MAX ? INT32_MAX : left);
        if (refCount == 0) destroy();
    }
    eachFrame([count](display::Displayable& d) { d.decRef(count); });
}

// Takes the whole user count back from each drawable but leaves refCount itself alone, because the
// users remain and the next setAnimation passes their count to the new drawables.
void TileAnimationRenderer::clearFrames() {
    const int32_t count = refCount;
    eachFrame([count](display::Displayable& d) { d.decRef(count); });
    frames = nullptr;
}

// Leaves the user count in place. Afterwards setAnimation does nothing until setTile supplies a
// tile, and setTile alone builds no frames because the name is now null.
void TileAnimationRenderer::clearAll() {
    frame = 0;
    tile = nullptr;
    clearFrames();
    animation = rt::String();
    anim = nullptr;
}

void TileAnimationRenderer::incFrame(double amount) {
    setFrameTime(frame + amount);
}

// Moves the clock to x, wrapped into the animation's length, and picks the frame shown. With a
// table time of 10 and a deltaFrame of 0.5 the length L is 20, so x = 21 completes and wraps to 1,
// and x = -1 completes and wraps to 19.
void TileAnimationRenderer::setFrameTime(double x) {
    if (!anim || !frames || std::isnan(x)) return;
    const double L = anim->getMaxTime() / deltaFrame;
    // A length that is not a positive number (frames of no length, a negative rate, or a
    // table a script broke) has no clock: the last frame shows and it never completes.
    if (!(L > 0) || !std::isfinite(L)) {
        frame = 0;
        current = std::max(0, frames->length() - 1);
        return;
    }
    // Called once per clock move however many lengths it spans: with L = 20, x = 65 gives one call
    // and a clock of 5. It runs before the clock is stored.
    if ((x < 0 || x >= L) && !onComplete.isNull()) rt::call(onComplete, {rt::Dynamic(animation)});
    // The callback may have cleared the renderer.
    if (!anim || !frames) return;
    double o = x - L * std::floor(x / L);
    if (!(o >= 0 && o < L)) o = 0;  // rounding at the wrap, or a clock too far out to wrap
    if (o == frame) return;
    frame = o;
    // Converts clock units back to table time for the lookup: a clock of 5 at a deltaFrame of 0.5
    // looks up 2.5. The index is then limited to the drawables that exist.
    const int32_t index = TileAnimation::frameAt(anim->cdf.get(), o * deltaFrame);
    current = std::max(0, std::min(index, frames->length() - 1));
}

rt::Ref<Frame> TileAnimationRenderer::getCurrentFrame() const {
    if (!anim) return nullptr;
    return anim->getFrame(std::min(current, anim->getFrameCount() - 1));
}

// The animation's length in clock units, or 1 when none is set.
double TileAnimationRenderer::getMaxFrame() const {
    return anim ? anim->getMaxTime() / deltaFrame : 1.0;
}

// Reverses the constructor's division, rounding to the nearest whole number: 0.5 gives 30. It
// reports the rate in effect, which may be the animation's own.
int32_t TileAnimationRenderer::getFramesPerSecond() const {
    return rt::doubleToInt(std::floor(deltaFrame * 60 + 0.5));
}

TileAnimationRenderer::~TileAnimationRenderer() = default;

void TileAnimationRenderer::reflect(rt::ClassBuilder<TileAnimationRenderer>& c) {
    using R = TileAnimationRenderer;
    // Scripts reach setFrameTime under the name "setFrame", so they can pass fractional times,
    // unlike the C++ setFrame, which takes an integer.
    c.name("com.brellwick.quonda.tile.render.TileAnimationRenderer")
        .ctor<rt::Ref<Tile>, double, double, double, rt::Dynamic>({rt::Dynamic(-0.5), rt::Dynamic(-0.5), rt::Dynamic()})
        .field("__refCount", &R::refCount)
        .field("current", &R::current)
        .field("frame", &R::frame)
        .field("deltaFrame", &R::deltaFrame)
        .field("_deltaFrame", &R::_deltaFrame)
        .functionField("onComplete", &R::onComplete)
        .field("tile", &R::tile)
        .field("offsetX", &R::offsetX)
        .field("offsetY", &R::offsetY)
        .field("animation", &R::animation)
        .field("anim", &R::anim)
        .field("frames", &R::frames)
        .functionField("getTileDisplay", &R::getTileDisplay)
        .staticField("cache", &R::cache)
        .staticField("colorCache", &R::colorCache)
        .staticField("bounds", &R::bounds)
        .method("setAnimation", &R::setAnimation)
        .method("setTile", &R::setTile)
        .method("createDisplay", &R::createDisplay)
        .method("canRender", &R::canRender)
        .method("render", &R::render)
        .method("getBounds", &R::getBounds)
        .method("create", &R::create)
        .method("destroy", &R::destroy)
        .method("incRef", &R::incRef, {rt::Dynamic(1)})
        .method("decRef", &R::decRef, {rt::Dynamic(1)})
        .method("clearFrames", &R::clearFrames)
        .method("clearAll", &R::clearAll)
        .method("setFrame", &R::setFrameTime)
        .method("incFrame", &R::incFrame)
        .method("setOnComplete", &R::setOnComplete)
        .method("getCurrentFrame", &R::getCurrentFrame)
        .method("getMaxFrame", &R::getMaxFrame)
        .method("getAnimFrame", &R::getAnimFrame)
        .method("getFramesPerSecond", &R::getFramesPerSecond);
}

}  // namespace quonda::tile::render
