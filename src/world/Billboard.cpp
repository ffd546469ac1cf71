/*
 * Keeps a picture tied to an owning object at an offset and registers its fields and methods for
 * scripts. Owner and callback are both reached through dynamic calls that receive the billboard
 * itself as argument.
 */
#include "world/Billboard.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace world {

Billboard::Billboard(rt::Dynamic object_, rt::Dynamic icon_, double x_, double y_, double z_)
    : object(std::move(object_)), icon(std::move(icon_)), objectX(x_), objectY(y_), objectZ(z_) {
    // An icon whose type is not an int leaves __type at 0.
    const rt::Dynamic type = rt::readMember(icon, "type", false);
    if (type.isInt()) __type = rt::toInt(type);
}

bool Billboard::advanceFrames(double) {
    // Reading clears the flag, so one change is reported once: the first call returns true, the
    // next false until changed is set again.
    const bool was = changed;
    changed = false;
    return was;
}

bool Billboard::inArea() {
    if (object.isNull()) return false;
    return rt::toBool(
        rt::callMethod(object, "hasBillboard", std::vector<rt::Dynamic>{rt::Dynamic(rt::Ref<Billboard>(this))}));
}

void Billboard::lerp(double ox, double oy, double oz, double a, double, const rt::Dynamic& onComplete, double sx) {
    // All fields are written before onComplete runs, so the callback sees the final offset, alpha
    // and scale. The frame count is ignored.
    objectX = ox, objectY = oy, objectZ = oz;
    alpha = a;
    scaleX = sx;
    if (!onComplete.isNull())
        rt::callFunction(rt::Dynamic(), onComplete, std::vector<rt::Dynamic>{rt::Dynamic(rt::Ref<Billboard>(this))});
}

void Billboard::reflect(rt::ClassBuilder<Billboard>& c) {
    using B = Billboard;
    // The braces hold defaults for trailing arguments; for lerp these are onComplete and sx.
    c.name("world.Billboard")
        .ctor<rt::Dynamic, rt::Dynamic, double, double, double>({0.0, 0.0, 0.0})
        .field("object", &B::object)
        .field("icon", &B::icon)
        .field("objectX", &B::objectX)
        .field("objectY", &B::objectY)
        .field("objectZ", &B::objectZ)
        .field("x", &B::x)
        .field("y", &B::y)
        .field("z", &B::z)
        .field("__lastX", &B::__lastX)
        .field("__lastY", &B::__lastY)
        .field("__lastZ", &B::__lastZ)
        .field("__type", &B::__type)
        .field("alpha", &B::alpha)
        .field("scaleX", &B::scaleX)
        .method("advanceFrames", &B::advanceFrames)
        .method("inArea", &B::inArea)
        .method("lerp", &B::lerp, {rt::Dynamic(), 1.0});
}

}  // namespace world
