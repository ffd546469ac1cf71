/*
 * Swings an object around a rest position along a sine wave. setFromObject records the object's
 * place as the rest position and restarts the phase, blending advances the phase ct, and apply
 * computes the place from all of these. Saving and loading raise an error.
 */
#include "quonda/lerp/keyframe/ShakeKeyframe.h"

#include <cmath>

#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Values.h"

namespace quonda::lerp::keyframe {

ShakeKeyframe::ShakeKeyframe(double ct_, double dx_, double dy_, double sx_, double sy_, bool abs_)
    : ct(ct_), dx(dx_), dy(dy_), sx(sx_), sy(sy_), abs(abs_) {}

// A missing or null argument takes its default, which is 1 for dx and 0 for the other numbers. The
// arguments (0, null, 5) therefore give dx 1 and dy 5.
ShakeKeyframe::ShakeKeyframe(rt::Args args) {
    auto number = [&](size_t i, double def) {
        return i < args.size() && !args[i].isNull() ? rt::argToNumber(args[i]) : def;
    };
    ct = number(0, 0);
    dx = number(1, 1);
    dy = number(2, 0);
    sx = number(3, 0);
    sy = number(4, 0);
    abs = args.size() > 5 && !args[5].isNull() && rt::argToInt(args[5]) != 0;
}

void ShakeKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<ShakeKeyframe>(other);
    ct = o.ct;
    dx = o.dx;
    dy = o.dy;
    sx = o.sx;
    sy = o.sy;
    abs = o.abs;
}

void ShakeKeyframe::setFromObject(const rt::Dynamic& object) {
    // The phase restarts even when the object cannot be read.
    ct = 0;
    display::Transform& t = *rt::checkNotNull(animatable(object).transform.get());
    // Only the rest position is read; dx, dy and abs stay as they were.
    sx = t.x;
    sy = t.y;
}

rt::Ref<Keyframe> ShakeKeyframe::copy(double f) {
    auto k = rt::make<ShakeKeyframe>(ct, dx, dy, sx, sy, abs);
    k->frame = f;
    return k;
}

void ShakeKeyframe::blend(const ShakeKeyframe& a, const ShakeKeyframe& b, double u) {
    // The phase blends like any number, and that makes the motion: a ct going from 0 to 4 pi
    // swings through two full waves.
    ct = mix(a.ct, b.ct, u);
    dx = mix(a.dx, b.dx, u);
    dy = mix(a.dy, b.dy, u);
    sx = mix(a.sx, b.sx, u);
    sy = mix(a.sy, b.sy, u);
    // A flag cannot be mixed, so the starting keyframe decides.
    abs = a.abs;
}

void ShakeKeyframe::apply(const rt::Dynamic& object) {
    // The target is reached only for an axis that moves.
    if (dx == 0 && dy == 0) return;
    display::Transform& t = *rt::checkNotNull(animatable(object).transform.get());
    double s = std::sin(ct);
    if (abs) s = std::fabs(s);
    // Computed from the rest position, not the present one, so repeated calls do not drift. With
    // sx 100 and dx 10, a sine of -1 gives 90, or 110 when abs is set.
    if (dx != 0) t.set_x(sx + dx * s);
    if (dy != 0) t.set_y(sy + dy * s);
}

void ShakeKeyframe::save(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

void ShakeKeyframe::load(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

rt::String ShakeKeyframe::toString() {
    return rt::String("SHAKE " + text(frame) + " " + text(ct) + " [" + text(dx) + "," + text(dy) + "]");
}

void ShakeKeyframe::reflect(rt::ClassBuilder<ShakeKeyframe>& c) {
    // Creation by name uses the argument list constructor and its defaults; the empty factory
    // passes explicit zeros because dx would otherwise be 1.
    c.name("com.brellwick.quonda.lerp.keyframe.ShakeKeyframe")
        .parent<Keyframe>()
        .ctor<rt::Args>()
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] { return rt::make<ShakeKeyframe>(0, 0, 0, 0, 0, false); })
        .field("ct", &ShakeKeyframe::ct)
        .field("dx", &ShakeKeyframe::dx)
        .field("dy", &ShakeKeyframe::dy)
        .field("sx", &ShakeKeyframe::sx)
        .field("sy", &ShakeKeyframe::sy)
        .field("abs", &ShakeKeyframe::abs);
}

}  // namespace quonda::lerp::keyframe
