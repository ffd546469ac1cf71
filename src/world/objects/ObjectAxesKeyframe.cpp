/*
 * Checks the target and saves, loads and prints the three axis values for the keyframe kinds built
 * on this base; saveAxes and loadAxes must keep using the same attribute names, or saved values
 * would not be found again.
 */
#include "world/objects/ObjectAxesKeyframe.h"

#include "platform/Xml.h"
#include "runtime/ScriptException.h"
#include "world/objects/BaseObject.h"

namespace world {

BaseObject& ObjectAxesKeyframe::target(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* o = object.as<BaseObject>();
    if (!o) rt::invalidCast();
    return *o;
}

void ObjectAxesKeyframe::saveAxes(platform::Xml* element, double x, double y, double z) {
    platform::Xml& e = Keyframe::element(element);
    // Each axis is tested on its own: (0, 2, 0) writes "y" alone.
    if (x != 0) writeNumber(e, "x", x);
    if (y != 0) writeNumber(e, "y", y);
    if (z != 0) writeNumber(e, "z", z);
}

void ObjectAxesKeyframe::loadAxes(platform::Xml* element, double& x, double& y, double& z) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

rt::String ObjectAxesKeyframe::axesText(const char* tag, double frame, double x, double y, double z) {
    return rt::String(std::string(tag) + " " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) + "]");
}

}  // namespace world
