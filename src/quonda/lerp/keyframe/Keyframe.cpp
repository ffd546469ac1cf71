/*
 * Supplies what the keyframe kinds share: frame handling, blending with a reusable spare, checked
 * access to objects and XML, and the table of operations callable by name. A track blends through
 * interpOf, which tries interpInto on the spare and falls back to interp. Calls by name to set and
 * interp pass through setByName and interpByName, which check the argument's type first.
 */
#include "quonda/lerp/keyframe/Keyframe.h"

#include <cmath>

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::lerp::keyframe {

using eventscript::EventHandler;

double Keyframe::getFrame() {
    return frame;
}

void Keyframe::setFrame(double f) {
    frame = f;
}

void Keyframe::shiftFrame(double delta) {
    frame += delta;
}

bool Keyframe::interpInto(Keyframe*, double, Keyframe&) {
    return false;
}

// A count of 1 means the spare slot is the sole holder. The returned reference adds a second, so a
// caller that still keeps the last result gets a new keyframe instead of seeing the old one
// change.
rt::Ref<Keyframe> Keyframe::interpOf(Keyframe& from, Keyframe& to, double x, rt::Ref<Keyframe>* spare,
                                     const rt::RefObj* owner) {
    // In place no script runs; a kind's own interp is not known not to, and whoever gave
    // the two keyframes and the spare may hold them only as long as nothing changes.
    if (spare && *spare && (*spare)->refCount() == 1 && from.interpInto(&to, x, **spare)) return *spare;
    // Taken before interp runs, since it may drop the last other reference to any of these.
    // Holding the owner also keeps the spare slot valid for the write below.
    const rt::Ref<const rt::RefObj> keep(owner);
    const rt::Ref<Keyframe> a(&from);
    const rt::Ref<Keyframe> b(&to);
    rt::Ref<Keyframe> k = a->interp(b.get(), x);
    if (spare) *spare = k;
    return k;
}

// Not pure virtual, so a kind without its own save can still be created and raises only when
// saved; load works likewise.
void Keyframe::save(platform::Xml*) {
    rt::throwError("abstract method, must override");
}

void Keyframe::load(platform::Xml*) {
    rt::throwError("abstract method, must override");
}

rt::String Keyframe::toString() {
    return rt::String(classInfo() ? classInfo()->shortName() : std::string("Keyframe"));
}

display::Animatable& Keyframe::animatable(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* a = object.as<display::Animatable>();
    if (!a) rt::invalidCast();
    return *a;
}

platform::Xml& Keyframe::element(platform::Xml* e) {
    return *rt::checkNotNull(e);
}

std::string Keyframe::text(double v) {
    return rt::numberText(v);
}

void Keyframe::writeNumber(platform::Xml& e, const char* name, double v) {
    std::string t;
    // The range test comes first so that the cast to int cannot overflow; NaN fails it and goes to
    // text. For example 255 is written as "255", while 0.5 and 256 take the other branch.
    if (v >= -1 && v <= 255 && v == std::floor(v))
        t = std::to_string(static_cast<int>(v));
    else
        t = text(v);
    e.set(rt::String(name), rt::String(t));
}

bool Keyframe::readNumber(platform::Xml& e, const char* name, double& v) {
    const rt::String key(name);
    if (!e.exists(key)) return false;
    const rt::Dynamic t = e.get(key);
    v = EventHandler::parseFloat(t.isString() ? t.asString() : rt::String(""));
    return true;
}

void Keyframe::setByName(const rt::Dynamic& other) {
    if (other.isNull()) rt::nullObjectReference();
    auto* k = other.as<Keyframe>();
    if (!k) rt::invalidCast();
    set(k);
}

rt::Ref<Keyframe> Keyframe::interpByName(const rt::Dynamic& to, double x) {
    // Null is passed on because the kind decides: one that uses sameKind raises, while
    // NullKeyframe ignores its target.
    if (to.isNull()) return interp(nullptr, x);
    auto* k = to.as<Keyframe>();
    if (!k) rt::invalidCast();
    return interp(k, x);
}

void Keyframe::reflect(rt::ClassBuilder<Keyframe>& c) {
    // No constructor is offered because the class is abstract. The virtual methods listed still
    // reach the override of the actual kind.
    c.name("com.brellwick.quonda.lerp.keyframe.Keyframe")
        .noCtor()
        .field("frame", &Keyframe::frame)
        .method("set", &Keyframe::setByName)
        .method("setFromObject", &Keyframe::setFromObject)
        .method("getFrame", &Keyframe::getFrame)
        .method("setFrame", &Keyframe::setFrame)
        .method("shiftFrame", &Keyframe::shiftFrame)
        .method("copy", &Keyframe::copy)
        .method("interp", &Keyframe::interpByName)
        .method("apply", &Keyframe::apply)
        .method("save", &Keyframe::save)
        .method("load", &Keyframe::load)
        .method("toString", &Keyframe::toString);
}

}  // namespace quonda::lerp::keyframe
