/*
 * Moves an x and y pair between a display object's transform, keyframes and XML. setFromObject
 * captures the place, blend computes one between two keyframes, and apply puts it on the object.
 * setPos changes only the stored pair, so the object moves at the next apply.
 */
#include "quonda/lerp/keyframe/PositionKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

PositionKeyframe::PositionKeyframe(double x_, double y_) : x(x_), y(y_) {}

void PositionKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<PositionKeyframe>(other);
    x = o.x;
    y = o.y;
}

void PositionKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::Transform& t = *rt::checkNotNull(a.transform.get());
    x = t.x;
    y = t.y;
}

rt::Ref<Keyframe> PositionKeyframe::copy(double f) {
    auto k = rt::make<PositionKeyframe>(x, y);
    k->frame = f;
    return k;
}

void PositionKeyframe::blend(const PositionKeyframe& a, const PositionKeyframe& b, double u) {
    // The axes blend separately, giving a straight path: (0, 10) to (8, 30) at u 0.25 is (2, 15).
    x = mix(a.x, b.x, u);
    y = mix(a.y, b.y, u);
}

void PositionKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::Transform& t = *rt::checkNotNull(a.transform.get());
    t.set_x(x);
    t.set_y(y);
}

void PositionKeyframe::save(platform::Xml* e) {
    // A coordinate of 0 is left out, so load should start from a keyframe at 0 on that axis. With
    // both at 0, the element is not even checked for null.
    if (differs(x, 0)) writeNumber(element(e), "x", x);
    if (differs(y, 0)) writeNumber(element(e), "y", y);
}

void PositionKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "x", x);
    readNumber(el, "y", y);
}

rt::String PositionKeyframe::toString() {
    return rt::String("POS " + text(frame) + " [" + text(x) + "," + text(y) + "]");
}

bool PositionKeyframe::setPos(double x_, double y_) {
    // Both must match for false: holding (3, 4), setPos(3, 5) returns true. NaN equals nothing, so
    // passing it returns true each time.
    if (x_ == x && y_ == y) return false;
    x = x_;
    y = y_;
    return true;
}

void PositionKeyframe::reflect(rt::ClassBuilder<PositionKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.PositionKeyframe")
        .parent<Keyframe>()
        .ctor<double, double>({rt::Dynamic(0.0), rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<PositionKeyframe>();
            k->x = 0;
            k->y = 0;
            return k;
        })
        .field("x", &PositionKeyframe::x)
        .field("y", &PositionKeyframe::y)
        .method("setPos", &PositionKeyframe::setPos);
}

}  // namespace quonda::lerp::keyframe
