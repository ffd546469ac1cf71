// EventHandler: the variable maps given to scripts and the program-wide store of values.

#include <string>

#include "platform/Xml.h"
#include "quonda/common/ResourcePath.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/Math.h"
#include "quonda/eventscript/Std.h"
#include "quonda/eventscript/ValueType.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "script/Interp.h"

namespace quonda::eventscript {

namespace {

// A class that is not set gives null, so its name is still defined in the map but holds no value.
rt::Dynamic valueOf(const rt::ClassInfo* c) {
    return c ? c->classValue() : rt::Dynamic();
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything; they reach
// shared state such as interp through static members.
rt::Dynamic staticFunction(rt::Dynamic (*fn)(rt::Args), int arity) {
    return rt::makeFunction(fn, arity);
}

}  // namespace

// Builds a new map on each call, so what one script run sets in its map does not show up in
// another's. Values meant to be shared go through setGlobal and getGlobal.
rt::Ref<rt::StringMap> EventHandler::createVariables() {
    auto vars = rt::make<rt::StringMap>();
    vars->set("null", rt::Dynamic());
    vars->set("true", rt::Dynamic(true));
    vars->set("false", rt::Dynamic(false));
    vars->set("Math", valueOf(Math::staticClassInfo()));
    vars->set("trace", staticFunction(
                           [](rt::Args a) {
                               // Read when trace is called, not when the map is built: the map
                               // made for the first interpreter exists before interp is assigned.
                               const rt::Dynamic pos = interp ? interp->posInfos() : rt::Dynamic();
                               common::TraceOutput::trace(rt::argOr(a, 0), pos);
                               return rt::Dynamic();
                           },
                           1));
    vars->set("Std", valueOf(Std::staticClassInfo()));
    vars->set("Rectangle2D", valueOf(geometryClasses.rectangle));
    vars->set("Point2D", valueOf(geometryClasses.point));
    vars->set("setGlobal", staticFunction(
                               [](rt::Args a) {
                                   setGlobal(rt::argToString(rt::argOr(a, 0)), rt::argOr(a, 1));
                                   return rt::Dynamic();
                               },
                               2));
    vars->set("getGlobal", staticFunction([](rt::Args a) { return getGlobal(rt::argToString(rt::argOr(a, 0))); }, 1));
    vars->set("Int", valueOf(IntType::staticClassInfo()));
    vars->set("Float", valueOf(FloatType::staticClassInfo()));
    vars->set("String", valueOf(StringType::staticClassInfo()));
    vars->set("Array", valueOf(ArrayType::staticClassInfo()));
    vars->set("Bool", valueOf(BoolType::staticClassInfo()));
    // Runs last, on the filled map, so the hook can replace the standard names as well as add to
    // them.
    if (!additionalVars.isNull()) rt::call(additionalVars, {rt::Dynamic(vars)});
    return vars;
}

// Creates the store on first use and returns the map itself, so a write through the result is seen
// by every later getGlobal.
rt::Ref<rt::StringMap> EventHandler::getGlobals() {
    if (!globals) globals = rt::make<rt::StringMap>();
    return globals;
}

void EventHandler::setGlobal(const rt::String& name, const rt::Dynamic& value) {
    getGlobals()->set(name, value);
}

rt::Dynamic EventHandler::getGlobal(const rt::String& name) {
    return getGlobals()->get(name);
}

// A script that throws is reported and leaves v null, so a broken condition counts as not met and
// the run can go on.
bool EventHandler::_conditionMet(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                 const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    rt::Dynamic v;
    try {
        v = executeOrThrow(element, attribute, vars, locals);
    } catch (...) {
        reportScriptError(sourceText(element, attribute));
    }
    return rt::dynamicEquals(v, rt::Dynamic(true));
}

// Takes its arguments in the order in which handleInclude passes them to getResource: the current
// path, then the id.
rt::String EventHandler::defaultGetResource(const rt::String& base, const rt::String& name) {
    return common::ResourcePath::join(base, name);
}

}  // namespace quonda::eventscript
