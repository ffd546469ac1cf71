/*
 * Edits a whole number between two bounds with a text field and two step buttons. The observable
 * value is the single source of truth: typing, buttons and left or right moves all go through
 * Spinner::setValue, which clamps and stores, and the value's update event then brings the new
 * text back to the field. While the user types, the flag updateText_ blocks that last step, so the
 * field is not rewritten under the cursor. A confirmed entry or a release without the mouse
 * dispatches "action".
 */
#include "quonda/common/Font.h"
#include "quonda/ui/Spinner.h"

#include <cmath>
#include <limits>
#include <string>

#include "quonda/app/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/event/Event.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/StaticButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using app::Application;
using common::mutable_::Mutable;
using data::ModHandler;

// These sizes are read when a spinner builds its parts, so a new value affects only spinners made
// afterwards.
double Spinner::BUTTON_W = 30;
double Spinner::PAD = 8;
const char* const Spinner::ACTION = "action";

namespace {

rt::String spinnerText(int32_t v) {
    return rt::String(rt::intText(v));
}

// Characters of UTF-8 text, counted as the text field counts them.
int32_t spinnerCharCount(const rt::String& s) {
    return common::Font::codePointCount(s.view());
}

}  // namespace

// ---- MyTextField ----------------------------------------------------------------------------

MyTextField::MyTextField(const rt::Ref<Spinner>& spinner_, const rt::Dynamic& container, double width, int32_t v)
    : TextField(container, width, spinnerText(v), 1.0, -1, 0xFFFFFF, 0x66000000, nullptr) {
    spinner = spinner_;
    // Each change of the field's text calls updated(), whether it was typed or set by the spinner.
    rt::checkNotNull(mutable_.get())->addEventListener(Mutable::UPDATED, rt::bindMethod(this, &MyTextField::updated));
    input_type = 3;
}

MyTextField::~MyTextField() = default;

// Reads the number at the start of the text and ignores what follows, so "12abc" gives 12. Commas
// are dropped wherever they stand, so "1,234" gives 1234. Returns false, with out untouched, when
// there is no digit, as in "" or "-".
bool MyTextField::readNumber(const rt::String& text, int32_t& out) {
    std::string s;
    for (char ch : text.view())
        if (ch != ',') s += ch;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    // An exponent counts only with a digit behind it: "1e3" is 1000, while "5e" is 5.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    // strtod gets only the characters checked above, so words such as "inf" and hexadecimal forms
    // are not read. Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
    const double x = std::floor(std::strtod(s.substr(start, i - start).c_str(), nullptr) + 0.5);
    // The limits are tested before the cast, because converting a double outside the int32_t range
    // is undefined. "1e999" reads as infinity and ends at the largest integer.
    if (x >= 2147483647.0)
        out = std::numeric_limits<int32_t>::max();
    else if (x <= -2147483648.0)
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(x);
    return true;
}

// Stores the number as it is typed but leaves the text alone. With a minimum of 10, typing 7
// stores 10 while the field still shows 7, until action() corrects it.
void MyTextField::updated(const rt::Dynamic&) {
    int32_t n;
    if (spinner && readNumber(getText(), n)) {
        rt::Ref<Spinner> s = spinner;
        s->setValue(n, false);
    }
}

// Commits the text and gives up the focus. Listeners run during the calls below and could drop the
// last reference to the field or the spinner, so both are held until the end.
void MyTextField::action(bool confirm) {
    rt::Ref<MyTextField> keep(this);
    Spinner* s = rt::checkNotNull(spinner.get());
    rt::Ref<Spinner> keepSpinner(s);
    int32_t n;
    const bool changed = readNumber(getText(), n) && s->setValue(n);
    // A stored change has already rewritten the text through the value's event. When nothing
    // changed, the text may still be unreadable or out of range, so it is replaced by the current
    // value and the cursor goes to its end.
    if (!changed) {
        rt::checkNotNull(mutable_.get())->set(rt::Dynamic(spinnerText(s->getValue())));
        cursor = cursor_end = spinnerCharCount(getText());
        updateCursor();
    }
    if (hasFocus()) {
        if (rt::Ref<Application> app = Application::getInstance()) app->setFocus(nullptr);
    }
    if (confirm) s->dispatchEvent(rt::make<event::Event>(rt::String(Spinner::ACTION)).get());
}

// Puts the two cursor ends at 0 and after the last character, so they span the whole text.
// Positions count code points, not bytes.
void MyTextField::gainFocus() {
    TextField::gainFocus();
    cursor = 0;
    updateCursor();
    cursor_end = spinnerCharCount(getText());
    updateCursor();
}

// Keys 38 and 40 act as clicks on the up and down buttons; other keys go to the text field.
bool MyTextField::keyDown(int32_t key) {
    if (key == 38 || key == 40) {
        onUp(key == 38);
        return true;
    }
    return TextField::keyDown(key);
}

void MyTextField::onUp(bool isUp) {
    Spinner* s = rt::checkNotNull(spinner.get());
    rt::Ref<StaticButton> b = isUp ? s->up : s->down;
    rt::checkNotNull(b.get())->onClick();
    b->onHover(false, false);
}

void MyTextField::reflect(rt::ClassBuilder<MyTextField>& c) {
    using F = MyTextField;
    c.name("com.brellwick.quonda.ui._Spinner.MyTextField")
        .parent<ui::TextField>()
        .ctor<rt::Ref<Spinner>, rt::Dynamic, double, int32_t>()
        .field("spinner", &F::spinner)
        .method("gainFocus", &F::gainFocus)
        .method("action", &F::action)
        .method("updated", &F::updated)
        .method("onUp", &F::onUp)
        .method("keyDown", &F::keyDown);
}

// ---- Spinner --------------------------------------------------------------------------------

Spinner::Spinner(const rt::Ref<Container>& container, int32_t min_, int32_t max_, const rt::Ref<Mutable>& value_,
                 double width, double height)
    : Clickable(nullptr, width, (rt::checkNotNull(container.get()), height)) {
    updateText_ = true;
    min = min_;
    max = max_;
    value = value_;
    controls = rt::Ref<controls::IControls>(container->getControls().as<controls::IControls>());
    try {
        makeParts(container, width, height);
    } catch (...) {
        // The parts already made hold this spinner; it goes with the failed construction, so
        // they must not keep it.
        removeAll();
        if (field) field->spinner = nullptr;
        for (const rt::Ref<StaticButton>& b : {up, down})
            if (b) b->onClickFunc = rt::Dynamic();
        throw;
    }
}

// Sets the down button at the left end, the up button at the right and the field between them. At
// width 150 the field starts at 30 + 8 = 38 and is 150 - 76 = 74 wide, and the up button starts at
// 120. The value and controls must be set before this runs, since the field's text and the buttons
// need them.
void Spinner::makeParts(const rt::Ref<Container>& container, double width, double height) {
    field =
        rt::make<MyTextField>(rt::Ref<Spinner>(this), rt::Dynamic(container), width - 2 * (BUTTON_W + PAD), getValue());
    // -1 means there is no shift key to ask for, and step() then stays at 1.
    shift = controls ? controls->getKeyCode(rt::String("shift")) : -1;
    field->set_x(BUTTON_W + PAD);
    field->set_y(height - 1 - rt::toNumber(field->getHeight()));
    addChild(field.get());
    const rt::Dynamic skin = ModHandler::getButtonUI(rt::String("spinnerbutton"));
    up = rt::make<StaticButton>(controls, width - BUTTON_W, 0, BUTTON_W, height, skin,
                                rt::make<common::mutable_::Static>(rt::Dynamic(">")));
    up->autoRepeat = true;
    up->onClickFunc = rt::bindMethod(this, &Spinner::spinUp);
    addChild(up.get());
    down = rt::make<StaticButton>(controls, 0, 0, BUTTON_W, height, skin,
                                  rt::make<common::mutable_::Static>(rt::Dynamic("<")));
    down->autoRepeat = true;
    down->onClickFunc = rt::bindMethod(this, &Spinner::spinDown);
    addChild(down.get());
}

int32_t Spinner::getValue() {
    // A spinner made without an observable value (the layout's "value" was none) shows 0.
    if (!value) return 0;
    const rt::Dynamic v = value->get();
    return v.isNull() ? 0 : rt::toInt(v);
}

bool Spinner::setValue(int32_t v, bool updateText) {
    if (v <= min)
        v = min;
    else if (v > max)
        v = max;
    // Compared after clamping, so 150 with a maximum of 100 changes nothing when the value is
    // already 100. This also ends the loop in which new text calls updated(), which calls back
    // here with the number just stored.
    if (v == getValue() || !value) return false;
    rt::Ref<Spinner> keep(this);
    updateText_ = updateText;
    try {
        value->set(rt::Dynamic(v));
    } catch (...) {
        // The flag has to be restored on failure too, or later changes of the value would no
        // longer reach the field.
        updateText_ = true;
        throw;
    }
    updateText_ = true;
    return true;
}

void Spinner::updateValue(const rt::Dynamic&) {
    if (!updateText_ || !field) return;
    rt::Ref<Spinner> keep(this);
    field->setText(spinnerText(getValue()));
}

int32_t Spinner::step() {
    return shift >= 0 && controls && controls->isPressed(shift) ? 10 : 1;
}

// Wraps to the minimum only from the maximum itself; a longer step stops there first. With a
// maximum of 100 and shift held, 95 goes to 105, is clamped to 100, and the next step gives the
// minimum. spinDown mirrors this.
void Spinner::spinUp() {
    const int32_t s = step();
    const int32_t now = getValue();
    if (now == max)
        setValue(min);
    else
        setValue(rt::wrapAdd(now, s));
}

void Spinner::spinDown() {
    const int32_t s = step();
    const int32_t now = getValue();
    if (now == min)
        setValue(max);
    else
        setValue(rt::wrapSub(now, s));
}

void Spinner::setFocused() {
    if (rt::Ref<Application> app = Application::getInstance())
        app->setFocus(display::InterfaceRef<display::Focusable>(static_cast<display::Focusable*>(field.get())));
}

bool Spinner::hasFocus() {
    rt::Ref<Application> app = Application::getInstance();
    // Both sides are compared as the same base object, because a pointer to the Focusable part of
    // the field may differ from a pointer to the field.
    return app && field && app->getFocus().object() == static_cast<rt::RefObj*>(field.get());
}

bool Spinner::onMove(int32_t dx, int32_t) {
    if (dx < 0) {
        spinDown();
        return true;
    }
    if (dx > 0) {
        spinUp();
        return true;
    }
    return false;
}

void Spinner::onHover(bool over, bool) {
    display::ColorTransform& ct = *rt::checkNotNull(colorTransform.get());
    const double level = over ? 20 : 0;
    if (ct.brightness != level) ct.set_brightness(level);
    if (ct.contrast != level) ct.set_contrast(level);
}

// Mouse releases are ignored here; any other release announces the action, as a confirmed entry in
// the field does.
void Spinner::onRelease(bool mouse) {
    if (mouse) return;
    rt::Ref<Spinner> keep(this);
    dispatchEvent(rt::make<event::Event>(rt::String(ACTION)).get());
}

void Spinner::init(event::Event* e) {
    rt::Ref<Spinner> keep(this);
    Clickable::init(e);
    // This subscription carries changes made by the buttons, or by other holders of the value,
    // into the field's text; destroy() ends it.
    if (value) value->addEventListener(Mutable::UPDATED, rt::bindMethod(this, &Spinner::updateValue));
}

void Spinner::destroy(event::Event* e) {
    rt::Ref<Spinner> keep(this);
    Clickable::destroy(e);
    if (value) value->removeEventListener(Mutable::UPDATED, rt::bindMethod(this, &Spinner::updateValue));
}

void Spinner::reflect(rt::ClassBuilder<Spinner>& c) {
    using S = Spinner;
    c.name("com.brellwick.quonda.ui.Spinner")
        .parent<Clickable>()
        .ctor<rt::Ref<Container>, int32_t, int32_t, rt::Ref<Mutable>, double, double>()
        .field("field", &S::field)
        .field("up", &S::up)
        .field("down", &S::down)
        .field("shift", &S::shift)
        .field("min", &S::min)
        .field("max", &S::max)
        .field("value", &S::value)
        .field("controls", &S::controls)
        .field("__updateText", &S::updateText_)
        .method("init", &S::init)
        .method("destroy", &S::destroy)
        .method("setFocused", &S::setFocused)
        .method("hasFocus", &S::hasFocus)
        .method("getValue", &S::getValue)
        .method("setValue", &S::setValue, {rt::Dynamic(true)})
        .method("updateValue", &S::updateValue)
        .method("spinUp", &S::spinUp)
        .method("spinDown", &S::spinDown)
        .method("onMove", &S::onMove)
        .method("onHover", &S::onHover)
        .method("onRelease", &S::onRelease)
        .staticField("BUTTON_W", &BUTTON_W)
        .staticField("PAD", &PAD)
        .constant("ACTION", rt::Dynamic(ACTION));
}

}  // namespace quonda::ui
