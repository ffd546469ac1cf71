/*
 * Walks a script of XML elements one at a time and evaluates the scripts in their attributes.
 * start and handleNext open a timed run around walkToWait, which takes elements from the queue,
 * then from cur, then from the levels saved in stack, and hands each to runNode. A true result
 * from runNode ends the walk for now, and a later handleNext picks it up from the same fields. The
 * look-ahead in _getFirst and peekNode moves through the same cur and stack but searches for an
 * element instead of running it. Errors caught by guardedExecute are reported and give null, so
 * the walk goes on.
 */
#include "quonda/eventscript/EventHandler.h"

#include <utility>

#include "platform/MainThread.h"
#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/ResourcePath.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/StackItem.h"
#include "quonda/eventscript/XmlDual.h"
#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/IteratorWalk.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Interp.h"
#include "script/Names.h"
#include "script/ParserObj.h"
#include "script/ScriptBudget.h"
#include "script/StackLimit.h"
#include "script/TreeValues.h"

namespace quonda::eventscript {

rt::Ref<script::ParserObj> EventHandler::parser;
rt::Ref<script::Interp> EventHandler::interp;
rt::Ref<common::mutable_::Mutable> EventHandler::loadingMod;
rt::Ref<platform::Xml> EventHandler::lastGroup;
int32_t EventHandler::lastSel = 0;
// A reference, not a copy: assigning to it replaces the resolver that ResourcePath itself holds.
rt::Dynamic& EventHandler::getResource = common::ResourcePath::resolver();
rt::Ref<platform::Xml> EventHandler::STOP;
rt::Dynamic EventHandler::additionalVars;
EventHandler::GeometryClasses EventHandler::geometryClasses;
rt::Ref<rt::StringMap> EventHandler::globals;
std::function<void(const rt::String&, const rt::Dynamic&)> EventHandler::loadText =
    [](const rt::String& path, const rt::Dynamic& callback) { common::Assets::loadText(path, callback); };

// Both the constructor and the class registration come here, and later calls leave the values
// alone. STOP has to exist before any look-ahead, because _getFirst recognises it by identity and
// would take a null for "nothing found yet".
void EventHandler::ensureStatics() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call that comes back in from one of the steps below returns at
    // once.
    done = true;
    loadingMod = rt::make<common::mutable_::Mutable>();
    lastGroup = nullptr;
    lastSel = 0;
    common::ResourcePath::prepare();
    STOP = platform::Xml::createElement("stop");
}

EventHandler::EventHandler(rt::Dynamic cur_, rt::Dynamic onComplete_, rt::Ref<rt::StringMap> vars_)
    : cur(std::move(cur_)), onComplete(std::move(onComplete_)) {
    ensureStatics();
    locals = rt::make<script::Locals>();
    additional = rt::make<common::Dequeue>();
    // A map passed in is shared with its owner, not copied: variables the scripts set show up
    // there too. Null gets a map of its own.
    vars = vars_ ? std::move(vars_) : createVariables();
    bindLocals();
}

// Gives scripts these functions under plain names, each tied to this handler. They live in locals,
// so a script that calls unset on one of the names takes the function away, and a locals map put
// in place of this one lacks them.
void EventHandler::bindLocals() {
    using E = EventHandler;
    setLocal("evalXml", rt::bindMethod(this, &E::evalXml));
    setLocal("eval", rt::bindMethod(this, &E::eval));
    setLocal("exists", rt::bindMethod(this, &E::exists));
    setLocal("getVars", rt::bindMethod(this, &E::getVars));
    setLocal("unset", rt::bindMethod(this, &E::unset));
    setLocal("parseInt", rt::bindMethod(this, &E::parseInt_));
    setLocal("parseFloat", rt::bindMethod(this, &E::parseFloat_));
    setLocal("parseColor", rt::bindMethod(this, &E::parseColor_));
    setLocal("parseString", rt::bindMethod(this, &E::parseString_));
}

// ---- the step loop --------------------------------------------------------------------------

void EventHandler::start() {
    handleNext();
}

void EventHandler::handleNext() {
    QUONDA_MAIN_THREAD();
    rt::Ref<EventHandler> keep(this);  // a node may drop the last other reference
    // A walk that never waits (a <while> whose test stays true) would hold the frame for
    // ever: the walk up to its next wait is one script run with a time budget of its own.
    bool overran = false, spentInside = false;
    {
        // Its memory is looked at between nodes: the walk's own code is not written for a
        // script error at each allocation (a node's script is held at its growth).
        const script::ScriptBudget::Run budget(script::ScriptBudget::Growth::Checked);
        // Both answers are read while the budget object is still alive, since they concern the run
        // it opened.
        overran = walkToWait();
        spentInside = script::ScriptBudget::spentInside();
    }
    // Out of the spent run, so that the completion's scripts run with budgets of their own.
    // A node's script that ran past its own budget took the walk's time and has been
    // reported already: one endless loop, one report.
    if (overran) abandonOverrun(!spentInside);
}

// Queued elements go before the next item of cur. If the second of five elements queues a and b,
// the order is a, b, then the third. The queue also goes before levels entered meanwhile: when a
// enters its children as a level, b still runs ahead of them.
bool EventHandler::walkToWait() {
    for (;;) {
        // Looked at between nodes, so a node that has started is finished before the walk is given
        // up.
        if (script::ScriptBudget::overrun()) return true;
        if (additional && !additional->isEmpty()) {
            // node is not changed for a queued element, so getCurrentPath still gives the folder
            // of the element last taken from cur.
            const rt::Dynamic queued = additional->removeFirst();
            if (runNode(queued.asRef<platform::Xml>(), true)) return false;
            continue;
        }
        // cur is a writable field, and enterIteratorPath takes a script's iterator.
        if (!cur.isNull() && rt::IteratorWalk(cur).hasNext()) {
            node = rt::IteratorWalk(cur).next().asRef<XmlPath>();
            if (runNode(node ? node->xml : nullptr, true)) return false;
            continue;
        }
        if (!stack) {
            // onComplete stays set: a further handleNext on a finished walk would call it again.
            // Whoever ends a wait should therefore call handleNext once for that wait.
            if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
            return false;
        }
        // A null level means that there is no callback to make, either because a repeat began its
        // next pass or because the array was empty. Otherwise cur is already the outer iterator
        // when onPop runs, so a level the callback enters is run before the outer one goes on.
        rt::Ref<StackItem> level = popLevel();
        if (level && !level->onPop.isNull()) rt::call(level->onPop, rt::Args());
    }
}

void EventHandler::abandonOverrun(bool report) {
    // Names the place for the report: a while element from folder "data/ev/" gives "<while>
    // data/ev/".
    const std::string at = node && node->xml ? "<" + node->xml->get_nodeName().str() + "> " : std::string();
    if (report)
        reportScriptError(rt::String(script::ScriptBudget::message()), rt::String(at + getCurrentPath().str()));
    // The rest of the walk is dropped; the run ends as one whose nodes failed would.
    if (additional) additional->clear();
    // The queue, cur and stack are emptied before onComplete is called, so a callback that calls
    // handleNext finds nothing left to resume. The onPop callbacks of the dropped levels are not
    // run.
    cur = rt::Dynamic();
    stack = nullptr;
    if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
}

bool EventHandler::passesIf(const rt::Ref<platform::Xml>& element) {
    if (!rt::checkNotNull(element.get())->exists("if")) return true;
    const rt::Dynamic v = guardedExecute(element, "if", nullptr);
    // A String is neither equal nor unequal to true, so it lets the element run.
    return !rt::dynamicNotEquals(v, rt::Dynamic(true));
}

// True means that the run now waits or has ended, and the caller must not take another node. The
// "if" test comes before "with", so an element that is skipped starts no transition.
bool EventHandler::runNode(const rt::Ref<platform::Xml>& element, bool checkIf) {
    // Choices run their chosen child from here: nesting in a file must not exhaust the stack.
    script::StackLimit::check();
    if (checkIf && !passesIf(element)) return false;
    if (rt::checkNotNull(element.get())->exists("with")) {
        const rt::String type = evalString(element, "with", vars, locals);
        rt::Ref<EventHandler> self(this);
        // The continuation goes to executeNode and not back to runNode, which would read "with"
        // again and start the same transition a second time. It holds a reference to the handler,
        // which keeps it alive during the wait.
        rt::Dynamic continuation = rt::makeFunction(
            [self, element](rt::Args) {
                self->executeNode(element);
                return rt::Dynamic();
            },
            0);
        if (handleTransition(element, type, continuation)) return true;
    }
    return handleNode(element);
}

// Runs the element and then resumes the walk, as the end of a wait needs. When the element itself
// waits, handleNext is left to whoever ends that wait; calling it here as well would run the
// following nodes too early.
void EventHandler::executeNode(const rt::Ref<platform::Xml>& element) {
    if (!handleNode(element)) handleNext();
}

// ---- levels ---------------------------------------------------------------------------------

void EventHandler::pushLevel(rt::Dynamic onPop) {
    if (!stack) stack = rt::makeArray();
    // The iterator is saved part way through, so after the pop the outer level goes on behind the
    // element that entered the block.
    stack->items.emplace_back(rt::make<StackItem>(cur, std::move(onPop)));
}

// Needs a stack that is not null; the callers test for that first. It sets cur for the next step
// and returns the level whose onPop is due, or null when none is.
rt::Ref<StackItem> EventHandler::popLevel() {
    if (stack->items.empty()) {  // only a script can leave an empty array behind
        stack = nullptr;
        return nullptr;
    }
    rt::Ref<StackItem> top = stack->items.back().asRef<StackItem>();
    // passesLeft counts the passes still to come. With 2, the first pop lowers it to 1 and keeps
    // the level, the second lowers it to 0 and removes the level, and both start the children
    // again. The pop after that reaches the level beneath.
    if (top && top->passesLeft > 0) {
        // The next pass of a repeat comes back as its own level, without a callback.
        if (--top->passesLeft == 0) stack->items.pop_back();
        if (stack->items.empty()) stack = nullptr;
        // Each pass needs a new iterator, because the one before it has been used up.
        cur = rt::Dynamic(rt::make<ENode>(XmlPath::iterate(top->passChildren), top->passPath, rt::Dynamic()));
        return nullptr;
    }
    stack->items.pop_back();
    // An emptied stack becomes null because a null test is how walkToWait finds the end and how
    // peekNode recognises a break with no level to leave.
    if (stack->items.empty()) stack = nullptr;
    cur = top ? top->iterator : rt::Dynamic();
    return top;
}

void EventHandler::enterChild(const rt::Ref<platform::Xml>& element, rt::String path, rt::Dynamic onStart,
                              rt::Dynamic onPop) {
    enterIterator(XmlPath::iterate(rt::checkNotNull(element.get())->elements()), std::move(path), std::move(onStart),
                  std::move(onPop));
}

// onPop belongs to the saved level. When cur is null nothing is saved, so the callback is dropped
// and a null path stays null.
void EventHandler::enterIterator(rt::Dynamic iterator, rt::String path, rt::Dynamic onStart, rt::Dynamic onPop) {
    if (!cur.isNull()) {
        // Null asks for the folder of the current element. This has to be settled now, as the new
        // level's own elements will replace node.
        if (path.isNull()) path = getCurrentPath();
        pushLevel(std::move(onPop));
    }
    cur = rt::Dynamic(rt::make<ENode>(std::move(iterator), std::move(path), std::move(onStart)));
}

// Unlike enterIterator, this puts no ENode around the iterator, so its items must already be
// XmlPath views for the walk to read them.
void EventHandler::enterIteratorPath(rt::Dynamic iterator, rt::Dynamic onPop) {
    if (!cur.isNull()) pushLevel(std::move(onPop));
    cur = std::move(iterator);
}

rt::String EventHandler::getCurrentPath() const {
    // Leaving a level does not restore node. Until the next element is taken from cur, an onPop
    // callback that enters a level without a path gets the inner level's folder.
    return node ? node->path : rt::String();
}

// ---- locals, variables and script entry points ----------------------------------------------

void EventHandler::setLocal(const rt::String& name, const rt::Dynamic& value) {
    // Puts a new Cell in the map instead of writing into the old one, so code still holding the
    // earlier Cell does not see this value.
    rt::checkNotNull(locals.get())->put(script::Names::intern(name.view()), rt::Dynamic(rt::make<script::Cell>(value)));
}

void EventHandler::removeLocal(const rt::String& name) {
    rt::checkNotNull(locals.get())->mapRemove(rt::Dynamic(name));
}

// Looks in vars alone; a name that was set with setLocal is not found.
bool EventHandler::exists(const rt::String& name) const {
    return rt::checkNotNull(vars.get())->exists(name);
}

// The name goes from both maps, but the result speaks for vars only: removing a name that was just
// a local does not show in it.
bool EventHandler::unset(const rt::String& name) {
    removeLocal(name);
    return rt::checkNotNull(vars.get())->remove(name);
}

// Runs nothing itself: the elements wait in the queue for the walk's next step, and on a paused
// handler until handleNext is called. The text is parsed before the queue is touched, so a parse
// that throws adds nothing.
void EventHandler::evalXml(const rt::String& text) {
    const rt::Dynamic children = platform::Xml::parse(text)->elements();
    common::Dequeue& queue = *rt::checkNotNull(additional.get());
    for (const rt::Dynamic& e : children.as<rt::ArrayObj>()->items) queue.addLast(e);
}

rt::Dynamic EventHandler::eval(const rt::String& text) {
    return evalOrReport(text, vars, locals);
}

rt::Dynamic EventHandler::execute(const rt::Ref<platform::Xml>& element, const rt::String& attribute) {
    return guardedExecute(element, attribute, nullptr);
}

// A script may give null without any error, so a caller that has to tell the two apart passes
// failed. The flag is cleared first and is therefore valid on either outcome.
rt::Dynamic EventHandler::guardedExecute(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                         bool* failed) {
    if (failed) *failed = false;
    try {
        return executeOrThrow(element, attribute, vars, locals);
    } catch (...) {
        if (failed) *failed = true;
        // Has to stay inside the catch block, because the report is made from the error being
        // handled.
        reportScriptError(sourceText(element, attribute));
    }
    return {};
}

// Stricter than passesIf: the value must equal true. A String result lets an element run there but
// does not count as met here.
bool EventHandler::conditionMet(const rt::Ref<platform::Xml>& element, const rt::String& attribute) {
    return rt::dynamicEquals(guardedExecute(element, attribute, nullptr), rt::Dynamic(true));
}

// This and the next three evaluate the text with the handler's own vars and locals. The static
// parseInt and parseFloat are given no such maps.
int32_t EventHandler::parseInt_(const rt::String& text) {
    return evalIntString(text, vars, locals);
}

double EventHandler::parseFloat_(const rt::String& text) {
    return evalFloatString(text, vars, locals);
}

int32_t EventHandler::parseColor_(const rt::String& text) {
    return evalColorString(text, vars, locals);
}

rt::String EventHandler::parseString_(const rt::String& text) {
    return evalStringString(text, vars, locals);
}

// ---- look-ahead ------------------------------------------------------------------------------

namespace {

// The match is exact, including case. Entries that are not strings are passed over, and a value
// that is no array matches nothing.
bool nameListHas(const rt::Dynamic& names, std::string_view name) {
    const auto* list = names.as<rt::ArrayBase>();
    if (!list) return false;
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Dynamic n = list->get(i);
        if (n.isString() && n.stringView() == name) return true;
    }
    return false;
}

}  // namespace

// Decides what one element means for the search. STOP ends it, null means go on from cur, which
// may be a new level by now, and anything else is the element found. Block names are dealt with
// before the list is read, so listing "group" or "while" in names never finds such an element.
rt::Ref<platform::Xml> EventHandler::peekNode(const rt::Ref<platform::Xml>& element, const rt::Dynamic& names) {
    script::StackLimit::check();
    const rt::String name = rt::checkNotNull(element.get())->get_nodeName();
    const std::string_view n = name.view();
    if (n == "break") {
        // With no saved level to leave, a break ends the search just as a stop does.
        if (!stack) return STOP;
        popLevel();
        return nullptr;
    }
    if (n == "choose" || n == "group") {
        rt::Ref<platform::Xml> first = choose(XmlPath::iterate(rt::checkNotNull(element.get())->elements()));
        // The chosen child may itself be a choice or a block, so it goes through the same tests.
        // The stack check above bounds this recursion.
        return first ? peekNode(first, names) : nullptr;
    }
    if (n == "repeat" || n == "section" || n == "while") {
        // The body is entered once: neither a repeat's count nor a while's test is read here. An
        // element inside a repeat of three passes is thus met a single time.
        enterIterator(XmlPath::iterate(rt::checkNotNull(element.get())->elements()));
        return nullptr;
    }
    if (n == "run") {
        handleRun(element);
        return nullptr;
    }
    if (n == "stop") return STOP;
    if (n == "super") {
        enterFound(getSuper(), rt::Dynamic());
        return nullptr;
    }
    return nameListHas(names, n) ? element : nullptr;
}

// Uses up the walk as it searches. With names holding "b" and the elements a, then a section
// around b, it passes a, enters the section and returns b; another call goes on behind b. Elements
// are not run, though their "if" scripts are, and the queue is not consulted.
rt::Ref<platform::Xml> EventHandler::_getFirst(const rt::Dynamic& names) {
    for (;;) {
        // cur is a writable field, and enterIteratorPath takes a script's iterator.
        while (!cur.isNull() && rt::IteratorWalk(cur).hasNext()) {
            node = rt::IteratorWalk(cur).next().asRef<XmlPath>();
            rt::Ref<platform::Xml> e = node ? node->xml : nullptr;
            if (!passesIf(e)) continue;
            rt::Ref<platform::Xml> found = peekNode(e, names);
            // The caller gets the same null for a stop as for the end of the script. cur and stack
            // stay where the stop was met, so calling again would search on behind it.
            if (found && found.get() == STOP.get()) return nullptr;
            if (found) return found;
        }
        if (!stack) return nullptr;
        // The returned level is ignored, so no onPop callback runs during a search.
        popLevel();
    }
}

// ---- reflection -------------------------------------------------------------------------------

namespace {

// Scripts cannot hold an ExprPtr, so they get the tree as a script value, and null where there is
// no tree.
rt::Dynamic treeValueOf(const script::ExprPtr& e) {
    return e ? script::TreeValues::expr(e.get()) : rt::Dynamic();
}

}  // namespace

// The strings are the names scripts use and often differ from the C++ ones: parseInt_ is
// "__parseInt" here, because "parseInt" is the static function. Values in braces are defaults for
// the last parameters, so three on enterChild leave just the element required. A member pointer
// does not carry C++ default arguments, so a default changed in the class must be changed here
// too.
void EventHandler::reflect(rt::ClassBuilder<EventHandler>& c) {
    using E = EventHandler;
    c.onRegister(&E::ensureStatics)
        .name("com.brellwick.quonda.EventHandler")
        .ctor<rt::Dynamic, rt::Dynamic, rt::Ref<rt::StringMap>>({rt::Dynamic(), rt::Dynamic()})
        .field("cur", &E::cur)
        .field("stack", &E::stack)
        .field("additional", &E::additional)
        .functionField("onComplete", &E::onComplete)
        .functionField("onStop", &E::onStop)
        .field("vars", &E::vars)
        .method("__parseColor", &E::parseColor_)
        .method("__parseInt", &E::parseInt_)
        .method("__parseFloat", &E::parseFloat_)
        .method("__parseString", &E::parseString_)
        .field("locals", &E::locals)
        .method("setLocal", &E::setLocal)
        .method("removeLocal", &E::removeLocal)
        .method("exists", &E::exists)
        .method("unset", &E::unset)
        .method("getVars", &E::getVars)
        .method("evalXml", &E::evalXml)
        .method("eval", &E::eval)
        .method("execute", &E::execute, {rt::Dynamic()})
        .method("start", &E::start)
        .method("enterChild", &E::enterChild, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("enterIterator", &E::enterIterator, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("enterIteratorPath", &E::enterIteratorPath, {rt::Dynamic()})
        .method("conditionMet", &E::conditionMet, {rt::Dynamic("if")})
        .method("handleGroup", &E::handleGroup)
        .method("choose", &E::choose)
        .method("handleChoose", &E::handleChoose)
        .method("getAvailable", &E::getAvailable)
        .field("currentFile", &E::currentFile)
        .method("getRun", &E::getRun)
        .method("getSuper", &E::getSuper)
        .method("queueProcedure", &E::queueProcedure)
        .method("includeFile", &E::includeFile)
        .functionField("onUnknownNode", &E::onUnknownNode)
        .method("handleWhile", &E::handleWhile)
        .method("handleNode", &E::handleNode)
        .field("node", &E::node)
        .method("getCurrentPath", &E::getCurrentPath)
        .method("executeNode", &E::executeNode)
        .method("getContainer", &E::getContainer)
        .method("handleTransition", &E::handleTransition)
        .method("runNode", &E::runNode)
        .method("handleNext", &E::handleNext)
        .method("peekNode", &E::peekNode)
        .method("_getFirst", &E::_getFirst)
        .method("getFirst", &E::getFirst);

    // One leading underscore marks the form that throws and two the form that reports: "_execute"
    // is executeOrThrow and "__execute" is executeOrReport. Functions that return a syntax tree
    // are wrapped so that treeValueOf converts the result, and the plus sign turns each lambda
    // into an ordinary function pointer.
    c.staticField("parser", &E::parser)
        .staticField("interp", &E::interp)
        .staticMethod(
            "parseString", +[](const rt::String& text, const rt::String& origin,
                               int32_t line) { return treeValueOf(parseString(text, origin, line)); })
        .staticField("loadingMod", &E::loadingMod)
        .staticMethod(
            "rethrow", +[](const rt::Dynamic& v) { rethrow(v); })
        .staticMethod("parseXml",
                      +[](const rt::Ref<platform::Xml>& e, const rt::String& a) { return treeValueOf(parseXml(e, a)); },
                      {rt::Dynamic()})
        .staticMethod("_eval", &E::evalOrThrow)
        .staticMethod("__eval", &E::evalOrReport)
        .staticMethod("interpret", &E::interpretValue)
        .staticMethod("_execute", &E::executeOrThrow)
        .staticMethod("__execute", &E::executeOrReport)
        .staticMethod("_executeI", &E::executeViewOrThrow)
        .staticMethod("__executeI", &E::executeViewOrReport)
        .staticMethod(
            "parseIXml", +[](IXml* v, const rt::String& a) { return treeValueOf(parseIXml(v, a)); })
        .staticMethod("escape", &E::escape)
        .staticMethod("parseInt", &E::parseInt)
        .staticMethod("parseFloat", &E::parseFloat)
        .staticMethod("evalInt", &E::evalInt)
        .staticMethod("evalFloat", &E::evalFloat)
        .staticMethod("evalColor", &E::evalColor)
        .staticMethod("evalString", &E::evalString, {rt::Dynamic(false)})
        .staticMethod("evalIntI", &E::evalIntI)
        .staticMethod("evalFloatI", &E::evalFloatI)
        .staticMethod("evalColorI", &E::evalColorI)
        .staticMethod("evalStringI", &E::evalStringI, {rt::Dynamic(false)})
        .staticMethod("evalIntString", &E::evalIntString)
        .staticMethod("evalFloatString", &E::evalFloatString)
        .staticMethod("evalColorString", &E::evalColorString)
        .staticMethod("evalStringString", &E::evalStringString, {rt::Dynamic(false)})
        .staticMethod("evalFrames", &E::evalFrames)
        .staticMethod("evalFramesI", &E::evalFramesI)
        .constant("DEFAULT_FPS", rt::Dynamic(DEFAULT_FPS))
        .staticMethod("getFPS", &E::getFPS)
        .staticMethod("setGlobal", &E::setGlobal)
        .staticMethod("getGlobal", &E::getGlobal)
        .staticMethod("_conditionMet", &E::_conditionMet)
        .staticField("lastGroup", &E::lastGroup)
        .staticField("lastSel", &E::lastSel)
        .staticField("getResource", &E::getResource)
        .staticField("STOP", &E::STOP)
        .staticField("additionalVars", &E::additionalVars)
        .staticMethod("createVariables", &E::createVariables)
        .staticMethod("parse", &E::parse)
        .staticMethod("_parse", &E::_parse)
        .staticMethod("handleElements", &E::handleElements)
        .staticField("globals", &E::globals)
        .staticMethod("getGlobals", &E::getGlobals);
}

}  // namespace quonda::eventscript
