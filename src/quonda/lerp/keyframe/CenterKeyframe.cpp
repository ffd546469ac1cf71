/*
 * Carries the pivot of a display object, its transform's center_x and center_y, between the
 * object, an XML element and a running tween. Both coordinates travel together through
 * setFromObject, blend and apply, while save treats each one on its own.
 */
#include "quonda/lerp/keyframe/CenterKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

CenterKeyframe::CenterKeyframe(double x_, double y_) : x(x_), y(y_) {}

// Copies the position but not the frame; copy is the method that sets a frame, the one it is
// given.
void CenterKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<CenterKeyframe>(other);
    x = o.x;
    y = o.y;
}

void CenterKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::Transform& t = *rt::checkNotNull(a.transform.get());
    x = t.center_x;
    y = t.center_y;
}

rt::Ref<Keyframe> CenterKeyframe::copy(double f) {
    auto k = rt::make<CenterKeyframe>(x, y);
    k->frame = f;
    return k;
}

void CenterKeyframe::blend(const CenterKeyframe& a, const CenterKeyframe& b, double u) {
    x = mix(a.x, b.x, u);
    y = mix(a.y, b.y, u);
}

void CenterKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::Transform& t = *rt::checkNotNull(a.transform.get());
    t.set_center_x(x);
    t.set_center_y(y);
}

void CenterKeyframe::save(platform::Xml* e) {
    // Each coordinate is compared with its default by itself: a pivot of (0, 5) writes y and no x.
    if (differs(x, 0)) writeNumber(element(e), "x", x);
    if (differs(y, 0)) writeNumber(element(e), "y", y);
}

void CenterKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "x", x);
    readNumber(el, "y", y);
}

rt::String CenterKeyframe::toString() {
    return rt::String("CEN " + text(frame) + " [" + text(x) + "," + text(y) + "]");
}

bool CenterKeyframe::setPos(double x_, double y_) {
    // One changed coordinate is enough: at (3, 4), a call with (3, 5) stores both and returns
    // true, while (3, 4) returns false. NaN equals nothing, itself included, so a call with a NaN
    // returns true each time.
    if (x_ == x && y_ == y) return false;
    x = x_;
    y = y_;
    return true;
}

void CenterKeyframe::reflect(rt::ClassBuilder<CenterKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.CenterKeyframe")
        .parent<Keyframe>()
        .ctor<double, double>({rt::Dynamic(0.0), rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            // The constructor's defaults are 0 as well; the assignments keep this result at 0
            // should those defaults change.
            auto k = rt::make<CenterKeyframe>();
            k->x = 0;
            k->y = 0;
            return k;
        })
        .field("x", &CenterKeyframe::x)
        .field("y", &CenterKeyframe::y)
        .method("setPos", &CenterKeyframe::setPos);
}

}  // namespace quonda::lerp::keyframe
