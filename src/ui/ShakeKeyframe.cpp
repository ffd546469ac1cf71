/*
 * Shakes a game screen by setting its offsetZ to sz + dz * sin(ct), where ct is the phase, dz the
 * amplitude and sz the resting offset. The motion comes from interpolating ct between two
 * keyframes and applying the result. The target is given as a display object, and the screen moved
 * is that object's parent.
 */
#include "ui/ShakeKeyframe.h"

#include <cmath>

#include "quonda/display/DisplayObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/GameScreen.h"

namespace ui {

using quonda::lerp::keyframe::Keyframe;

namespace {

// A null object and one of the wrong class raise different errors, as they also do for the parent
// below.
quonda::display::DisplayObject& displayObject(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* d = object.as<quonda::display::DisplayObject>();
    if (!d) rt::invalidCast();
    return *d;
}

// The game screen the object is on.
GameScreen& screenOf(quonda::display::DisplayObject& d) {
    // Only the direct parent is looked at, so an object nested deeper in the screen is an invalid
    // cast.
    if (!d.parent) rt::nullObjectReference();
    auto* s = dynamic_cast<GameScreen*>(d.parent.get());
    if (!s) rt::invalidCast();
    return *s;
}

}  // namespace

ShakeKeyframe::ShakeKeyframe(double ct_, double dz_, double sz_, bool abs_) : ct(ct_), dz(dz_), sz(sz_), abs(abs_) {}

ShakeKeyframe::ShakeKeyframe(rt::Args args) {
    // Missing and null arguments both take the default: (null, 3) gives ct 0, dz 3, sz 0 and abs
    // false.
    auto number = [&](size_t i, double def) {
        return i < args.size() && !args[i].isNull() ? rt::argToNumber(args[i]) : def;
    };
    ct = number(0, 0);
    dz = number(1, 1);
    sz = number(2, 0);
    abs = args.size() > 3 && rt::toBool(args[3]);
}

void ShakeKeyframe::set(Keyframe* other) {
    // The frame number is not taken over, only the shake's own values.
    const auto& k = sameKind<ShakeKeyframe>(other);
    ct = k.ct;
    dz = k.dz;
    sz = k.sz;
    abs = k.abs;
}

void ShakeKeyframe::setFromObject(const rt::Dynamic& object) {
    quonda::display::DisplayObject& d = displayObject(object);
    // The phase restarts even when the object is on nothing.
    ct = 0;
    // The screen's present offset becomes the resting point; dz and abs stay as they were.
    sz = screenOf(d).offsetZ;
}

rt::Ref<Keyframe> ShakeKeyframe::copy(double f) {
    auto k = rt::make<ShakeKeyframe>(ct, dz, sz, abs);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ShakeKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ShakeKeyframe>(to);
    // From ct 0, dz 4 to ct 10, dz 0 at t = 0.25 this gives ct 2.5 and dz 3. A flag can't be
    // blended, so abs comes from the starting keyframe.
    return rt::make<ShakeKeyframe>((1 - t) * ct + t * k.ct, (1 - t) * dz + t * k.dz, (1 - t) * sz + t * k.sz, abs);
}

void ShakeKeyframe::apply(const rt::Dynamic& object) {
    quonda::display::DisplayObject& d = displayObject(object);
    // Without an amplitude nothing moves, and nothing is asked of the object's place.
    if (dz == 0) return;
    GameScreen& s = screenOf(d);
    double v = std::sin(ct);
    // Keeps the movement on one side of sz: with dz 3 the offset runs from sz to sz + 3 instead of
    // sz - 3 to sz + 3.
    if (abs) v = std::fabs(v);
    s.set_offsetZ(sz + dz * v);
}

void ShakeKeyframe::save(platform::Xml*) {
    // Neither saving nor loading is supported for this kind; both throw.
    rt::throwError("Not Implemented.");
}

void ShakeKeyframe::load(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

rt::String ShakeKeyframe::toString() {
    return rt::String("SHAKE " + text(frame) + " " + text(ct) + " [" + text(dz) + "]");
}

void ShakeKeyframe::reflect(rt::ClassBuilder<ShakeKeyframe>& c) {
    c.name("ui.ShakeKeyframe")
        .parent<Keyframe>()
        .ctor<rt::Args>()
        .field("ct", &ShakeKeyframe::ct)
        .field("dz", &ShakeKeyframe::dz)
        .field("sz", &ShakeKeyframe::sz)
        .field("abs", &ShakeKeyframe::abs);
}

}  // namespace ui
