// The object's input, hold and contact hooks, and its named events.

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/ObjectInfo.h"
#include "world/info/ScriptScope.h"
#include "world/info/XmlRead.h"
#include "world/items/Item.h"
#include "world/items/ItemParticle.h"
#include "world/objects/Object.h"

namespace world {

namespace {

// The script value holds a counted reference. The contact hooks below do not drop their shape
// locals, so a shape stays referenced by the locals until a later hook overwrites the name or a
// script clears it.
rt::Dynamic shapeValue(physics::Shape* s) {
    return rt::Dynamic(rt::Ref<physics::Shape>(s));
}

}  // namespace

// An event exists when the definition's xml has at least one child element of that name. A missing
// definition or a null name counts as no event, so callers need no checks of their own.
bool Object::hasEvent(const rt::String& name) const {
    if (!info || !info->xml || name.isNull()) return false;
    return !XmlRead::children(*info->xml, name.c_str()).empty();
}

void Object::runEvent(const rt::Dynamic& container, const rt::String& name, const rt::Dynamic& onComplete,
                      const rt::String& varName, const rt::Dynamic& varValue, const rt::Dynamic& onStop) {
    // Events run in the game's application; without one (tools, bare tests) there is none.
    if (!hasEvent(name) || !quonda::adv::AdvApp::getInstance()) return;
    // A null container means the object's own screen.
    const rt::Dynamic on = container.isNull() ? ownScreen() : container;
    // The event gets this object and its vars, so what it changes there is seen by the object's
    // hooks and frame script too.
    quonda::adv::AdvApp::runEvent(on, name, info->xml, rt::Dynamic(rt::Ref<Object>(this)), onComplete, vars, varName,
                                  varValue, onStop);
}

// Builds the event's handler as runEvent would, but asks it only for its first entry matching the
// types. The result is null when there is no event, no application or no handler.
rt::Dynamic Object::peekEvent(const rt::Dynamic& container, const rt::String& name, const rt::Dynamic& types,
                              const rt::String& varName, const rt::Dynamic& varValue) {
    if (!hasEvent(name) || !quonda::adv::AdvApp::getInstance()) return rt::Dynamic();
    const rt::Dynamic on = container.isNull() ? ownScreen() : container;
    rt::Ref<quonda::eventscript::EventHandler> runner =
        quonda::adv::AdvApp::getEvent(on, name, info->xml, rt::Dynamic(rt::Ref<Object>(this)), rt::Dynamic(), vars);
    if (!runner) return rt::Dynamic();
    // getEvent is given no local here, so the local is set on the handler before getFirst looks
    // through the event. A null varName means there is none.
    if (!varName.isNull()) runner->setLocal(varName, varValue);
    return rt::Dynamic(runner->getFirst(types));
}

// The locals stay in __locals for later scripts of the object, except those dropped after
// a run; a failed run is reported and drops nothing.
void Object::runHook(const rt::Dynamic& expr, std::initializer_list<std::pair<const char*, rt::Dynamic>> locals,
                     std::initializer_list<const char*> drop) {
    // Leaving here for an object without this hook also leaves its locals untouched.
    if (expr.isNull()) return;
    // Locals a script cleared are made again; the run's own are dropped from the ones it used,
    // even if the script replaced the field meanwhile.
    const rt::Ref<script::Locals> held(&rt::scratch(scriptLocals));
    for (const auto& [name, value] : locals) ScriptScope::setLocal(held.get(), name, value);
    try {
        // The locals must be set before this call, as the script reads them by name. A throw is
        // caught here, so a failing script cannot stop the caller, such as the queue that runs
        // contact hooks.
        runParsed(expr, rt::Dynamic(held));
    } catch (...) {
        quonda::common::Utils::printExceptionTrace(rt::currentErrorValue());
        return;
    }
    // For example, a hold hook drops both object and container, while a contact hook drops object
    // and leaves my_shape for later scripts.
    for (const char* name : drop) held->mapRemove(rt::Dynamic(rt::String(name)));
}

// Press, release and over events all name the acting object "object" for their script, and none
// passes a completion callback.
void Object::onPress(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) {
    runEvent(container, rt::String("onPress"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
}

void Object::onAltPress(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) {
    runEvent(container, rt::String("onAltPress"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
}

// A selected release starts two events, onSelect and then onRelease; an unselected one starts
// onRelease alone. Each is skipped by itself if the definition lacks it.
void Object::onRelease(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, bool selected) {
    if (selected) runEvent(container, rt::String("onSelect"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
    runEvent(container, rt::String("onRelease"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
}

// Follows the order of onRelease, with onAlternate in the place of onSelect.
void Object::onAltRelease(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, bool selected) {
    if (selected)
        runEvent(container, rt::String("onAlternate"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
    runEvent(container, rt::String("onAltRelease"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
}

// Holding runs a stored expression through runHook instead of a named event, so it needs no
// application and its errors are reported there.
void Object::onHold(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, double frames) {
    if (onHoldExpr.isNull()) return;
    // frames goes into vars, not the locals, so it outlives the run. handle_frame writes the same
    // name before the frame script, so a script sees the value of whichever hook ran last.
    vars->set("frames", rt::Dynamic(frames));
    runHook(onHoldExpr, {{"object", rt::Dynamic(actor)}, {"container", container}}, {"object", "container"});
}

void Object::onAltHold(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor, double frames) {
    if (onAltHoldExpr.isNull()) return;
    vars->set("frames", rt::Dynamic(frames));
    runHook(onAltHoldExpr, {{"object", rt::Dynamic(actor)}, {"container", container}}, {"object", "container"});
}

void Object::onOver(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) {
    runEvent(container, rt::String("onOver"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
}

void Object::onOut(const rt::Dynamic& container, const rt::Ref<BaseObject>& actor) {
    runEvent(container, rt::String("onOut"), rt::Dynamic(), rt::String("object"), rt::Dynamic(actor));
}

// Reached from the contact callback's queue, once for each object of the pair, so mine is this
// object's shape and theirs the other's.
void Object::beginContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs) {
    runHook(beginContactExpr,
            {{"object", rt::Dynamic(rt::Ref<BaseObject>(other))},
             {"my_shape", shapeValue(mine)},
             {"object_shape", shapeValue(theirs)}},
            {"object"});
}

void Object::endContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs) {
    runHook(endContactExpr,
            {{"object", rt::Dynamic(rt::Ref<BaseObject>(other))},
             {"my_shape", shapeValue(mine)},
             {"object_shape", shapeValue(theirs)}},
            {"object"});
}

// The item must not be null, since its stack is read at once; the contact callback calls this only
// with an item set.
void Object::beginItemContact(ItemParticle* item, physics::Shape* mine) {
    const rt::Dynamic particle{rt::Ref<ItemParticle>(item)};
    // A loose item the object takes is drawn into it by the area's loose items.
    const rt::Dynamic stack(item->item);
    // collectItem is asked only for a non-null stack, and area is read after it has answered. The
    // area matters here because this call was queued and the object may have left since. The hook
    // below runs whether or not the item was taken.
    if (!stack.isNull() && collectItem(stack) && area)
        AreaItems::collect(area, rt::Ref<Object>(this), rt::Ref<ItemParticle>(item));
    runHook(beginItemContactExpr, {{"item", particle}, {"my_shape", shapeValue(mine)}}, {"object"});
}

void Object::endItemContact(ItemParticle* item, physics::Shape* mine) {
    runHook(endItemContactExpr, {{"object", rt::Dynamic(rt::Ref<ItemParticle>(item))}, {"my_shape", shapeValue(mine)}},
            {"object"});
}

// The ground has no object to hand over, so the script gets only its own shape and nothing is
// dropped afterwards.
void Object::beginWorldContact(physics::Shape* mine) {
    runHook(beginWorldContactExpr, {{"my_shape", shapeValue(mine)}}, {});
}

void Object::endWorldContact(physics::Shape* mine) {
    runHook(endWorldContactExpr, {{"my_shape", shapeValue(mine)}}, {});
}

}  // namespace world
