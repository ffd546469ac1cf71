/*
 * Lets an object written in a script serve as a progress-bar skin. Each operation forwards its
 * arguments to the script's member of the same name through ScriptSkin::call, which converts the
 * answer to the C++ type. The held object is the only state added to the base class.
 */
#include "quonda/ui/ScriptProgressBarFactory.h"

#include <utility>

#include "runtime/Tracer.h"

namespace quonda::ui {

// The value is not checked here: call answers() first, since a missing member would otherwise show
// up only when the bar uses it.
ScriptProgressBarFactory::ScriptProgressBarFactory(rt::Dynamic target) {
    skin_.target = std::move(target);
}

// These names must stay in step with the strings used in the calls below, because the compiler
// cannot compare them.
bool ScriptProgressBarFactory::answers(const rt::Dynamic& v) {
    return ScriptSkin::answers(v, {"createBG", "createProgress", "setProgress", "setBG", "getPercent", "defaultWidth",
                                   "defaultHeight", "textMultiplier", "getTextSize", "getTextOffsetY", "getFont"});
}

rt::Dynamic ScriptProgressBarFactory::createBG(double width, double height, int32_t color) {
    return skin_.call<rt::Dynamic>("createBG", width, height, color);
}

rt::Dynamic ScriptProgressBarFactory::createProgress(double width, double height, int32_t color) {
    return skin_.call<rt::Dynamic>("createProgress", width, height, color);
}

// With no result type given, call drops whatever the script returns.
void ScriptProgressBarFactory::setProgress(const rt::Dynamic& displayObject, int32_t color) {
    skin_.call("setProgress", displayObject, color);
}

void ScriptProgressBarFactory::setBG(const rt::Dynamic& displayObject, int32_t color) {
    skin_.call("setBG", displayObject, color);
}

double ScriptProgressBarFactory::getPercent(double progress, double length) {
    return skin_.call<double>("getPercent", progress, length);
}

// A script answering the text "120" gives 120.0 here, and one answering null gives 0.
double ScriptProgressBarFactory::defaultWidth() {
    return skin_.call<double>("defaultWidth");
}

double ScriptProgressBarFactory::defaultHeight() {
    return skin_.call<double>("defaultHeight");
}

double ScriptProgressBarFactory::textMultiplier() {
    return skin_.call<double>("textMultiplier");
}

int32_t ScriptProgressBarFactory::getTextSize(double barHeight) {
    return skin_.call<int32_t>("getTextSize", barHeight);
}

int32_t ScriptProgressBarFactory::getTextOffsetY() {
    return skin_.call<int32_t>("getTextOffsetY");
}

rt::Dynamic ScriptProgressBarFactory::getFont() {
    return skin_.call<rt::Dynamic>("getFont");
}

// ScriptSkin has no traverse of its own, so its object is reported here; otherwise the tracer
// would miss this reference.
void ScriptProgressBarFactory::traverse(rt::Tracer& t) {
    t(skin_.target);
    ProgressBarFactory::traverse(t);
}

void ScriptProgressBarFactory::clearReferences() {
    skin_.target = rt::Dynamic();
    ProgressBarFactory::clearReferences();
}

}  // namespace quonda::ui
