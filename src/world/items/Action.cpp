/*
 * Runs a tool action's scripts and registers the class for scripts to reach by name. Two kinds of
 * hook exist. The script hooks are parsed from the definition's child elements by init, kept as
 * values, and interpreted by runEvent with "this" and one named argument set as locals. The input
 * events and onCollect keep nothing here and go through runXmlEvent to AdvApp with the
 * definition's xml. Both kinds hand context such as the selection, the holder or the frame time to
 * the script through the shared vars map, so it must be filled before the script runs.
 */
#include "world/items/Action.h"

#include <vector>

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "script/TreeValues.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/info/ScriptScope.h"
#include "world/info/XmlRead.h"

namespace world {

namespace {

// Child element names, in the same order as the members table in init: the two are paired by
// index, so a hook added or moved here must be added or moved there too.
const char* const kScriptHooks[] = {"init",   "onActivate", "onDeactivate", "clearSelection", "getSelection",
                                    "onHold", "onAltHold",  "onFrame",      "infoChanged"};

// A hook's answer counts when it is true or a number other than 0.
bool hookTruth(const rt::Dynamic& v) {
    // The type is tested before the value, so a null answer (a hook without a script) and a text
    // such as "true" both count as false.
    if (v.isBool()) return v.asBool();
    // NaN differs from 0, so it counts as true here.
    if (v.isNumber()) return rt::toNumber(v) != 0;
    return false;
}

}  // namespace

// The kind text given to BaseInfo is the one get() looks up; the two must stay equal for lookups
// by id to find actions.
Action::Action(rt::String id_, const rt::Ref<quonda::eventscript::IXml>& xml_)
    : BaseInfo(std::move(id_), rt::String("action"), xml_) {}

// Reads the whole definition. Every hook is parsed on its own, so one that is missing or broken
// becomes null while the others still load. Only the priority is evaluated with vars and locals;
// the hooks are merely parsed here and run later.
void Action::init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    rt::Dynamic* members[] = {&init_,   &onActivate_, &onDeactivate_, &clearSelection_, &getSelection_,
                              &onHold_, &onAltHold_,  &onFrame_,      &infoChanged_};
    // The loop length comes from kScriptHooks alone, so a members table with fewer entries would
    // be read past its end.
    for (size_t i = 0; i < std::size(kScriptHooks); ++i) *members[i] = parse(xml, rt::String(kScriptHooks[i]));
    quonda::eventscript::IXml& x = *rt::checkNotNull(xml.get());
    // An accessStructures value other than the three known words, or none, gives 3, the same as
    // the field's initial value.
    accessStructures = parseAccess(x.get(rt::String("accessStructures")));
    priority = quonda::eventscript::EventHandler::evalFloatI(&x, rt::String("priority"), vars, locals);
}

// ---- lookup and readers -------------------------------------------------------------------------

rt::Ref<Action> Action::get(const rt::String& id) {
    // Uses the same kind text as the constructor, paired with the id.
    return BaseInfo::getAs<Action>(rt::String("action"), id);
}

int32_t Action::parseAccess(const rt::String& text) {
    // The words are compared by exact text, so "None" is not "none" and falls through to 1 | 2 =
    // 3.
    if (text == rt::String("none")) return 0;
    if (text == rt::String("action")) return ACTION;
    if (text == rt::String("alternate")) return ALTERNATE;
    return ACTION | ALTERNATE;
}

// Only the first child of that name counts; later duplicates are ignored. Just the parsing is
// guarded: a null xml fails at checkNotNull, before the try, and that error reaches the caller.
rt::Dynamic Action::parse(const rt::Ref<quonda::eventscript::IXml>& xml, const rt::String& name) {
    const std::vector<rt::Ref<platform::Xml>> found =
        XmlRead::children(*rt::checkNotNull(xml.get()), std::string(name.view()).c_str());
    // An absent hook is ordinary, so it gives null without a trace in the console.
    if (found.empty()) return rt::Dynamic();
    try {
        return parseNode(found.front());
    } catch (...) {
        // A broken hook leaves only that hook without a script.
        quonda::common::Utils::printExceptionTrace(rt::currentErrorValue());
        // Null here looks the same to callers as an absent hook, so runEvent simply has nothing to
        // interpret.
        return rt::Dynamic();
    }
}

rt::Dynamic Action::parseNode(const rt::Ref<platform::Xml>& element) {
    const script::ExprPtr e = quonda::eventscript::EventHandler::parseXml(element, rt::String());
    // The parsed expression is turned into a script value so it can be stored in a reflected
    // field; runEvent goes back to a native tree through parsed_.
    return e ? script::TreeValues::expr(e.get()) : rt::Dynamic();
}

// ---- script hooks ---------------------------------------------------------------------------------

rt::Dynamic Action::runEvent(const rt::Dynamic& script, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals_,
                             const rt::String& name, const rt::Dynamic& value) {
    // Runs one hook and gives its result, or null without a script. When the caller passes a
    // script::Locals it is used directly, not copied, so "this" and the named argument are written
    // into the caller's object and remain there afterwards. They are written even when script is
    // null.
    rt::Dynamic locals = locals_;
    auto* l = locals.as<script::Locals>();
    // Null locals, or a value of another type, are replaced by a fresh set. The local Dynamic
    // holds that set, so the raw pointer l stays valid until the call ends.
    if (!l) {
        locals = rt::Dynamic(rt::make<script::Locals>());
        l = locals.as<script::Locals>();
    }
    ScriptScope::setLocal(l, "this", rt::Dynamic(rt::Ref<Action>(this)));
    // A null name means the hook takes no argument; value is then ignored.
    if (!name.isNull()) ScriptScope::setLocal(l, std::string(name.view()).c_str(), value);
    if (script.isNull()) return rt::Dynamic();
    // parsed_ keeps the native tree for this script value, so hooks that run on every frame are
    // not converted again on each call.
    return quonda::eventscript::EventHandler::interpret(parsed_.get(script), vars, rt::Ref<script::Locals>(l));
}

void Action::runHook(const rt::Dynamic& script, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals,
                     const char* name, const rt::Dynamic& value) {
    // For hooks whose answer does not matter: the result of runEvent is dropped. Hooks that answer
    // a question call runEvent themselves and pass the result to hookTruth.
    runEvent(script, vars, locals, rt::String(name), value);
}

void Action::initItem(const rt::Dynamic& info, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals) {
    // The argument is the local "info", while the other hooks get "item"; scripts depend on these
    // names.
    runHook(init_, vars, locals, "info", info);
}

void Action::onActivate(const rt::Dynamic& item, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals) {
    runHook(onActivate_, vars, locals, "item", item);
}

void Action::onDeactivate(const rt::Dynamic& item, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals) {
    runHook(onDeactivate_, vars, locals, "item", item);
}

bool Action::clearSelection(const rt::Dynamic& item, const rt::Dynamic& selection, const rt::Ref<rt::StringMap>& vars,
                            const rt::Dynamic& locals) {
    // The selection travels as a variable and the item as a local. The variable stays in the map
    // after the call, and it is set even when the action has no such script, so vars must not be
    // null in either case.
    rt::checkNotNull(vars.get())->set("selection", selection);
    // An action without this script answers false.
    return hookTruth(runEvent(clearSelection_, vars, locals, rt::String("item"), item));
}

bool Action::getSelection(const rt::Dynamic& item, const rt::Dynamic& selection, const rt::Ref<rt::StringMap>& vars,
                          const rt::Dynamic& locals) {
    rt::checkNotNull(vars.get())->set("selection", selection);
    // An action without this script answers false, as in clearSelection.
    return hookTruth(runEvent(getSelection_, vars, locals, rt::String("item"), item));
}

void Action::onHold(const rt::Dynamic& item, const rt::Dynamic& selection, double frames,
                    const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals) {
    // This check also covers the next line, which uses vars without testing it again.
    rt::checkNotNull(vars.get())->set("selection", selection);
    // The hold time goes in as a number that may be fractional; scripts read it as the variable
    // "frames".
    vars->set("frames", rt::Dynamic(frames));
    runHook(onHold_, vars, locals, "item", item);
}

void Action::onAltHold(const rt::Dynamic& item, const rt::Dynamic& selection, double frames,
                       const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals) {
    rt::checkNotNull(vars.get())->set("selection", selection);
    vars->set("frames", rt::Dynamic(frames));
    runHook(onAltHold_, vars, locals, "item", item);
}

void Action::onFrame(const rt::Dynamic& item, const rt::Dynamic& object, double frames,
                     const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals) {
    // Here the map receives "object" rather than "selection", so a script on this hook must not
    // count on a fresh selection.
    rt::checkNotNull(vars.get())->set("object", object);
    vars->set("frames", rt::Dynamic(frames));
    runHook(onFrame_, vars, locals, "item", item);
}

void Action::infoChanged(const rt::Dynamic& item, const rt::Dynamic& object, const rt::Ref<rt::StringMap>& vars,
                         const rt::Dynamic& locals) {
    // Like onFrame but without a frame time; a "frames" variable left by an earlier hook on the
    // same map is not reset.
    rt::checkNotNull(vars.get())->set("object", object);
    runHook(infoChanged_, vars, locals, "item", item);
}

// ---- event hooks ----------------------------------------------------------------------------------

void Action::runXmlEvent(const rt::Dynamic& handler, const char* name, const rt::Dynamic& item,
                         const rt::Ref<rt::StringMap>& vars) {
    // The action goes along as a value next to its xml, and the item is passed under the name
    // "item". No hook script field is read and no result comes back.
    quonda::adv::AdvApp::runEvent(handler, rt::String(name), xml, rt::Dynamic(rt::Ref<Action>(this)), rt::Dynamic(),
                                  vars, rt::String("item"), item);
}

namespace {

// The input events see the holder and the selection as the variables "object" and
// "selection".
rt::StringMap& targetVars(const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& object, const rt::Dynamic& selection) {
    // Fails on a null map before anything is written, so the input events need no check of their
    // own.
    rt::StringMap& v = *rt::checkNotNull(vars.get());
    v.set("object", object);
    v.set("selection", selection);
    // Returning the map lets onRotate add its own variable in the same statement.
    return v;
}

}  // namespace

void Action::onPress(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                     const rt::Dynamic& object, const rt::Ref<rt::StringMap>& vars) {
    // The variables must be set before the event runs, since the script reads them from this map.
    targetVars(vars, object, selection);
    runXmlEvent(handler, "onPress", item, vars);
}

void Action::onRelease(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                       const rt::Dynamic& object, bool select, const rt::Ref<rt::StringMap>& vars) {
    targetVars(vars, object, selection);
    // A release that also selects runs two events, onSelect first and then onRelease, on the same
    // map; without select only onRelease runs.
    if (select) runXmlEvent(handler, "onSelect", item, vars);
    runXmlEvent(handler, "onRelease", item, vars);
}

void Action::onAltPress(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                        const rt::Dynamic& object, const rt::Ref<rt::StringMap>& vars) {
    targetVars(vars, object, selection);
    runXmlEvent(handler, "onAltPress", item, vars);
}

void Action::onAltRelease(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                          const rt::Dynamic& object, bool select, const rt::Ref<rt::StringMap>& vars) {
    targetVars(vars, object, selection);
    // Mirrors onRelease for the alternate button: "onAlternate" takes the place of "onSelect" and
    // comes before "onAltRelease".
    if (select) runXmlEvent(handler, "onAlternate", item, vars);
    runXmlEvent(handler, "onAltRelease", item, vars);
}

void Action::onRotate(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                      const rt::Dynamic& object, bool right, const rt::Ref<rt::StringMap>& vars) {
    // Adds the turning direction as a boolean; scripts find it as the variable "right".
    targetVars(vars, object, selection).set("right", rt::Dynamic(right));
    runXmlEvent(handler, "onRotate", item, vars);
}

void Action::onCollect(const rt::Dynamic& handler, Item* item, const rt::Dynamic& object) {
    // Leaves early when the definition is missing or has no onCollect child, so no variable map is
    // made for items that don't react to being collected.
    if (!xml || XmlRead::children(*xml, "onCollect").empty()) return;
    // No map is passed in, so a new one is made for each call. It gets "object" but no
    // "selection", unlike the input events.
    rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("object", object);
    runXmlEvent(handler, "onCollect", rt::Dynamic(rt::Ref<Item>(item)), vars);
}

// Publishes the class under the names scripts use, so renaming a string here breaks scripts even
// though the C++ still builds. The hook fields carry a "__" prefix, because methods such as
// onActivate already hold the plain names.
void Action::reflect(rt::ClassBuilder<Action>& c) {
    using A = Action;
    // Placeholder for raytrace parameters without a useful default. Its list has nine entries, one
    // for each parameter in order: the seventh, flags, gets -1 and the ninth, incWater, gets
    // false. The shorter lists cover only the trailing parameters, and where the header declares
    // default arguments as well, both must be changed together.
    const rt::Dynamic none;
    c.name("world.Action")
        .parent<BaseInfo>()
        .noCtor()
        .field("__init", &A::init_)
        .field("__onActivate", &A::onActivate_)
        .field("__onDeactivate", &A::onDeactivate_)
        .field("__clearSelection", &A::clearSelection_)
        .field("__getSelection", &A::getSelection_)
        .field("__onHold", &A::onHold_)
        .field("__onAltHold", &A::onAltHold_)
        .field("__onFrame", &A::onFrame_)
        .field("__infoChanged", &A::infoChanged_)
        .field("accessStructures", &A::accessStructures)
        .field("priority", &A::priority)
        .method("init", &A::init)
        .method("runEvent", &A::runEvent)
        .method("initItem", &A::initItem)
        .method("onActivate", &A::onActivate)
        .method("onDeactivate", &A::onDeactivate)
        .method("clearSelection", &A::clearSelection)
        .method("getSelection", &A::getSelection)
        .method("onHold", &A::onHold)
        .method("onAltHold", &A::onAltHold)
        .method("onFrame", &A::onFrame)
        .method("infoChanged", &A::infoChanged)
        .method("onPress", &A::onPress)
        .method("onRelease", &A::onRelease)
        .method("onAltPress", &A::onAltPress)
        .method("onAltRelease", &A::onAltRelease)
        .method("onRotate", &A::onRotate)
        .method("onCollect", &A::onCollect)
        .staticMethod("get", &A::get)
        .staticMethod("parse", &A::parse)
        .staticMethod("parseAccess", &A::parseAccess)
        .staticMethod("raytrace", &A::raytrace,
                      rt::Defaults{none, none, none, none, none, none, rt::Dynamic(-1), none, rt::Dynamic(false)})
        .staticMethod("blockFilter", &A::blockFilter)
        .staticMethod("getFace", &A::getFace)
        .staticMethod("placeSelection", &A::placeSelection, rt::Defaults{rt::Dynamic(false)})
        .staticMethod("emptyGroundSelection", &A::emptyGroundSelection)
        .staticMethod("adjacentSelection", &A::adjacentSelection, rt::Defaults{rt::Dynamic(true), rt::Dynamic(false)})
        .staticMethod("filterStructureOn", &A::filterStructureOn)
        .staticMethod("getStructureOnTile", &A::getStructureOnTile)
        .staticMethod("filterStructureShape", &A::filterStructureShape)
        .staticMethod("filterStructure", &A::filterStructure)
        .staticMethod("mineSelection", &A::mineSelection)
        .staticMethod("mineHold", &A::mineHold)
        .staticMethod("mineLadder", &A::mineLadder)
        .staticMethod("mineGround", &A::mineGround, rt::Defaults{rt::Dynamic()})
        .staticMethod("mineTile", &A::mineTile, rt::Defaults{rt::Dynamic(true)});
}

}  // namespace world
