/*
 * Holds one camera look as a pair of points and moves it to and from a camera by calling the
 * camera's methods by name. setFromObject() hands both points to the camera's getLookTo, interp()
 * makes a frame between two looks, and apply() sends a look out through lookTo. The object passed
 * to setFromObject() or apply() is ignored. Copies share the camera but get their own points.
 */
#include "ui/LookToKeyframe.h"

#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace ui {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Point;

namespace {

// Gives each frame separate points, so that writing into one frame's look cannot change another's.
// A null point is an error here.
rt::Ref<Point> copyOf(const rt::Ref<Point>& p) {
    const Point& s = *rt::checkNotNull(p.get());
    return rt::make<Point>(s.x, s.y, s.z, s.w);
}

}  // namespace

LookToKeyframe::LookToKeyframe(rt::Dynamic camera_, rt::Ref<Point> from_, rt::Ref<Point> to_)
    : camera(std::move(camera_)), from(std::move(from_)), to(std::move(to_)) {}

void LookToKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<LookToKeyframe>(other);
    // Both copies are made before any field is assigned: a null point in the other frame then
    // leaves this one unchanged, and setting a frame from itself works.
    rt::Ref<Point> f = copyOf(k.from), t = copyOf(k.to);
    camera = k.camera;
    from = f;
    to = t;
}

// The camera receives this frame's own point objects, not their coordinates, so it can fill them
// in place.
void LookToKeyframe::setFromObject(const rt::Dynamic&) {
    if (camera.isNull()) rt::nullObjectReference();
    // By name: the camera is any object with lookTo and getLookTo.
    rt::callMethod(camera, "getLookTo", std::vector<rt::Dynamic>{rt::Dynamic(from), rt::Dynamic(to)});
}

rt::Ref<Keyframe> LookToKeyframe::copy(double f) {
    auto k = rt::make<LookToKeyframe>(camera, copyOf(from), copyOf(to));
    // The constructor takes no frame number, so it is set on the finished copy.
    k->frame = f;
    return k;
}

// The result drives this frame's camera; the other frame's camera is not looked at. All four
// points must be present.
rt::Ref<Keyframe> LookToKeyframe::interp(Keyframe* other, double t) {
    const auto& k = sameKind<LookToKeyframe>(other);
    return rt::make<LookToKeyframe>(camera,
                                    Point::interp(rt::checkNotNull(from.get()), rt::checkNotNull(k.from.get()), t),
                                    Point::interp(rt::checkNotNull(to.get()), rt::checkNotNull(k.to.get()), t));
}

void LookToKeyframe::apply(const rt::Dynamic&) {
    if (camera.isNull()) rt::nullObjectReference();
    // Only x, y and z are sent, the eye first and then the target; w takes no part.
    const Point& f = *rt::checkNotNull(from.get());
    const Point& t = *rt::checkNotNull(to.get());
    // By name: the camera is any object with lookTo and getLookTo.
    rt::callMethod(camera, "lookTo",
                   std::vector<rt::Dynamic>{rt::Dynamic(f.x), rt::Dynamic(f.y), rt::Dynamic(f.z), rt::Dynamic(t.x),
                                            rt::Dynamic(t.y), rt::Dynamic(t.z)});
}

void LookToKeyframe::save(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

void LookToKeyframe::load(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

// Accepts missing points, unlike apply(): a default frame prints them as "null->null".
rt::String LookToKeyframe::toString() {
    auto pointText = [](const rt::Ref<Point>& p) { return p ? p->toString().str() : std::string("null"); };
    return rt::String("LOOKTO " + text(frame) + " " + pointText(from) + "->" + pointText(to));
}

void LookToKeyframe::reflect(rt::ClassBuilder<LookToKeyframe>& c) {
    c.name("ui.LookToKeyframe")
        .parent<Keyframe>()
        .ctor<rt::Dynamic, rt::Ref<Point>, rt::Ref<Point>>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("camera", &LookToKeyframe::camera)
        .field("from", &LookToKeyframe::from)
        .field("to", &LookToKeyframe::to);
}

}  // namespace ui
