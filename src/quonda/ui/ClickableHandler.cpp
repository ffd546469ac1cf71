/*
 * Turns the action events of one player, and the pointer events passed in by the owner, into
 * selection changes and clicks. After init has registered the listeners, tap drives the
 * directional moves, and either tap or release, depending on autoAdvance, ends in checkSelect,
 * which clicks through doClick. Selection changes go through setSelected, whose selectedChange
 * mark keeps a select from clicking an element that was reached after the key went down. Methods
 * that call out first take a reference to the handler, since a hook or an element may drop the
 * last one.
 */
#include "quonda/ui/ClickableHandler.h"

#include "quonda/app/Application.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/IEventDispatcher.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Listener.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

namespace {

const char* const kTap = "tap";
const char* const kPress = "press";
const char* const kRelease = "release";
const char* const kKeyDown = "key_down";
// The action listener, told apart from the reference count's release.
constexpr void (ClickableHandler::*kReleaseListener)(event::Event*) = &ClickableHandler::release;

// One function value per static listener, so that removal finds what was added.
const rt::Dynamic& staticListener(void (*fn)(event::Event*)) {
    // The first lookup of a function appends to the vector and may move the values already in it,
    // so keep a copy, not the returned reference, across a lookup of another function.
    static auto* values = new std::vector<std::pair<void (*)(event::Event*), rt::Dynamic>>();
    for (const auto& [f, v] : *values) {
        if (f == fn) return v;
    }
    values->emplace_back(fn, rt::makeFunction(
                                 [fn](rt::Args a) {
                                     fn(rt::argOr(a, 0).as<event::Event>());
                                     return rt::Dynamic();
                                 },
                                 1));
    return values->back().second;
}

const rt::Dynamic& identity() {
    static const rt::Dynamic& f = *new rt::Dynamic(rt::makeFunction([](rt::Args a) { return rt::argOr(a, 0); }, 1));
    return f;
}

// An action name as carried by an event: null stays null, anything else reads as text.
rt::Dynamic asAction(const rt::Dynamic& v) {
    if (v.isNull() || v.isString()) return v;
    return rt::Dynamic(rt::argToString(v));
}

// Two nulls count as the same action. With ignoreInput unset, an event without an action is
// therefore ignored and left uncancelled, and comparisons with ALT_SELECT have to rule out null
// first.
bool sameAction(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return rt::argToString(a) == rt::argToString(b);
}

bool isAction(const rt::Dynamic& a, const char* name) {
    return a.isString() && a.asString() == rt::String(name);
}

rt::Dynamic objectOf(event::Event* e) {
    auto* oe = dynamic_cast<event::ObjectEvent*>(rt::checkNotNull(e));
    if (!oe) rt::invalidCast();
    return oe->object;
}

event::TEvent* pointerOf(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(rt::checkNotNull(e));
    if (!te) rt::invalidCast();
    return te;
}

void callHook(const rt::Dynamic& hook) {
    if (!hook.isNull()) rt::call(hook, rt::Args());
}

// Removes the catcher from the "release" listeners of the event's source, by name.
void unhookRelease(event::Event* e, void (*fn)(event::Event*)) {
    // The catcher is taken off the dispatcher that sent the event, because a static listener has
    // no handler to ask for its controls.
    if (e->source.isNull()) return;
    if (auto* d = e->source.as<event::IEventDispatcher>()) {
        d->removeEventListener(rt::String(kRelease), staticListener(fn));
        return;
    }
    const rt::Dynamic args[] = {rt::Dynamic(rt::String(kRelease)), staticListener(fn)};
    // By name: the source of a non-display event is a script's own dispatcher.
    rt::callMethod(e->source, "removeEventListener", rt::Args(args, 2));
}

}  // namespace

const rt::Dynamic& ClickableHandler::listenerOf(void (*fn)(event::Event*)) {
    return staticListener(fn);
}

rt::Dynamic ClickableHandler::ALT_SELECT;
bool ClickableHandler::ALTERNATE = false;
rt::Dynamic ClickableHandler::globalOnSelect;
rt::Dynamic ClickableHandler::globalOnMove;
rt::Dynamic ClickableHandler::globalOnCancel;

rt::Ref<rt::ArrayObj>& ClickableHandler::active() {
    static rt::Ref<rt::ArrayObj>& a = *new rt::Ref<rt::ArrayObj>(rt::makeArray());
    return a;
}

ClickableHandler::ClickableHandler(const rt::Ref<Container>& container,
                                   const display::InterfaceRef<Listener>& listener_, rt::Ref<ClickableList> list)
    : clickables(list ? std::move(list) : rt::make<ClickableList>()), listener(listener_), mapKey(identity()) {
    // The container is asked for its controls once and is not kept.
    controls = rt::Ref<controls::IControls>(rt::checkNotNull(container.get())->getControls().as<controls::IControls>());
}

bool ClickableHandler::hearsKeys() {
    if (!controls) return false;
    rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance();
    if (!hub) return false;
    return controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
}

// Lists the handler as active and starts listening at the given priority. Without a selection it
// then makes a silent move along x: dir = 1 starts from the left edge and dir = -1 from the far
// right. With dir = 0 the search finds nothing, unless the list is oneColumn, which yields its
// first element. If the first element has clickOnSelect, it is clicked before init returns, so the
// listener must be set by then.
void ClickableHandler::init(int32_t priority_, int32_t dir) {
    priority = priority_;
    rt::Ref<rt::ArrayObj>& list = active();
    if (!list) list = rt::makeArray();
    list->items.emplace_back(this);
    controls::IControls* c = rt::checkNotNull(controls.get());
    c->addEventListener(rt::String(kTap), rt::bindMethod(this, &ClickableHandler::tap), priority);
    c->addEventListener(rt::String(kPress), rt::bindMethod(this, &ClickableHandler::press), priority);
    c->addEventListener(rt::String(kRelease), rt::bindMethod(this, kReleaseListener), priority);
    if (hearsKeys()) {
        rt::checkNotNull(Application::getInstance().get())
            ->addEventListener(rt::String(kKeyDown), rt::bindMethod(this, &ClickableHandler::key), priority);
    }
    if (!selected) moveSelection(dir, 0, false);
}

// Puts the shared cancelling listener above the handler's own, so the player's actions are
// cancelled before they get here. Nothing happens on an inactive handler. Within this class the
// lock is lifted by stopListening.
void ClickableHandler::lock() {
    if (priority < 0) return;
    const rt::Dynamic& m = staticListener(&ClickableHandler::modal);
    controls::IControls* c = rt::checkNotNull(controls.get());
    for (const char* type : {kTap, kPress, kRelease}) c->addEventListener(rt::String(type), m, LOCK_PRIORITY);
    if (hearsKeys()) {
        rt::checkNotNull(Application::getInstance().get())->addEventListener(rt::String(kKeyDown), m, LOCK_PRIORITY);
    }
}

// Erases the first entry that is this handler, which undoes one init. The array can be null
// because scripts may assign it.
void ClickableHandler::removeActive() {
    rt::Ref<rt::ArrayObj>& list = active();
    if (!list) return;
    auto& v = list->items;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->as<ClickableHandler>() == this) {
            v.erase(it);
            return;
        }
    }
}

void ClickableHandler::destroy() {
    // The active list may hold the last reference, and removeActive drops it.
    rt::Ref<ClickableHandler> keep(this);
    // Read before stopListening sets the priority to -1; a second destroy thus skips the
    // deselection.
    const bool wasActive = priority >= 0;
    // Also when it was opened at a negative priority (a counter that unbalanced windows drove
    // below 0): init listed it all the same, and the list would hold it for good.
    removeActive();
    if (wasActive) {
        try {
            // The element gets its hover end while the handler is already off the active list, so
            // a getActive call made from there finds another handler or none.
            setSelected(nullptr);
        } catch (...) {
            // An element whose hover fails must not leave the handler hearing its player.
            stopListening();
            throw;
        }
    }
    stopListening();
}

// Marks the handler inactive and takes off what init and lock added. The modal listener is removed
// whether or not lock ran. Each removal must name the same event type and method as its
// registration, so a listener added in init needs its counterpart here.
void ClickableHandler::stopListening() {
    priority = -1;
    const rt::Dynamic& m = staticListener(&ClickableHandler::modal);
    if (controls::IControls* c = controls.get()) {
        c->removeEventListener(rt::String(kTap), rt::bindMethod(this, &ClickableHandler::tap));
        c->removeEventListener(rt::String(kPress), rt::bindMethod(this, &ClickableHandler::press));
        c->removeEventListener(rt::String(kRelease), rt::bindMethod(this, kReleaseListener));
        for (const char* type : {kTap, kPress, kRelease}) c->removeEventListener(rt::String(type), m);
    }
    if (hearsKeys()) {
        if (rt::Ref<Application> app = Application::getInstance()) {
            app->removeEventListener(rt::String(kKeyDown), rt::bindMethod(this, &ClickableHandler::key));
            app->removeEventListener(rt::String(kKeyDown), m);
        }
    }
}

rt::Dynamic ClickableHandler::iterator() {
    return rt::checkNotNull(clickables.get())->iterator();
}

void ClickableHandler::addClickable(const rt::Ref<Clickable>& clickable) {
    rt::checkNotNull(clickables.get())->add(clickable);
}

// Clicks the selected element once the listener permits it. ALTERNATE is written first so that
// canSelect, onClick and the hook can read it; nothing here resets it afterwards. A missing
// listener is an error, not a silent refusal.
void ClickableHandler::doClick(bool alt) {
    ALTERNATE = alt;
    Listener* l = listener.get();
    if (!l) rt::nullObjectReference();
    // Held locally so that the element that is clicked is the one canSelect was asked about, even
    // if that call changes the selection.
    rt::Ref<Clickable> target = selected;
    if (!l->canSelect(target.get())) return;
    if (rt::checkNotNull(target.get())->onClick()) callHook(globalOnSelect);
}

// Offers a move in turn to onMoveSelection, which can veto it, to the selected element, which can
// use it up (a slider stepping its value, say), and to the list, which looks for a neighbour. At
// the edge of the layout the list hands back the current element, setSelected returns false and
// the move ends without a sound.
void ClickableHandler::moveSelection(int32_t dx, int32_t dy, bool sound) {
    rt::Ref<ClickableHandler> keep(this);
    if (!onMoveSelection.isNull() && !rt::argToBool(rt::call(onMoveSelection, {rt::Dynamic(dx), rt::Dynamic(dy)}))) {
        return;
    }
    if (selected && rt::Ref<Clickable>(selected)->onMove(dx, dy)) {
        if (sound) callHook(globalOnMove);
        return;
    }
    rt::Ref<Clickable> target = rt::checkNotNull(clickables.get())->getAdjacent(selected, dx, dy);
    if (!setSelected(target)) return;
    // The selection is read again, not taken from target, because a hover callback may have
    // changed it.
    if (selected && selected->clickOnSelect) {
        doClick(false);
    } else if (sound && priority >= 0) {
        callHook(globalOnMove);
    }
}

// Handles an action going down. It compares the action as it came: mapKey applies in press and
// release but not here. Directions move the selection at once, while the other actions wait for
// release unless autoAdvance is set.
void ClickableHandler::tap(event::Event* e) {
    rt::Ref<ClickableHandler> keep(this);
    const rt::Dynamic action = asAction(objectOf(e));
    if (sameAction(action, ignoreInput)) return;
    e->cancel();
    // While the pointer holds an element down, actions are swallowed without effect.
    if (pressed) return;
    if (isAction(action, "down")) return moveSelection(0, 1);
    if (isAction(action, "left")) return moveSelection(-1, 0);
    if (isAction(action, "right")) return moveSelection(1, 0);
    if (isAction(action, "up")) return moveSelection(0, -1);
    if (!autoAdvance) return;
    // The key goes down just now, so the present selection is the one it may click.
    selectedChange = false;
    controls::IControls* c = rt::checkNotNull(controls.get());
    // Since the action has been carried out on the way down, its release must not act again.
    // Without the catcher, a cancel that closed this window could reach the window below on
    // release and cancel that one too. Removing it first avoids a second registration when an
    // earlier release has not come yet.
    auto rehook = [c](void (*fn)(event::Event*)) {
        const rt::Dynamic& f = staticListener(fn);
        c->removeEventListener(rt::String(kRelease), f);
        c->addEventListener(rt::String(kRelease), f, CATCH_PRIORITY);
    };
    if (!action.isNull() && sameAction(action, ALT_SELECT)) {
        rehook(&ClickableHandler::waitForAltSelect);
        // Passed on as "select", so the click is not marked as an alternate one.
        checkSelect(rt::Dynamic("select"));
        return;
    }
    checkSelect(action);
    if (isAction(action, "cancel"))
        rehook(&ClickableHandler::waitForCancel);
    else if (isAction(action, "select"))
        rehook(&ClickableHandler::waitForSelect);
}

// Gives the action after mapKey. A mapKey that turns "alternate" into "select", for example, makes
// that key press and click as select does. With mapKey null the action passes unchanged.
rt::Dynamic ClickableHandler::mappedAction(event::Event* e) {
    const rt::Dynamic action = asAction(objectOf(e));
    if (mapKey.isNull()) return action;
    return asAction(rt::call(mapKey, {action}));
}

void ClickableHandler::press(event::Event* e) {
    rt::Ref<ClickableHandler> keep(this);
    rt::Dynamic action = mappedAction(e);
    if (sameAction(action, ignoreInput)) return;
    e->cancel();
    if (!action.isNull() && sameAction(action, ALT_SELECT)) action = rt::Dynamic("select");
    // Clearing the mark here ties the coming release to the present selection. If select goes down
    // on A and the selection moves to B and back to A, the mark is set again and the release
    // clicks nothing.
    if (isAction(action, "select") || isAction(action, "alternate")) selectedChange = false;
    if (isAction(action, "select") && selected) rt::Ref<Clickable>(selected)->onPress(false);
}

void ClickableHandler::release(event::Event* e) {
    rt::Ref<ClickableHandler> keep(this);
    rt::Dynamic action = mappedAction(e);
    if (sameAction(action, ignoreInput)) return;
    e->cancel();
    if (!action.isNull() && sameAction(action, ALT_SELECT)) action = rt::Dynamic("select");
    // The element hears the release even when no click follows, so that it can leave its pressed
    // look.
    if (isAction(action, "select") && selected) rt::Ref<Clickable>(selected)->onRelease(false);
    // With autoAdvance the action has been carried out in tap, and a held pointer blocks it as in
    // tap.
    if (!pressed && !autoAdvance) checkSelect(action);
}

// Carries out a finished select, alternate, cancel or pause; other actions do nothing. An
// alternate differs from a select by the flag given to doClick. If the selection changed since the
// key went down, nothing happens: the case does not fall through to the empty select.
void ClickableHandler::checkSelect(const rt::Dynamic& action) {
    rt::Ref<ClickableHandler> keep(this);
    const bool select = isAction(action, "select");
    if (select || isAction(action, "alternate")) {
        if (selected) {
            if (!selectedChange) doClick(!select);
        } else if (Listener* l = listener.get(); l && l->canSelect(nullptr)) {
            callHook(globalOnSelect);
            // The listener is fetched again because the hook before it may have cleared it.
            if (Listener* again = listener.get()) again->onEmptySelect();
        }
    } else if (isAction(action, "cancel") || isAction(action, "pause")) {
        if (listener) {
            callHook(globalOnCancel);
            if (Listener* l = listener.get()) l->onCancel();
        }
    }
}

// Moves by steps of ten. The hook and the element's onMove receive the full 10, but the list looks
// at the sign alone, so a move that gets that far goes to one neighbour, as a step of 1 would.
// Other keys return before the cancel and stay available to other listeners.
void ClickableHandler::key(event::Event* e) {
    auto* ke = dynamic_cast<event::KeyEvent*>(rt::checkNotNull(e));
    if (!ke) rt::invalidCast();
    rt::Ref<ClickableHandler> keep(this);
    switch (ke->keyCode) {
    case 33: moveSelection(0, -10); break;
    case 34: moveSelection(0, 10); break;
    case 35: moveSelection(10, 0); break;
    case 36: moveSelection(-10, 0); break;
    default: return;
    }
    e->cancel();
}

void ClickableHandler::changeSelected() {
    rt::Ref<Application> app = Application::getInstance();
    if (!app) return;
    auto e = rt::make<event::ObjectEvent>(rt::String(CHANGE_CLICKABLE), rt::Dynamic(selected));
    app->dispatchEvent(e.get());
}

// Swaps the selection and returns whether it changed; null clears it. The old element hears its
// hover end while it is still the selection, and the new one is announced on the application
// before its own hover. Clearing the selection announces nothing.
bool ClickableHandler::setSelected(const rt::Ref<Clickable>& clickable, bool fromPointer) {
    if (clickable == selected) return false;
    rt::Ref<ClickableHandler> keep(this);
    selectedChange = true;
    // A press belongs to the element it began on, so losing the selection drops it and the later
    // pointer release clicks nothing.
    pressed = nullptr;
    if (rt::Ref<Clickable> old = selected) old->onHover(false, fromPointer);
    selected = clickable;
    if (rt::Ref<Clickable> now = selected) {
        changeSelected();
        now->onHover(true, fromPointer);
    }
    return true;
}

void ClickableHandler::setSelectedPoint(double x, double y, bool fromPointer) {
    setSelected(getClickable(x, y), fromPointer);
}

rt::Ref<Clickable> ClickableHandler::getClickable(double x, double y) {
    return rt::checkNotNull(clickables.get())->getAtPos(x, y);
}

// Selects and presses the element under the pointer and returns true, or clears the selection and
// returns false. A press on empty space may count as an empty select, with the listener's
// permission and emptyMouseSelect on.
bool ClickableHandler::down(event::Event* e) {
    rt::Ref<ClickableHandler> keep(this);
    event::TEvent* te = pointerOf(e);
    rt::Ref<Clickable> hit = getClickable(te->stageX, te->stageY);
    if (hit) {
        setSelected(hit, true);
        // Set after setSelected, which clears it.
        pressed = hit;
        hit->onPress(true);
        return true;
    }
    setSelected(nullptr, true);
    if (Listener* l = listener.get(); l && l->canSelect(nullptr) && emptyMouseSelect) {
        callHook(globalOnSelect);
        if (Listener* again = listener.get()) again->onEmptySelect();
    }
    return false;
}

// Clicks when the pointer is released inside the element it went down on. selectedChange is not
// consulted, because down itself usually sets it by selecting that element. A negative pointer id
// makes the click an alternate one.
void ClickableHandler::up(event::Event* e) {
    rt::Ref<ClickableHandler> keep(this);
    event::TEvent* te = pointerOf(e);
    rt::Ref<Clickable> p = pressed;
    if (!p) return;
    if (p == selected) {
        p->onRelease(true);
        if (p->containsPoint(te->stageX, te->stageY)) doClick(te->id < 0);
    }
    pressed = nullptr;
}

void ClickableHandler::move(event::Event* e) {
    reset(e);
}

// Makes the selection follow the pointer, with a sound on reaching a new element but none over
// empty space. Dragging off a pressed element and back again drops the press, since the selection
// changed on the way.
void ClickableHandler::reset(event::Event* e) {
    rt::Ref<ClickableHandler> keep(this);
    event::TEvent* te = pointerOf(e);
    rt::Ref<Clickable> hit = getClickable(te->stageX, te->stageY);
    if (hit) {
        if (setSelected(hit, true)) callHook(globalOnMove);
    } else {
        setSelected(nullptr, true);
    }
}

// Finds the listed handler of these controls with the highest priority. The comparison is strict,
// so of two at priority 3 the one activated earlier is returned.
rt::Ref<ClickableHandler> ClickableHandler::getActive(const rt::Ref<controls::IControls>& c) {
    rt::Ref<ClickableHandler> best;
    if (!active()) return best;
    for (const rt::Dynamic& d : active()->items) {
        ClickableHandler* h = d.as<ClickableHandler>();
        if (h && h->controls == c && (!best || h->priority > best->priority)) best = rt::Ref<ClickableHandler>(h);
    }
    return best;
}

void ClickableHandler::modal(event::Event* e) {
    rt::checkNotNull(e)->cancel();
}

// Swallows one release of "select" and removes itself; other releases pass and leave it waiting.
// Being static, it can do so after the handler that hooked it is gone.
void ClickableHandler::waitForSelect(event::Event* e) {
    if (!isAction(asAction(objectOf(e)), "select")) return;
    e->cancel();
    unhookRelease(e, &ClickableHandler::waitForSelect);
}

void ClickableHandler::waitForAltSelect(event::Event* e) {
    const rt::Dynamic action = asAction(objectOf(e));
    // ALT_SELECT is read when the key comes up. The null test matters because an unset ALT_SELECT
    // would match an event without an action.
    if (action.isNull() || !sameAction(action, ALT_SELECT)) return;
    e->cancel();
    unhookRelease(e, &ClickableHandler::waitForAltSelect);
}

void ClickableHandler::waitForCancel(event::Event* e) {
    if (!isAction(asAction(objectOf(e)), "cancel")) return;
    e->cancel();
    unhookRelease(e, &ClickableHandler::waitForCancel);
}

// The listener may in turn hold this handler. It is reported here and dropped in clearReferences,
// so a reference added to one belongs in the other as well.
void ClickableHandler::traverse(rt::Tracer& t) {
    t(listener.objectRef());
    rt::RefObj::traverse(t);
}

void ClickableHandler::clearReferences() {
    listener = nullptr;
    rt::RefObj::clearReferences();
}

void ClickableHandler::reflect(rt::ClassBuilder<ClickableHandler>& c) {
    using H = ClickableHandler;
    // The values in braces repeat the default arguments of the C++ declarations, such as dir = 1
    // for init, and have to change with them.
    c.name("com.brellwick.quonda.ui.ClickableHandler")
        .ctor<rt::Ref<Container>, display::InterfaceRef<Listener>, rt::Ref<ClickableList>>({rt::Dynamic()})
        .field("ignoreInput", &H::ignoreInput)
        .field("clickables", &H::clickables)
        .field("controls", &H::controls)
        .field("priority", &H::priority)
        .functionField("onMoveSelection", &H::onMoveSelection)
        .field("listener", &H::listener)
        .field("autoAdvance", &H::autoAdvance)
        .field("canSkip", &H::canSkip)
        .field("__selectedChange", &H::selectedChange)
        .functionField("mapKey", &H::mapKey)
        .field("pressed", &H::pressed)
        .field("selected", &H::selected)
        .field("sel_x", &H::sel_x)
        .field("sel_y", &H::sel_y)
        .field("emptyMouseSelect", &H::emptyMouseSelect)
        .method("init", &H::init, {rt::Dynamic(1)})
        .method("lock", &H::lock)
        .method("destroy", &H::destroy)
        .method("iterator", &H::iterator)
        .method("addClickable", &H::addClickable)
        .method("doClick", &H::doClick)
        .method("moveSelection", &H::moveSelection, {rt::Dynamic(true)})
        .method("tap", &H::tap)
        .method("press", &H::press)
        .method("release", kReleaseListener)
        .method("checkSelect", &H::checkSelect)
        .method("key", &H::key)
        .method("changeSelected", &H::changeSelected)
        .method("setSelected", &H::setSelected, {rt::Dynamic(false)})
        .method("setSelectedPoint", &H::setSelectedPoint, {rt::Dynamic(false)})
        .method("getSelected", &H::getSelected)
        .method("getClickable", &H::getClickable)
        .method("down", &H::down)
        .method("up", &H::up)
        .method("move", &H::move)
        .method("reset", &H::reset)
        .staticProperty(
            "active", +[] { return active(); }, +[](rt::Ref<rt::ArrayObj> a) { active() = std::move(a); })
        .staticField("ALT_SELECT", &H::ALT_SELECT)
        .staticField("ALTERNATE", &H::ALTERNATE)
        .staticField("globalOnSelect", &H::globalOnSelect)
        .staticField("globalOnMove", &H::globalOnMove)
        .staticField("globalOnCancel", &H::globalOnCancel)
        .staticMethod("getActive", &H::getActive)
        .staticProperty(
            "modal", +[] { return staticListener(&H::modal); })
        .staticProperty(
            "waitForSelect", +[] { return staticListener(&H::waitForSelect); })
        .staticProperty(
            "waitForAltSelect", +[] { return staticListener(&H::waitForAltSelect); })
        .staticProperty(
            "waitForCancel", +[] { return staticListener(&H::waitForCancel); });
}

}  // namespace quonda::ui
