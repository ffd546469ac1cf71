/*
 * Lets a player rebind keys: a row's choice opens a modal that waits for one input and writes it
 * into a working table. Choosing a row runs onSelect, which makes a SetKey; that blanks the row,
 * listens from its first frame, then stores the input or cancels. Each outcome goes back through
 * announce as a KEY_CHANGED event, from which the KeyButton rows redraw. The rows' glyphs and the
 * renderer share one Mutable holding the table. The hub's own tables change only in accept, so a
 * table must be updated before it is announced, and accepted before the page is switched.
 */
#include "quonda/transition/ControlsRenderer.h"

#include "quonda/app/Application.h"
#include "quonda/common/HashMap.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Tooltip.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::transition {

using app::Application;
using controls::AdaptiveControls;
using controls::ControlSettings;
using controls::ControlsHandler;
using controls::KeyboardControls;
using controls::KeyboardKey;
using controls::MouseKey;

namespace {

// Raises when there is no hub, so the callers can use the reference unchecked.
ControlsHandler& theHub() {
    return *rt::checkNotNull(ControlsHandler::instance().get());
}

// Gives null both for a missing holder and for one whose value is not a ControlSettings. The
// pointer is borrowed from the holder: take a Ref before anything that may replace the value.
ControlSettings* settingsIn(const rt::Ref<common::mutable_::Mutable>& m) {
    if (!m) return nullptr;
    return m->get().as<ControlSettings>();
}

// Two nulls (both unbound) match and a null never matches a key. The null test comes first so that
// asObject is asked only of real values.
bool sameBinding(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.asObject() == b.asObject();
}

}  // namespace

// ControlsRenderer

ControlsRenderer::ControlsRenderer(rt::Ref<ui::Container> container_, double width_, rt::Dynamic ui_, double pad_x_,
                                   double pad_y_)
    : width(width_), ui(std::move(ui_)), pad_x(pad_x_), pad_y(pad_y_), container(std::move(container_)) {
    // This holder is handed to every row's glyph, so it has to stay the same object for the
    // renderer's life; changes go to the value or table inside it.
    controls = rt::make<common::mutable_::Mutable>();
    ControlsHandler& h = theHub();
    rt::Ref<AdaptiveControls> adaptive = h.get_adaptive();
    ControlSettings* current = adaptive ? settingsIn(adaptive->controls) : nullptr;
    // The device is told by identity: the page is the keyboard's only if the adaptive controls'
    // current table is the very object in the hub's keyboard mapping. With no adaptive controls or
    // no current table it starts as the pad page.
    isKeyboard = current && current == settingsIn(h.keyboardMapping);
    controls->set(rt::Dynamic(rt::make<ControlSettings>(current ? current->key_map : nullptr)));
}

// The reference belongs to the holder in controls. An empty holder, or one with another kind of
// value, raises a null reference instead of returning.
ControlSettings& ControlsRenderer::table() {
    ControlSettings* t = settingsIn(controls);
    if (!t) rt::nullObjectReference();
    return *t;
}

// The item is ignored, so all rows are equally high: one glyph plus the vertical padding.
double ControlsRenderer::getHeight(const rt::Dynamic&) {
    return ui::KeyRenderer::WIDTH + pad_y;
}

// The row gets the bare width; pad_x counts only in getWidth, as the gap beside it.
rt::Dynamic ControlsRenderer::create(const rt::Dynamic& item, double x, double y) {
    return rt::Dynamic(rt::make<KeyButton>(rt::Ref<ControlsRenderer>(this), rt::toText(item), x, y, width,
                                           ui::KeyRenderer::WIDTH, ui));
}

// The result is not kept here, because the modal adds itself to the display at the end of its
// constructor.
void ControlsRenderer::onSelect(const rt::Dynamic& item, const rt::Dynamic&) {
    rt::make<SetKey>(container, rt::Ref<ControlsRenderer>(this), rt::toText(item));
}

// The value travels in the event, and the row named by key shows it without looking in the table.
// That lets SetKey blank a row by sending null while its binding stays stored.
void ControlsRenderer::announce(const rt::Dynamic& key, const rt::Dynamic& value) {
    auto e = rt::make<ControlsKeyEvent>(rt::String(KEY_CHANGED), key, value);
    dispatchEvent(e.get());
}

// Writes just the shown device's table. The hub gets a clone, so later edits on this page do not
// reach it, and the clone goes into the hub's existing holder, so whatever shares that holder
// finds the new table.
void ControlsRenderer::accept() {
    ControlsHandler& h = theHub();
    rt::Ref<common::mutable_::Mutable> target = isKeyboard ? h.keyboardMapping : h.gamepadMapping;
    rt::checkNotNull(target.get())->set(rt::Dynamic(table().clone()));
    h.save();
}

void ControlsRenderer::reset() {
    rt::Ref<ControlsRenderer> keep(this);
    rt::Ref<ControlSettings> t(&table());
    // A fresh map comes first, or bindings that the defaults do not mention would survive the
    // reset. The hub's saved table is untouched until accept.
    t->key_map = rt::make<common::HashMap>();
    if (isKeyboard)
        theHub().defaultKeyboard(t);
    else
        theHub().defaultGamepad(t);
    // A null key makes each row compare its glyph with the refilled table.
    announce(rt::Dynamic(), rt::Dynamic());
}

// Loads the other page from the hub, so edits on the page being left are dropped unless accept ran
// before.
void ControlsRenderer::nextDevice() {
    rt::Ref<ControlsRenderer> keep(this);
    // Flipped before the lookup below, which picks the mapping by it.
    isKeyboard = !isKeyboard;
    ControlsHandler& h = theHub();
    ControlSettings* shown = settingsIn(isKeyboard ? h.keyboardMapping : h.gamepadMapping);
    // This is the table's own set, not the holder's, so the holder keeps the same ControlSettings
    // object. A device without a table gets an empty one; that temporary lives until the whole
    // statement ends, so the pointer taken from it is still good when the Ref is made.
    table().set(rt::Ref<ControlSettings>(shown ? shown : rt::make<ControlSettings>().get()));
    announce(rt::Dynamic(), rt::Dynamic());
}

void ControlsRenderer::reflect(rt::ClassBuilder<ControlsRenderer>& c) {
    using R = ControlsRenderer;
    // The registered names say controls while the C++ namespace is transition, so a search for one
    // misses the other. table and announce are not registered and are for C++ callers.
    c.name("com.brellwick.quonda.controls.ControlsRenderer")
        .parent<event::EventDispatcher>()
        .ctor<rt::Ref<ui::Container>, double, rt::Dynamic, double, double>()
        .staticProperty(
            "KEY_CHANGED", +[]() { return rt::String(KEY_CHANGED); })
        .field("controls", &R::controls)
        .field("width", &R::width)
        .field("ui", &R::ui)
        .field("pad_x", &R::pad_x)
        .field("pad_y", &R::pad_y)
        .field("isKeyboard", &R::isKeyboard)
        .field("container", &R::container)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight)
        .method("onSelect", &R::onSelect)
        .method("onHover", &R::onHover)
        .method("isEnabled", &R::isEnabled)
        .method("accept", &R::accept)
        .method("reset", &R::reset)
        .method("nextDevice", &R::nextDevice);
}

// ControlsKeyEvent

ControlsKeyEvent::ControlsKeyEvent(rt::String type_, rt::Dynamic key_, rt::Dynamic value_)
    : event::Event(std::move(type_)), key(std::move(key_)), value(std::move(value_)) {}

void ControlsKeyEvent::reflect(rt::ClassBuilder<ControlsKeyEvent>& c) {
    c.name("com.brellwick.quonda.controls.ControlsRenderer_KeyEvent")
        .parent<event::Event>()
        .ctor<rt::String, rt::Dynamic, rt::Dynamic>()
        .field("key", &ControlsKeyEvent::key)
        .field("value", &ControlsKeyEvent::value);
}

// KeyButton

KeyButton::KeyButton(const rt::Ref<ControlsRenderer>& renderer, const rt::String& action, double x, double y,
                     double width_, double height, const rt::Dynamic& ui_)
    : ui::StringButton(display::InterfaceRef<ui::ItemHandler>(rt::checkNotNull(renderer.get())), nullptr, action, x, y,
                       width_, height, ui_) {
    // The glyph takes a square at the row's right end and the label the rest. If the side were 40,
    // a row 300 wide would give the label 260 and centre the glyph at x 280.
    const double side = ui::KeyRenderer::WIDTH;
    rt::Ref<common::mutable_::Mutable> label =
        common::Lang::getText(rt::String("controls"), action).asRef<common::mutable_::Mutable>();
    // The base class was given the raw action name, which keyChanged matches against; the text the
    // player reads is the localised one added here.
    ui::Button::addButtonText(rt::Ref<display::DisplayObjectContainer>(this), label, width_ - side, height, ui_);
    key = rt::make<ui::KeyRenderer>(action, renderer->controls);
    key->set_x(width_ - side * 0.5);
    key->set_y(height * 0.5);
    // Starts from the current binding, so that the first broadcast redraws the glyph only if the
    // key really differs.
    last = renderer->table().getKey(rt::Dynamic(action));
    addChild(key.get());
    controls = renderer;
}

// The renderer is heard only between init and destroy. destroy removes a newly made binding, so
// both must name the same object and method.
void KeyButton::init(event::Event* e) {
    ui::StringButton::init(e);
    if (controls)
        controls->addEventListener(rt::String(ControlsRenderer::KEY_CHANGED),
                                   rt::bindMethod(this, &KeyButton::keyChanged));
}

void KeyButton::destroy(event::Event* e) {
    ui::StringButton::destroy(e);
    if (controls)
        controls->removeEventListener(rt::String(ControlsRenderer::KEY_CHANGED),
                                      rt::bindMethod(this, &KeyButton::keyChanged));
}

// Handles two cases. The row named by the event takes the event's value as it is, null meaning a
// hidden glyph. Any other row, also when the event names a different action, rereads the table.
// That is how a row that lost its key finds out: if W moves from one action to another, the new
// owner is named and draws W, while the old owner finds its table entry no longer equal to last.
void KeyButton::keyChanged(event::Event* e) {
    rt::Ref<KeyButton> keep(this);
    auto* ke = dynamic_cast<ControlsKeyEvent*>(rt::checkNotNull(e));
    if (!ke) rt::invalidCast();
    rt::Ref<ui::KeyRenderer> glyph(rt::checkNotNull(key.get()));
    const rt::Dynamic mine = strValue();
    // A null key names only a row whose own value is null; for ordinary rows it means a reread.
    const bool named = ke->key.isNull() ? mine.isNull() : (!mine.isNull() && rt::toText(ke->key) == str);
    if (named) {
        last = ke->value;
        // last is cleared together with the glyph, so the next comparison knows that nothing is
        // shown.
        if (last.isNull()) {
            glyph->set_visible(false);
        } else {
            glyph->drawKey(last);
            glyph->set_visible(true);
        }
        return;
    }
    const rt::Dynamic k = rt::checkNotNull(controls.get())->table().getKey(mine);
    // Most events concern some other row; without this test every row would redraw for each of
    // them.
    if (!sameBinding(k, last)) {
        last = k;
        glyph->drawKey(k);
    }
}

void KeyButton::reflect(rt::ClassBuilder<KeyButton>& c) {
    // No constructor is registered, as rows come from ControlsRenderer::create.
    c.name("com.brellwick.quonda.controls.ControlsRenderer_KeyButton")
        .parent<ui::StringButton>()
        .noCtor()
        .field("controls", &KeyButton::controls)
        .field("key", &KeyButton::key)
        .field("last", &KeyButton::last)
        .method("init", &KeyButton::init)
        .method("destroy", &KeyButton::destroy)
        .method("keyChanged", &KeyButton::keyChanged);
}

// SetKey

SetKey::SetKey(rt::Ref<ui::Container> container_, rt::Ref<ControlsRenderer> renderer_, rt::String action)
    : transition::Transition(std::move(container_)) {
    // Listening starts in handle_frame, not here, so the input still being dispatched when the row
    // is chosen is not taken as the new key.
    isInit = false;
    renderer = std::move(renderer_);
    key = std::move(action);
    // Blanks the row's glyph without touching the table. The null check also covers showPrompt,
    // which uses renderer unchecked.
    rt::checkNotNull(renderer.get())->announce(rt::Dynamic(key), rt::Dynamic());
    showPrompt();
    // The keyframe serves as the timer: when it ends, cancel runs.
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), TIMEOUT, rt::bindMethod(this, &SetKey::cancel));
    add();
}

// While the row waits, a line under the page's rows asks for the key; the modal is
// otherwise invisible, and the row's glyph alone going blank said nothing.
void SetKey::showPrompt() {
    // The prompt is optional: without a container or a wording the modal still waits, just with no
    // line of text.
    if (!container) return;
    const char* id = renderer->isKeyboard ? "press_key" : "press_button";
    const rt::Dynamic words = common::Lang::getText(rt::String("controls"), rt::String(id));
    const rt::Dynamic action = common::Lang::getText(rt::String("controls"), key);
    auto* wording = words.as<common::mutable_::Mutable>();
    if (!wording) return;
    std::string line = rt::toText(wording->get()).str();
    auto* named = action.as<common::mutable_::Mutable>();
    // An action without a localised name is shown by its raw name.
    const std::string name = named ? rt::toText(named->get()).str() : key.str();
    // The marker is 8 characters long, braces included, and only its first occurrence is filled:
    // "Press {action}" with Jump becomes "Press Jump".
    if (const size_t at = line.find("{action}"); at != std::string::npos) line.replace(at, 8, name);
    auto text = rt::make<common::mutable_::Static>(rt::Dynamic(line));
    // On a container of 800 by 480 the prompt stands at 400, 400: the middle, 240, plus 160.
    prompt = rt::make<ui::Tooltip>(container, container->getWidth() * 0.5, container->getHeight() * 0.5 + PROMPT_BELOW,
                                   text, 0xFFFFFF, nullptr, false, false, 1, false);
    addChild(prompt.get());
}

// Adds or removes one set of listeners, so the two branches must name the same events and
// bindings. Releases choose the key, while presses go to the window's modal handler. The
// application and the touch adapter are tested separately, as either may be absent.
void SetKey::listen(bool on) {
    rt::Ref<Application> app = Application::getInstance();
    rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance();
    const rt::Dynamic up = rt::bindMethod(this, &SetKey::keyUp);
    const rt::Dynamic pad = rt::bindMethod(this, &SetKey::controllerUp);
    const rt::Dynamic swallow = rt::bindMethod(static_cast<ui::Window*>(this), &ui::Window::modal);
    const rt::Dynamic pointer = rt::bindMethod(this, &SetKey::mouse_up);
    if (on) {
        if (app) {
            app->addEventListener(rt::String("key_up"), up, INPUT_PRIORITY);
            app->addEventListener(rt::String("key_down"), swallow, INPUT_PRIORITY);
            app->addEventListener(rt::String("controller_up"), pad, INPUT_PRIORITY);
            app->addEventListener(rt::String("controller_down"), swallow, INPUT_PRIORITY);
        }
        if (touch) touch->addEventListener(rt::String(ui::TouchAdapter::UP), pointer, INPUT_PRIORITY);
    } else {
        if (app) {
            app->removeEventListener(rt::String("key_up"), up);
            app->removeEventListener(rt::String("key_down"), swallow);
            app->removeEventListener(rt::String("controller_up"), pad);
            app->removeEventListener(rt::String("controller_down"), swallow);
        }
        if (touch) touch->removeEventListener(rt::String(ui::TouchAdapter::UP), pointer);
    }
}

// Clearing isInit lets a modal that is added again start listening on its next frame. The
// listeners are dropped even if the first frame never came.
void SetKey::destroy(event::Event* e) {
    rt::Ref<SetKey> keep(this);
    transition::Transition::destroy(e);
    listen(false);
    isInit = false;
}

void SetKey::handle_frame(event::Event* e) {
    rt::Ref<SetKey> keep(this);
    if (!isInit) {
        // Set before listening, so the listeners are added once however many frames follow.
        isInit = true;
        listen(true);
    }
    transition::Transition::handle_frame(e);
}

// The modal comes down first, then the table changes, then the rows are told. Telling them earlier
// would make the row that loses this key compare against the old table. keep is needed because
// renderer and key are read after remove.
void SetKey::setKey(const rt::Dynamic& k) {
    rt::Ref<SetKey> keep(this);
    remove();
    ControlSettings& t = rt::checkNotNull(renderer.get())->table();
    // Storing the action under a key another action held moves the key to this action.
    t.setKey(rt::Dynamic(key), k);
    renderer->announce(rt::Dynamic(key), k);
}

void SetKey::cancel() {
    rt::Ref<SetKey> keep(this);
    remove();
    ControlsRenderer* r = rt::checkNotNull(renderer.get());
    // Sends the stored binding, which brings back the glyph blanked by the constructor; an action
    // with no key stays blank.
    r->announce(rt::Dynamic(key), r->table().getKey(rt::Dynamic(key)));
}

void SetKey::_cancel() {
    cancel();
}

// The wait listens from its first frame on, so a key pressed right after the row was chosen
// (on a slow frame, a quick player's) went down into the keyboard's controls; its release,
// which the wait takes, goes there too, or the action it pressed (forward, for W)
// stayed held after the page closed: the hero walked on alone, and the action's other key
// did nothing, its press taken for one already held.
void SetKey::releaseInControls(const rt::Dynamic& key) {
    // A missing hub or keyboard is simply skipped here, unlike in theHub, so the wait can still
    // finish.
    rt::Ref<ControlsHandler> hub = ControlsHandler::instance();
    if (hub && hub->keyboard) hub->keyboard->handleUp(key);
}

void SetKey::keyUp(event::Event* e) {
    auto* ke = dynamic_cast<event::KeyEvent*>(rt::checkNotNull(e));
    if (!ke) rt::invalidCast();
    ke->cancel();
    // Done before the page is checked, since a key held down must be released in the controls on
    // the pad page too, where it only cancels.
    releaseInControls(rt::Dynamic(rt::make<KeyboardKey>(ke->keyCode)));
    if (rt::checkNotNull(renderer.get())->isKeyboard)
        setKey(rt::Dynamic(rt::make<KeyboardKey>(ke->keyCode)));
    else
        _cancel();
}

// The event's object is itself the pad binding and is stored as it comes, with no key object built
// around it.
void SetKey::controllerUp(event::Event* e) {
    auto* oe = dynamic_cast<event::ObjectEvent*>(rt::checkNotNull(e));
    if (!oe) rt::invalidCast();
    oe->cancel();
    if (rt::checkNotNull(renderer.get())->isKeyboard)
        _cancel();
    else
        setKey(oe->object);
}

void SetKey::mouse_up(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(rt::checkNotNull(e));
    if (!te) rt::invalidCast();
    te->cancel();
    if (!rt::checkNotNull(renderer.get())->isKeyboard) return _cancel();
    const int32_t b = KeyboardControls::getMouseButton(te->id);
    // Button 0 is a valid button, so only a negative result, a pointer id with no mouse button,
    // ends the wait without a change.
    if (b < 0) return _cancel();
    setKey(rt::Dynamic(rt::make<MouseKey>(b)));
}

void SetKey::reflect(rt::ClassBuilder<SetKey>& c) {
    using S = SetKey;
    // prompt can be read but not set through reflection, since showPrompt alone makes it.
    c.name("com.brellwick.quonda.controls.ControlsRenderer_SetKey")
        .parent<transition::Transition>()
        .ctor<rt::Ref<ui::Container>, rt::Ref<ControlsRenderer>, rt::String>()
        .field("renderer", &S::renderer)
        .field("key", &S::key)
        .field("isInit", &S::isInit)
        .fieldReadOnly("prompt", &S::prompt)
        .method("destroy", &S::destroy)
        .method("handle_frame", &S::handle_frame)
        .method("onEmptySelect", &S::onEmptySelect)
        .method("cancel", &S::cancel)
        .method("setKey", &S::setKey)
        .method("_cancel", &S::_cancel)
        .method("keyUp", &S::keyUp)
        .method("controllerUp", &S::controllerUp)
        .method("mouse_up", &S::mouse_up);
}

}  // namespace quonda::transition
