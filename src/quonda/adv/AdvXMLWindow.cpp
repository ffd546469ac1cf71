/*
 * Runs a window described by an XML layout and lets the layout's scripts take part in its life.
 * Construction builds the elements and then runs onInit; init and destroy run the added and
 * removed events. Closing is a chain of script steps: cancelling runs onCancel and may call close,
 * close runs onClose, and only the completion of that script lets the window go. Between these,
 * each frame interprets an optional onFrame expression, and releases of bound controls are turned
 * into button clicks. Values travel to the scripts through the window's vars, which must be set
 * before the event is run.
 */
#include "quonda/adv/AdvXMLWindow.h"

#include <cmath>

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvXMLWindowParts.h"
#include "quonda/adv/XMLItemHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/Event.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Details.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

namespace {

// Only the literal text "true" darkens: the attribute is not a script.
bool darkenFlagOf(const rt::Ref<IXml>& xml) {
    return rt::checkNotNull(xml.get())->get(rt::String("darken")).view() == "true";
}

}  // namespace

// The delegated constructor finishes before build starts, so buttonKeys and animate_ are in place
// when the build's scripts first receive this window.
AdvXMLWindow::AdvXMLWindow(const rt::Ref<ui::Container>& c, const rt::Dynamic& ui, const rt::Ref<IXml>& x,
                           const rt::Dynamic& p, bool animate, const rt::Ref<rt::StringMap>& v,
                           const rt::Ref<script::Locals>& l, bool modal)
    : AdvXMLWindow(Deferred{}, c, x, p, animate, v, l, modal) {
    buildGuarded([&] { build(ui); });
}

// Sets the fields without building. The layout must not be null, because the darken flag is read
// from it while the base class is being constructed.
AdvXMLWindow::AdvXMLWindow(Deferred, const rt::Ref<ui::Container>& c, const rt::Ref<IXml>& x, const rt::Dynamic& p,
                           bool animate, const rt::Ref<rt::StringMap>& v, const rt::Ref<script::Locals>& l, bool modal)
    : XMLWindow(Deferred{}, c, x, v, l, modal, darkenFlagOf(x), animate, p),
      buttonKeys(rt::make<rt::StringMap>()),
      animate_(animate) {}

// The order matters: the base class makes the elements first, so that onInit finds them, and scale
// is evaluated after onInit, so that it can use variables the script has set.
void AdvXMLWindow::build(const rt::Dynamic& ui) {
    XMLWindow::build(ui);
    // A window that did not slide in still slides down out of its container.
    if (!animate_) closePosY = container ? container->getHeight() : 0.0;
    runEvent(rt::String("onInit"));
    if (xml->exists(rt::String("scale"))) {
        // One factor serves both axes: 0.5 halves the width and the height.
        const double s = EventHandler::evalFloatI(xml.get(), rt::String("scale"), vars, locals);
        set_scaleY(s);
        set_scaleX(s);
    }
    if (rt::Ref<IXml> first = parts::firstChild(xml, "onFrame")) {
        auto* view = dynamic_cast<XmlPath*>(first.get());
        // An XmlPath gives its element directly; other kinds of layout are asked for it through
        // getXmlForAttr.
        const script::ExprPtr tree =
            EventHandler::parseXml(view ? view->xml : first->getXmlForAttr(rt::String()), rt::String());
        // The parsed tree is kept for running, and onFrame holds the same tree as a value that
        // scripts can read or replace. onFrameSource_ remembers which value the parsed tree
        // belongs to, so that advanceFrame notices a replacement.
        onFrameTree_ = tree;
        onFrame = tree ? script::TreeValues::expr(tree.get()) : rt::Dynamic();
        onFrameSource_ = onFrame;
        // The frame script has its own locals, with the window as "this". The same object is used
        // on every frame.
        scriptLocals = rt::make<script::Locals>();
        scriptLocals->put(script::Names::intern("this"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic(this))));
    }
}

// Region, layout, window and vars are this window's own; callers choose the event, the completion
// callback and one extra local.
void AdvXMLWindow::runEvent(const rt::String& name, const rt::Dynamic& onComplete, const rt::String& localName,
                            const rt::Dynamic& localValue) {
    AdvApp::runEvent(rt::Dynamic(container), name, xml, rt::Dynamic(this), onComplete, vars, localName, localValue);
}

// ---- life cycle -------------------------------------------------------------------------------

void AdvXMLWindow::init(event::Event* e) {
    XMLWindow::init(e);
    // One above the window's own listeners, so the bound buttons hear a release before the
    // focus handler does.
    if (controls)
        controls->addEventListener(rt::String("release"), rt::bindMethod(this, &AdvXMLWindow::press),
                                   getPriority() + 1);
    // Comes last, so the script meets a window whose base set-up and release listener are in
    // place.
    runEvent(rt::String("added"));
}

void AdvXMLWindow::destroy(event::Event* e) {
    XMLWindow::destroy(e);
    // Must name the same method on the same object as the registration in init, or the listener
    // would stay behind.
    if (controls) controls->removeEventListener(rt::String("release"), rt::bindMethod(this, &AdvXMLWindow::press));
    // The beforeInit local is true when destroy is called without an event and false when an event
    // brought it about.
    runEvent(rt::String("removed"), rt::Dynamic(), rt::String("beforeInit"), rt::Dynamic(e == nullptr));
}

// Finds the button bound to the released control, using the control's text form as the key. A
// control without a button leaves the event untouched for the other listeners.
void AdvXMLWindow::press(event::Event* e) {
    auto* oe = dynamic_cast<event::ObjectEvent*>(e);
    if (!oe || !buttonKeys) return;
    const rt::Dynamic target = buttonKeys->get(rt::toText(oe->object));
    auto* button = target.as<ui::Button>();
    if (!button) return;
    // The click may run a script that drops the button from buttonKeys; this reference keeps it
    // alive until onClick returns.
    rt::Ref<ui::Button> keep(button);
    e->cancelled = true;
    button->onClick();
}

void AdvXMLWindow::advanceFrame(double amount) {
    XMLWindow::advanceFrame(amount);
    if (onFrame.isNull()) return;
    // A script may have put another tree in place.
    if (onFrame.asObject() != onFrameSource_.asObject() || !onFrameTree_) {
        // Reached only when onFrame is a different object or no parsed tree is held, so an
        // unchanged script is not read again on each frame.
        onFrameTree_ = script::TreeReader::expr(onFrame);
        onFrameSource_ = onFrame;
    }
    // The script may close this window or replace onFrame while it runs. The two references keep
    // the window and the running tree alive until interpret returns.
    rt::Ref<AdvXMLWindow> keep(this);
    script::ExprPtr tree = onFrameTree_;
    // Lets the script scale its work by the time passed: with an amount of 2, a step of 3 * frames
    // moves by 6.
    vars->set(rt::String("frames"), rt::Dynamic(amount));
    EventHandler::interpret(tree, vars, scriptLocals);
}

void AdvXMLWindow::onOpened() {
    runEvent(rt::String("onOpened"));
    // Runs after the script, so the selection starts from what onOpened has left.
    if (rt::Ref<ui::ClickableHandler> h = focusHandler()) h->changeSelected();
}

// Does not close by itself: checkClose, passed as the completion callback, does the closing, which
// gives onClose the chance to finish first.
void AdvXMLWindow::close() {
    runEvent(rt::String("onClose"), rt::bindMethod(this, &AdvXMLWindow::checkClose));
}

void AdvXMLWindow::checkClose() {
    // A close script that faded the window out leaves nothing to slide.
    if (get_alpha() == 0) {
        doClose();
        return;
    }
    // Must name the base class. A plain close() would run onClose again, whose completion leads
    // back here.
    XMLWindow::close();
}

// Permission is reset to true for each attempt, so a refusal from an earlier cancel does not
// linger. The script refuses by setting allowCancel to false.
void AdvXMLWindow::onCancel() {
    vars->set(rt::String("allowCancel"), rt::Dynamic(true));
    runEvent(rt::String("onCancel"), rt::bindMethod(this, &AdvXMLWindow::checkCancel));
}

void AdvXMLWindow::checkCancel() {
    const rt::Dynamic allow = vars->get(rt::String("allowCancel"));
    // Anything but a boolean true counts as a refusal, so a script that stores the number 1 keeps
    // the window open.
    if (!allow.isBool() || !allow.asBool()) return;
    // Tested only now, so onCancel also runs for windows that cannot be closed.
    if (closeable) close();
}

// Refuses while tracks is set, without a parent, and at the y position used for closing. A null
// clickable stands for selecting nothing, which is allowed only if the layout has an emptySelect
// child.
bool AdvXMLWindow::canSelect(ui::Clickable* clickable) {
    if (tracks || !parent || get_y() == closePosY) return false;
    if (clickable) return true;
    return static_cast<bool>(parts::firstChild(xml, "emptySelect"));
}

void AdvXMLWindow::onEmptySelect() {
    runEvent(rt::String("emptySelect"));
}

void AdvXMLWindow::update() {
    XMLWindow::update();
    runEvent(rt::String("onUpdate"));
}

void AdvXMLWindow::revealTextComplete(const rt::Dynamic& text) {
    vars->set(rt::String("text"), text);
    runEvent(rt::String("onTextComplete"));
}

// ---- lists ------------------------------------------------------------------------------------

rt::Dynamic AdvXMLWindow::createHandler(const rt::Dynamic& c, const rt::Dynamic& element,
                                        const rt::Ref<rt::StringMap>& v, const rt::Ref<script::Locals>& l) {
    // Each handler gets its own copy, so the window entry and later changes by one item's scripts
    // do not land in the vars passed in.
    rt::Ref<rt::StringMap> own = ModHandler::copyVars(v, nullptr);
    own->set(rt::String("window"), rt::Dynamic(this));
    return rt::Dynamic(rt::make<XMLItemHandler>(c, rt::Ref<IXml>(element.as<IXml>()), own, l));
}

// Lends item and button to the element's onInit script through the window's shared vars, then puts
// the previous values back. A list filled from within another list's item therefore leaves the
// outer item intact.
void AdvXMLWindow::createListButton(const rt::Dynamic& button, const rt::Dynamic& element, const rt::Dynamic& item) {
    const rt::String itemKey("item"), buttonKey("button");
    const rt::Dynamic oldItem = vars->get(itemKey), oldButton = vars->get(buttonKey);
    vars->set(itemKey, item);
    vars->set(buttonKey, button);
    // Restoring in the destructor also covers a script that throws. The struct refers to the key
    // strings, so they must be declared before it. A key that was unset before comes back as null
    // and is not removed.
    struct Restore {
        rt::StringMap& v;
        const rt::String &ik, &bk;
        rt::Dynamic item, button;
        ~Restore() {
            v.set(ik, item);
            v.set(bk, button);
        }
    } restore{*vars, itemKey, buttonKey, oldItem, oldButton};
    if (rt::Ref<IXml> init = parts::firstChild(rt::Ref<IXml>(element.as<IXml>()), "onInit"))
        parts::startScript(rt::Dynamic(container), init, vars);
}

// ---- plumbing ---------------------------------------------------------------------------------

rt::Ref<ui::ClickableHandler> AdvXMLWindow::focusHandler() {
    return clickables;
}

rt::Dynamic AdvXMLWindow::elementFactory() {
    return rt::bindMethod(this, &XMLWindow::addBasicElement);
}

void AdvXMLWindow::traverse(rt::Tracer& t) {
    // Reported separately from onFrame, because after a script replaces onFrame the two differ
    // until the next frame.
    t(onFrameSource_);
    XMLWindow::traverse(t);
}

void AdvXMLWindow::clearReferences() {
    onFrameSource_ = rt::Dynamic();
    onFrameTree_.reset();
    XMLWindow::clearReferences();
}

void AdvXMLWindow::reflect(rt::ClassBuilder<AdvXMLWindow>& c) {
    using W = AdvXMLWindow;
    // The strings are the names seen by scripts and can differ from the members: canSelect leads
    // to canSelectByName, and __locals to scriptLocals. The trailing defaults let scripts omit
    // modal, which is then true, and call runEvent with just a name.
    c.name("com.brellwick.quonda.adv.AdvXMLWindow")
        .parent<ui::XMLWindow>()
        .ctor<rt::Ref<ui::Container>, rt::Dynamic, rt::Ref<IXml>, rt::Dynamic, bool, rt::Ref<rt::StringMap>,
              rt::Ref<script::Locals>, bool>({rt::Dynamic(true)})
        .method("init", &W::init)
        .method("destroy", &W::destroy)
        .method("advanceFrame", &W::advanceFrame)
        .method("onOpened", &W::onOpened)
        .method("close", &W::close)
        .method("__checkClose", &W::checkClose)
        .method("onCancel", &W::onCancel)
        .method("checkCancel", &W::checkCancel)
        .method("canSelect", &W::canSelectByName)
        .method("onEmptySelect", &W::onEmptySelect)
        .method("update", &W::update)
        .method("createHandler", &W::createHandler)
        .method("createListButton", &W::createListButton)
        .method("revealTextComplete", &W::revealTextComplete)
        .method("addElement", &W::addElement)
        .method("runEvent", &W::runEvent, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("press", &W::press)
        .field("buttonKeys", &W::buttonKeys)
        .field("onFrame", &W::onFrame)
        .field("__locals", &W::scriptLocals)
        .staticMethod("parseButtonText", &W::parseButtonText)
        .staticMethod("buttonFromXml", &W::buttonFromXml)
        .staticMethod("createButton", &W::createButton);
}

}  // namespace quonda::adv
