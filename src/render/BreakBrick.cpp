/*
 * Tracks the crack on one cell: its progress in ticks, the animation frame that progress falls in,
 * and the tint used to draw it. Mining and healing both go through setFrame, which checks the new
 * progress against getMaxFrame and turns it into an index into the animation's end times. The
 * constructor subscribes advanceFrame to the application's update event, and destroy undoes that.
 * The advanced flag joins the two paths: setFrame raises it, and the next update reads and clears
 * it.
 */
#include "render/BreakBrick.h"

#include <cmath>

#include "platform/graphics4/Graphics.h"
#include "quonda/app/Application.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/RenderedArea.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace render {

// The holder is allocated and never deleted, so it stays valid while other statics are destroyed
// at exit.
rt::Ref<quonda::common::Bounds3D_Float>& BreakBrick::bounds =
    *new rt::Ref<quonda::common::Bounds3D_Float>(rt::make<quonda::common::Bounds3D_Float>());

// deltaFrame is the animation time that passes per tick. With the default fps of 10 it is 1/6, so
// end times that run up to 10 make a crack of 60 ticks.
BreakBrick::BreakBrick(int32_t x, int32_t y, int32_t z, rt::Dynamic area_, rt::Dynamic tile_, rt::Dynamic animation_,
                       double fps)
    : tile_x(x),
      tile_y(y),
      tile_z(z),
      area(std::move(area_)),
      tile(std::move(tile_)),
      animation(std::move(animation_)),
      deltaFrame(fps / 60) {
    // Built once: later changes of the animation's colours do not reach the crack.
    // By name: the game hands a tile::TileAnimation, but a script may make a BreakBrick
    // with any record for its animation.
    const rt::Dynamic transform = animation.isNull() ? rt::Dynamic() : rt::readMember(animation, "color", true);
    // A null or a value of any other type takes the else branch, so color holds a matrix either
    // way.
    if (const auto* t = transform.as<quonda::display::ColorTransform>())
        color = rt::Dynamic(t->buildMatrix());
    else
        color = rt::Dynamic(rt::make<quonda::renderer::ColorMatrix>());
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->addEventListener(rt::String("update"), rt::bindMethod(this, &BreakBrick::advanceFrame));
}

rt::Dynamic BreakBrick::cdf() const {
    // Null stands for "no frame times" in both cases, and the callers test only for that.
    if (animation.isNull() || !rt::hasReadableMember(animation, "cdf")) return rt::Dynamic();
    // By name: a script may make a BreakBrick, or set its animation field, with any record.
    return rt::readMember(animation, "cdf", true);
}

double BreakBrick::getMaxFrame() const {
    const rt::Dynamic times = cdf();
    const auto* list = times.as<rt::ArrayBase>();
    // Without an animation, or with one that has no frame times, a crack lasts one unit.
    if (!list) return 1.0;
    // An empty list counts as an end time of 0, so with a positive deltaFrame the length is 0 and
    // setFrame accepts nothing.
    const double last = list->length() > 0 ? rt::toNumber(list->get(list->length() - 1)) : 0;
    return last / deltaFrame;
}

// The value is stored before the range test: a refused negative or too large progress still stands
// in frame, while current and advanced keep their old state.
bool BreakBrick::setFrame(double value) {
    if (value == frame || std::isnan(value)) return false;
    frame = value;
    if (value < 0 || value >= getMaxFrame()) return false;
    advanced = true;
    const rt::Dynamic times = cdf();
    const auto* list = times.as<rt::ArrayBase>();
    const int32_t n = list ? list->length() : 0;
    if (n == 0) {
        current = 0;
        return true;
    }
    // Converts ticks to the unit of the end times; the search below needs those times in ascending
    // order.
    const double t = value * deltaFrame;
    // Rounding in the division of getMaxFrame and the product above can bring t up to the last end
    // time although the range test passed. Past this check the last entry is above t, so the
    // search always has an answer.
    if (t >= rt::toNumber(list->get(n - 1))) {
        current = n - 1;
        return true;
    }
    // The first frame whose end time is not below t.
    int32_t lo = 0, hi = n - 1;
    // The answer stays within lo..hi. With end times 2, 5, 9 and t = 5, mid 1 gives hi = 1, then
    // mid 0 gives lo = 1: frame 1. A t of 5.1 gives frame 2.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (rt::toNumber(list->get(mid)) >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    current = lo;
    return true;
}

bool BreakBrick::incFrame(double amount) {
    return setFrame(frame + amount);
}

int32_t BreakBrick::getFramesPerSecond() const {
    // Undoes the division by 60 and rounds to the nearest whole number, so an fps of 12.6 reads
    // back as 13.
    return rt::doubleToInt(std::floor(deltaFrame * 60 + 0.5));
}

// With an amount of 1, an idle crack at 2 heals to 1, then 0, and still stands; the next tick
// tries -1, is refused and has the area remove it. Progress stored past the end goes at once: with
// a length of 60 and frame at 65, 64 is refused as well.
void BreakBrick::advanceFrame(const rt::Dynamic& event) {
    const auto* e = event.as<quonda::event::FloatEvent>();
    const double amount = e ? e->value : 0;
    if (!advanced && amount > 0 && !setFrame(frame - amount) && !area.isNull()) {
        rt::Ref<BreakBrick> keep(this);
        const rt::Dynamic self(keep);
        RenderedArea::of(area).renderedRemoveBreak(self);
    }
    // Cleared last, because a healing step that setFrame accepts raises the flag too; left set, it
    // would make the next idle tick look like a mined one.
    advanced = false;
}

void BreakBrick::destroy() {
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->removeEventListener(rt::String("update"), rt::bindMethod(this, &BreakBrick::advanceFrame));
}

quonda::common::Bounds3D_Float& BreakBrick::sharedBounds() {
    if (!bounds) bounds = rt::make<quonda::common::Bounds3D_Float>();
    return *bounds;
}

// The result is overwritten by the next call on any overlay, so read or copy it before asking
// another one.
quonda::common::Bounds3D_Float* BreakBrick::getBounds() {
    quonda::common::Bounds3D_Float& b = sharedBounds();
    b.min_x = tile_x, b.min_y = tile_y, b.min_z = tile_z;
    // Widened to double before adding, since a coordinate at the int32 maximum would overflow.
    b.max_x = double(tile_x) + 1, b.max_y = double(tile_y) + 1, b.max_z = double(tile_z) + 1;
    return &b;
}

void BreakBrick::reflect(rt::ClassBuilder<BreakBrick>& c) {
    using D = rt::Dynamic;
    // Scripts reach members by these strings, so a renamed C++ member must keep its string. The
    // four 0.5 values for setQuad repeat the defaults in the header and have to change with them.
    c.name("BreakBrick")
        .parent<Overlay>()
        .ctor<int32_t, int32_t, int32_t, D, D, D, double>()
        .field("tile_x", &BreakBrick::tile_x)
        .field("tile_y", &BreakBrick::tile_y)
        .field("tile_z", &BreakBrick::tile_z)
        .field("color", &BreakBrick::color)
        .field("area", &BreakBrick::area)
        .field("frame", &BreakBrick::frame)
        .field("tile", &BreakBrick::tile)
        .field("animation", &BreakBrick::animation)
        .field("deltaFrame", &BreakBrick::deltaFrame)
        .field("flags", &BreakBrick::flags)
        .field("dist", &BreakBrick::dist)
        .field("advanced", &BreakBrick::advanced)
        .field("current", &BreakBrick::current)
        .method("setFrame", &BreakBrick::setFrame)
        .method("incFrame", &BreakBrick::incFrame)
        .method("getMaxFrame", &BreakBrick::getMaxFrame)
        .method("getAnimFrame", &BreakBrick::getAnimFrame)
        .method("getFramesPerSecond", &BreakBrick::getFramesPerSecond)
        .method("advanceFrame", &BreakBrick::advanceFrame)
        .method("destroy", &BreakBrick::destroy)
        .method("getBounds", &BreakBrick::getBounds)
        .method("render", &BreakBrick::render)
        .staticField("bounds", &BreakBrick::bounds)
        .staticField("cube", &BreakBrick::cube)
        .staticField("_ramp", &BreakBrick::_ramp)
        .staticField("ramp_inner", &BreakBrick::ramp_inner)
        .staticField("ramp_outer", &BreakBrick::ramp_outer)
        .staticMethod("makeCube", &BreakBrick::makeCube)
        .staticMethod("getCube", &BreakBrick::getCube)
        .staticMethod("getRamp", &BreakBrick::getRamp)
        .staticMethod("getRampInner", &BreakBrick::getRampInner)
        .staticMethod("getRampOuter", &BreakBrick::getRampOuter)
        .staticMethod("setQuad", &BreakBrick::setQuad,
                      {rt::Dynamic(0.5), rt::Dynamic(0.5), rt::Dynamic(0.5), rt::Dynamic(0.5)})
        .staticMethod("unpackVertex", &BreakBrick::unpackVertex)
        .staticMethod("computeNormal", &BreakBrick::computeNormal)
        .staticMethod("rampSkew", &BreakBrick::rampSkew)
        .staticMethod("getRampBottom", &BreakBrick::getRampBottom);
}

}  // namespace render
