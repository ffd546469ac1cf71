// EventHandler: the node kinds of the engine's event scripts.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/CompoundIterator.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/Math.h"
#include "quonda/eventscript/StackItem.h"
#include "quonda/eventscript/XmlDual.h"
#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/IteratorWalk.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

namespace {

rt::Dynamic childIterator(const platform::Xml& element) {
    return XmlPath::iterate(element.elements());
}

// The match is exact: a missing attribute, "True" or "1" does not count as "true".
bool attributeIsText(const platform::Xml& element, const char* name, std::string_view text) {
    const rt::Dynamic v = element.get(name);
    return v.isString() && v.stringView() == text;
}

void traceNodeWarning(const std::string& text) {
    common::TraceOutput::trace(rt::Dynamic(rt::String(text)),
                               common::TraceOutput::position("EventHandler.cpp", 0, "EventHandler", "handleNode"));
}

}  // namespace

// The result tells the caller whether to halt. True stops the run at this node, either until
// handleNext resumes it, as after an include, or for good, as after stop. False lets it go on;
// nodes that enter children return false, because the entered level simply becomes the next thing
// to run.
bool EventHandler::handleNode(const rt::Ref<platform::Xml>& element) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    const rt::String name = e.get_nodeName();
    const std::string_view n = name.view();
    if (n == "break") return handleBreak();
    if (n == "choose") return handleChoose(childIterator(e));
    if (n == "group") return handleGroup(element);
    if (n == "include") return handleInclude(element);
    if (n == "procedure") {
        defineProcedure(element);
        return false;
    }
    if (n == "repeat") {
        handleRepeat(element);
        return false;
    }
    if (n == "run") return handleRun(element);
    if (n == "script") return handleScript(element);
    if (n == "section") {
        enterChild(element);
        return false;
    }
    if (n == "select") {
        handleSelect(element);
        return false;
    }
    if (n == "set") {
        handleSet(element);
        return false;
    }
    if (n == "stop") return handleStop(element);
    if (n == "super") {
        // getSuper gives null when no chain of definitions is running, and enterFound then does
        // nothing.
        enterFound(getSuper(), rt::Dynamic());
        return false;
    }
    if (n == "while") {
        handleWhile(element);
        return false;
    }
    // Without a handler an unknown node is skipped. With one, its answer decides whether the run
    // halts here, so a handler that returns true has to see to it that the run is resumed.
    if (onUnknownNode.isNull()) return false;
    return rt::toBool(rt::call(onUnknownNode, {rt::Dynamic(element), rt::Dynamic(getCurrentPath())}));
}

rt::Dynamic EventHandler::getContainer() {
    return {};
}

bool EventHandler::handleTransition(const rt::Ref<platform::Xml>&, const rt::String&, const rt::Dynamic&) {
    return false;
}

// With no stack there is no level to leave, so break ends the whole run and fires onComplete.
// Otherwise only the current level goes. In a while loop the onPop that is passed over is the next
// test of the condition, and leaving it out is what ends the loop.
bool EventHandler::handleBreak() {
    if (!stack) {
        if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
        return true;
    }
    popLevel();  // without the level's onPop
    return false;
}

// ---- choices --------------------------------------------------------------------------------

// choose and getAvailable are script-visible: a script may hand in its own iterator.
rt::Ref<platform::Xml> EventHandler::choose(const rt::Dynamic& iterator) {
    // Stops at the first element that has no "if" or whose "if" holds, and the conditions after it
    // are not evaluated. An element without "if" therefore serves as the default when placed last.
    rt::IteratorWalk walk(iterator);
    while (walk.hasNext()) {
        rt::Ref<platform::Xml> e = walk.next().asRef<platform::Xml>();
        if (!rt::checkNotNull(e.get())->exists("if") || conditionMet(e)) return e;
    }
    return nullptr;
}

bool EventHandler::handleChoose(const rt::Dynamic& iterator) {
    rt::Ref<platform::Xml> e = choose(iterator);
    return e ? runNode(e, false) : false;
}

// Unlike choose, this evaluates the condition of every element, and keeps those that pass in their
// original order.
rt::Ref<rt::ArrayObj> EventHandler::getAvailable(const rt::Dynamic& iterator) {
    auto out = rt::makeArray();
    rt::IteratorWalk walk(iterator);
    while (walk.hasNext()) {
        rt::Dynamic v = walk.next();
        rt::Ref<platform::Xml> e = v.asRef<platform::Xml>();
        if (!rt::checkNotNull(e.get())->exists("if") || conditionMet(e)) out->items.push_back(std::move(v));
    }
    return out;
}

// Runs one available child per visit, in turn: with three available, successive visits take 0, 1,
// 2 and then 0 again. Only the last group is remembered, so visiting another group in between
// starts this one over at 0.
bool EventHandler::handleGroup(const rt::Ref<platform::Xml>& element) {
    rt::Ref<rt::ArrayObj> available = getAvailable(childIterator(*rt::checkNotNull(element.get())));
    const int32_t count = available->length();
    if (count == 0) return false;
    if (element->sameNode(lastGroup.get())) {
        // The index counts available children, whose number can change between visits. If the last
        // pick was 2 and only two are available now, 3 >= 2 wraps to 0 and the access below stays
        // in range.
        lastSel = lastSel + 1 >= count || lastSel < 0 ? 0 : lastSel + 1;
    } else {
        lastGroup = element;
        lastSel = 0;
    }
    return runNode(available->items[static_cast<size_t>(lastSel)].asRef<platform::Xml>(), false);
}

void EventHandler::handleSelect(const rt::Ref<platform::Xml>& element) {
    // Picks at random by removing: with a count of 2 and five available children, three random
    // ones are erased, and the two left run in document order. A count above the number available
    // keeps them all.
    const int32_t count = evalInt(element, "count", vars, locals);
    rt::Ref<rt::ArrayObj> available = getAvailable(childIterator(*element));
    std::vector<rt::Dynamic>& items = available->items;
    // A negative count is turned into 0 before the cast; as an unsigned number it would be huge
    // and nothing would be removed.
    const size_t keep = count <= 0 ? 0 : static_cast<size_t>(count);
    while (items.size() > keep) {
        size_t at = static_cast<size_t>(std::floor(Math::random() * static_cast<double>(items.size())));
        // Keeps the index valid should rounding bring the product up to the size: for five items,
        // 5 becomes 4.
        if (at >= items.size()) at = items.size() - 1;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    }
    enterIterator(XmlPath::iterate(rt::Dynamic(available)));
}

// ---- loops --------------------------------------------------------------------------------------

void EventHandler::handleRepeat(const rt::Ref<platform::Xml>& element) {
    // Evaluated once on entry, so a script inside the loop cannot change the number of passes.
    const int32_t count = evalInt(element, "count", vars, locals);
    if (count <= 0) return;
    // Every pass is a level of its own over one snapshot of the children, so a break leaves
    // only the pass it stands in; the passes after the first wait in one saved item.
    const rt::Dynamic snapshot = element->elements();
    // Taken once, so that the first pass and the waiting ones resolve their resources against the
    // same folder.
    const rt::String path = cur.isNull() ? rt::String() : getCurrentPath();
    enterIterator(XmlPath::iterate(snapshot), path);
    if (count == 1) return;
    // pushLevel saves the current level, which is now the first pass, in a new item, and that item
    // is then remade to hold the passes still to come. For a count of 3 the first pass runs from
    // cur and passesLeft is 2.
    pushLevel(rt::Dynamic());
    rt::Ref<StackItem> passes = stack->items.back().asRef<StackItem>();
    passes->passesLeft = count - 1;
    passes->passChildren = snapshot;
    passes->passPath = path;
    // The first pass still runs from cur; left in this item too, its iterator would be taken up a
    // second time.
    passes->iterator = rt::Dynamic();
}

void EventHandler::handleWhile(const rt::Ref<platform::Xml>& element) {
    // Anything but true enters no level, so the run carries on with the node after the loop.
    const rt::Dynamic v = guardedExecute(element, "cond", nullptr);
    if (!rt::dynamicEquals(v, rt::Dynamic(true))) return;
    // The next test sits on this handler's own stack: its captures must be visible to the
    // collector, or a run that stops inside the loop leaves the handler unreclaimable.
    enterChild(element, rt::String(), rt::Dynamic(),
               rt::CapturingFunction::make(
                   {rt::Dynamic(rt::Ref<EventHandler>(this)), rt::Dynamic(element)},
                   [](const std::vector<rt::Dynamic>& c, rt::Args) {
                       // Called when the level of this pass is popped: tests "cond" again and, if
                       // it still holds, enters the children for another pass.
                       c[0].as<EventHandler>()->handleWhile(c[1].asRef<platform::Xml>());
                       return rt::Dynamic();
                   },
                   0));
}

// ---- variables and procedures ------------------------------------------------------------------

void EventHandler::handleSet(const rt::Ref<platform::Xml>& element) {
    const rt::String id = rt::toText(element->get("id"));
    // Evaluated before the write, so the script can use the old value: with n at 2, the value "n +
    // 1" stores 3.
    const rt::Dynamic value = guardedExecute(element, "value", nullptr);
    rt::checkNotNull(vars.get())->set(id, value);
    // The global store gets the value in addition to vars, so scripts of this handler can use the
    // plain name while others call getGlobal.
    if (attributeIsText(*element, "global", "true")) getGlobals()->set(id, value);
}

// Runs nothing: it stores a view of the element in vars under its id, where run and queueProcedure
// look it up. Procedures and plain variables share these names, so either can replace the other.
void EventHandler::defineProcedure(const rt::Ref<platform::Xml>& element) {
    const rt::String id = rt::toText(element->get("id"));
    const rt::Dynamic extends = element->get("extends");
    rt::StringMap& v = *rt::checkNotNull(vars.get());
    // A procedure that extends its own id means to build on the earlier definition, so replacing
    // that one needs no warning.
    const bool extendsItself = extends.isString() && extends.stringView() == id.view();
    if (v.exists(id) && !extendsItself) traceNodeWarning("Overwrite Procedure: " + id.str());
    // The path is fixed at definition time, so the procedure's resources are resolved from where
    // it was defined, not from where it is run.
    rt::Dynamic view(rt::make<XmlPath>(element, getCurrentPath()));
    if (!extends.isNull()) {
        // A parent that is not defined yet is passed over, and the procedure then stands alone.
        // Procedures must therefore be defined after the ones they extend.
        rt::Dynamic parent = v.get(extends.asString());
        if (!parent.isNull()) view = rt::Dynamic(rt::make<XmlDual>(view, std::move(parent)));
    }
    // Stored only after the parent has been read; otherwise a procedure that extends itself would
    // find itself as its parent.
    v.set(id, std::move(view));
}

// Finds what a run node should run, or null for nothing. "xml" comes first and may be narrowed by
// "event"; then comes a literal "procedure" name, and last a name computed by "eval".
rt::Dynamic EventHandler::getRun(const rt::Ref<platform::Xml>& element) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    if (e.exists("xml")) {
        const rt::Dynamic value = guardedExecute(element, "xml", nullptr);
        IXml* view = value.as<IXml>();
        if (!view) return {};
        if (!e.exists("event")) return view->elements();
        const rt::String event = parseString_(e.get("event").asString());
        const rt::Dynamic named = view->elementPathsNamed(event);
        // Collects the children of each definition of the event, one entry per definition. The
        // compound iterator runs the entries one after the other, and getSuper relies on this
        // shape to find the definitions still to come.
        auto chain = rt::makeArray();
        rt::NativeIterator& definitions = rt::NativeIterator::from(named);
        while (definitions.hasNext()) {
            rt::Ref<XmlPath> definition = definitions.nextValue().asRef<XmlPath>();
            if (definition) chain->items.push_back(definition->elements());
        }
        return rt::Dynamic(rt::make<common::CompoundIterator>(XmlPath::iterate(rt::Dynamic(chain))));
    }
    rt::String id;
    const rt::Dynamic procedure = e.get("procedure");
    if (procedure.isString())
        id = procedure.asString();
    else
        id = evalString(element, "eval", vars, locals);
    if (id.isNull()) return {};
    // An unknown name, or a value that is no view, gives null, and the run node is skipped.
    // queueProcedure is stricter and throws on a value of the wrong type.
    IXml* view = rt::checkNotNull(vars.get())->get(id).as<IXml>();
    return view ? view->elements() : rt::Dynamic();
}

bool EventHandler::handleRun(const rt::Ref<platform::Xml>& element) {
    rt::Dynamic found = getRun(element);
    if (found.isNull()) return false;
    // Lets the scripts of the procedure read the attributes of the run node that called them. It
    // is set only once something to run has been found, and goes away when the caller's level is
    // popped.
    setLocal("callXML", rt::Dynamic(rt::make<XmlPath>(element, getCurrentPath())));
    // Sits on this handler's stack: the collector must see what it holds (see handleWhile).
    enterFound(std::move(found), rt::CapturingFunction::make(
                                     {rt::Dynamic(rt::Ref<EventHandler>(this))},
                                     [](const std::vector<rt::Dynamic>& c, rt::Args) {
                                         c[0].as<EventHandler>()->removeLocal("callXML");
                                         return rt::Dynamic();
                                     },
                                     0));
    return false;
}

void EventHandler::enterFound(rt::Dynamic iterator, rt::Dynamic onPop) {
    if (iterator.isNull()) return;
    // With no current level there is nothing to come back to, so nothing is pushed.
    if (!cur.isNull()) pushLevel(std::move(onPop));
    cur = std::move(iterator);
}

// An id that is not defined is ignored, while one that holds something other than a view throws.
void EventHandler::queueProcedure(const rt::String& id) {
    rt::StringMap& v = *rt::checkNotNull(vars.get());
    if (!v.exists(id)) return;
    IXml* view = v.get(id).as<IXml>();
    if (!view) rt::invalidCast();
    enterFound(view->elements(), rt::Dynamic());
}

// Finds the definitions that follow the one now running. With A, B and C chained and A running,
// the outer iterator stands before B, so super runs B and then C. It has to be a copy, or super
// would use up the entries of the chain it was called from.
rt::Dynamic EventHandler::getSuper() {
    auto chainOf = [](const rt::Dynamic& level) -> rt::Dynamic {
        auto* compound = level.as<common::CompoundIterator>();
        if (!compound) return {};
        auto* outer = compound->iterators.as<rt::ArrayIterator>();
        if (!outer) return {};
        return rt::Dynamic(rt::make<common::CompoundIterator>(rt::Dynamic(outer->copy())));
    };
    rt::Dynamic found = chainOf(cur);
    // Searches from the innermost level outwards, since super may stand inside a section or loop.
    // The first chain found wins, even one with nothing left in it. Without a stack, i starts at 0
    // and the loop does not run.
    for (size_t i = stack ? stack->items.size() : 0; found.isNull() && i-- > 0;)
        if (auto* level = stack->items[i].as<StackItem>()) found = chainOf(level->iterator);
    return found;
}

// ---- scripts, includes and the end of a run -------------------------------------------------------

bool EventHandler::handleScript(const rt::Ref<platform::Xml>& element) {
    // A modal script halts the run until something calls its onComplete, which is bound to
    // handleNext.
    const bool modal = attributeIsText(*element, "modal", "true");
    if (modal) setLocal("onComplete", rt::bindMethod(this, &EventHandler::handleNext));
    bool failed = false;
    guardedExecute(element, rt::String(), &failed);
    if (!modal) return false;
    // The name exists only while the script runs, so the script has to hand the function on, for
    // instance to an animation, before it ends.
    removeLocal("onComplete");
    // A script that failed can never pass its onComplete on: the run goes on instead of
    // waiting for good.
    return !failed;
}

bool EventHandler::handleStop(const rt::Ref<platform::Xml>& element) {
    const rt::Dynamic& callback = attributeIsText(*element, "fireComplete", "false") ? onStop : onComplete;
    // callback refers to a member, so a copy is passed in case the call leads to that member being
    // replaced.
    if (!callback.isNull()) rt::call(rt::Dynamic(callback), rt::Args());
    return true;
}

bool EventHandler::handleInclude(const rt::Ref<platform::Xml>& element) {
    const rt::String path =
        rt::toText(rt::call(getResource, {rt::Dynamic(getCurrentPath()), rt::Dynamic(rt::toText(element->get("id")))}));
    // The count is taken before loading and is not lowered here, so missing and broken files use
    // it up too. This is what ends a file that includes itself; a refused include returns false
    // and the run goes on.
    if (includesMade_ >= kMostIncludes) {
        refuseInclude(path);
        return false;
    }
    ++includesMade_;
    // The captured reference keeps the handler alive until the load answers.
    rt::Ref<EventHandler> self(this);
    loadText(path, rt::makeFunction(
                       [self, path, element](rt::Args a) {
                           const rt::Dynamic& text = rt::argOr(a, 0);
                           self->includeFile(path, element, text.isNull() ? rt::String() : rt::toText(text));
                           return rt::Dynamic();
                       },
                       1));
    return true;
}

// Names each refused path once, up to kMostNamedRefusals, then warns once in general and stays
// silent. If that limit were 3, the fourth new path would bring the general warning and the fifth
// nothing.
void EventHandler::refuseInclude(const rt::String& path) {
    if (std::find(refusedIncludes_.begin(), refusedIncludes_.end(), path) != refusedIncludes_.end()) return;
    if (refusedIncludes_.size() > kMostNamedRefusals) return;
    const std::string most = std::to_string(kMostIncludes);
    if (refusedIncludes_.size() == kMostNamedRefusals) {
        // This entry only lifts the size above the limit, which marks the general warning as
        // given.
        refusedIncludes_.emplace_back();
        traceNodeWarning("Warning: further includes past the " + most + " one load may make are refused unnamed.");
        return;
    }
    refusedIncludes_.push_back(path);
    traceNodeWarning("Warning: cannot include \"" + path.str() + "\", past the " + most +
                     " includes one load may make.");
}

// The run has been halted since handleInclude returned true, so each way out of here must call
// handleNext; a return without it would leave the run waiting.
void EventHandler::includeFile(const rt::String& path, const rt::Ref<platform::Xml>& element, const rt::String& text) {
    if (text.isNull()) {
        traceNodeWarning("Warning: cannot include \"" + path.str() + "\", asset does not exist.");
        handleNext();
        return;
    }
    ensureStatics();
    if (loadingMod) loadingMod->set(rt::Dynamic(path));  // a script may have cleared it
    currentFile = path;
    rt::Ref<platform::Xml> chosen;
    try {
        chosen = platform::Xml::parse(text);
    } catch (const rt::ScriptException& e) {
        // A broken file is reported like a missing one, and the run goes on without it.
        traceNodeWarning("Warning: cannot include \"" + path.str() + "\", " + rt::toText(e.value()).str() + ".");
        handleNext();
        return;
    }
    // Stored on the document node, where sourceOf looks for the name to show in parse errors.
    chosen->set_userData(rt::Dynamic(path));
    // Only the children of the chosen node run. Normally that is the root element, whose own tag
    // is then not handled; with includeRoot the document stays chosen, and the root itself runs as
    // a node.
    if (!attributeIsText(*element, "includeRoot", "true")) chosen = chosen->firstElement();
    const rt::Dynamic child = element->get("child");
    if (chosen && child.isString()) {
        const rt::Dynamic named = chosen->elementsNamed(child.asString());
        const auto* list = named.as<rt::ArrayObj>();
        // Takes the first element of that name. If there is none, chosen stays as it was and its
        // whole content runs.
        if (list && !list->items.empty()) chosen = list->items.front().asRef<platform::Xml>();
    }
    // Must come before handleNext, so that the included nodes run before the rest of the including
    // file. Nested includes are resolved from the folder of this file.
    if (chosen) enterIterator(childIterator(*chosen), folderOf(path));
    handleNext();
}

// Keeps the closing slash, so "ui/menu/main.xml" gives "ui/menu/"; a path without a slash gives
// empty text.
rt::String EventHandler::folderOf(const rt::String& path) {
    const std::string_view p = path.view();
    const size_t slash = p.rfind('/');
    return rt::String(slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1));
}

}  // namespace quonda::eventscript
