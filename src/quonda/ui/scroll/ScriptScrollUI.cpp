/*
 * Forwards the skin operations of a scroll bar to a script object, calling each by name through
 * skin_. ScrollUI::of checks a value with answers before wrapping it, so the names listed there
 * must match the names the forwarding methods call.
 */
#include "quonda/ui/scroll/ScriptScrollUI.h"

#include <utility>

#include "quonda/display/DisplayObject.h"
#include "runtime/Tracer.h"

namespace quonda::ui::scroll {

ScriptScrollUI::ScriptScrollUI(rt::Dynamic target) {
    skin_.target = std::move(target);
}

bool ScriptScrollUI::answers(const rt::Dynamic& v) {
    // An operation called below but left out here would let through an object that cannot perform
    // it.
    return ScriptSkin::answers(v, {"isAlwaysVisible", "getWidth", "getMinKnobHeight", "createScrollbar", "createKnob",
                                   "setKnobHeight", "getDarkness"});
}

bool ScriptScrollUI::isAlwaysVisible() {
    return skin_.call<bool>("isAlwaysVisible");
}

double ScriptScrollUI::getWidth() {
    return skin_.call<double>("getWidth");
}

double ScriptScrollUI::getMinKnobHeight() {
    return skin_.call<double>("getMinKnobHeight");
}

rt::Ref<display::DisplayObject> ScriptScrollUI::createScrollbar(double height) {
    return skin_.call<rt::Ref<display::DisplayObject>>("createScrollbar", height);
}

rt::Ref<display::DisplayObject> ScriptScrollUI::createKnob() {
    return skin_.call<rt::Ref<display::DisplayObject>>("createKnob");
}

void ScriptScrollUI::setKnobHeight(const rt::Dynamic& knob, double height) {
    skin_.call("setKnobHeight", knob, height);
}

double ScriptScrollUI::getDarkness(int32_t state) {
    return skin_.call<double>("getDarkness", state);
}

void ScriptScrollUI::traverse(rt::Tracer& t) {
    // The script object is reported to the tracer here, before the base reports its own
    // references.
    t(skin_.target);
    ScrollUI::traverse(t);
}

void ScriptScrollUI::clearReferences() {
    skin_.target = rt::Dynamic();
    ScrollUI::clearReferences();
}

}  // namespace quonda::ui::scroll
