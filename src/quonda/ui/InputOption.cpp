/*
 * Joins a label button and a text field into one row and keeps the field in step with a
 * StringValue. Edits travel from the field's "updated" event through updateValue into the value;
 * changes of the value come back through update and setValue into the field. The value's listener
 * is attached in init and detached in destroy, so the row follows it only between those calls.
 */
#include "quonda/common/Font.h"
#include "quonda/ui/InputOption.h"

#include <cmath>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/StringValue.h"
#include "quonda/ui/TextField.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {

// Guards the label lookup inside the base initialiser. The order of constructor arguments is
// unspecified, so the argument reading id carries its own check.
rt::Ref<StringValue> inputValueOf(const rt::Ref<StringValue>& v) {
    rt::checkNotNull(v.get());
    return v;
}

// Characters of UTF-8 text (0 for null), counted as the text field counts them.
int32_t inputCharCount(const rt::String& s) {
    if (s.isNull()) return 0;
    // Code points, not bytes: a two-byte letter counts as one caret position.
    return common::Font::codePointCount(s.view());
}

rt::String inputFieldText(ui::TextField* field) {
    const rt::Dynamic v = rt::checkNotNull(rt::checkNotNull(field)->mutable_.get())->get();
    // Null content stays a null string instead of being turned into text.
    return v.isNull() ? rt::String() : rt::toText(v);
}

}  // namespace

// A null differs even from a text without characters, so switching between the two counts as a
// change.
bool InputOption::dynamicStringDiffers(const rt::Dynamic& d, const rt::String& s) {
    if (s.isNull()) return !d.isNull();
    if (d.isNull()) return true;
    return rt::toText(d) != s;
}

InputOption::InputOption(const rt::Ref<Container>& container, const display::InterfaceRef<ItemHandler>& handler_,
                         const rt::String& section, const rt::Ref<StringValue>& value_, double x, double y,
                         double width, double split, const rt::Dynamic& ui)
    : StringButton(handler_, inputValueOf(value_)->getLabel(section), rt::checkNotNull(value_.get())->id, x, y, split - 4, -1, ui) {
    // With width 300 and split 120, the button is 116 wide, leaving a gap of 4, and the field is
    // 180 wide starting at 120.
    input = rt::make<ui::TextField>(rt::Dynamic(container), width - split, value_->getValue(), 0, -1, 0xFFFFFF,
                                    0x66000000, nullptr, value_->maxLength());
    // A child before anything below can fail: a row that fails to build takes its
    // children apart, and the field holds a callback bound to the row.
    addChild(input.get());
    input->addEventListener(rt::String("updated"), rt::bindMethod(this, &InputOption::updateValue));
    input->set_x(split);
    // Centres the field on the button's skin, rounded down to a whole number: heights 30 and 21
    // give 4, not 4.5.
    input->set_y(std::floor((StringButton::skinHeight(ui) - rt::toNumber(input->getHeight())) * 0.5));
    value = value_;
}

void InputOption::focusAll() {
    ui::TextField* field = rt::checkNotNull(input.get());
    // The field's own click handling goes first, because the cursor positions set afterwards have
    // to stand. The selection is collapsed to the start, then its end is moved behind the last
    // character: a text of 5 characters is selected from 0 to 5.
    field->onClick();
    field->cursor = field->cursor_end = 0;
    field->updateCursor();
    field->cursor_end = inputCharCount(inputFieldText(field));
    field->updateCursor();
}

bool InputOption::onMove(int32_t dx, int32_t) {
    // Only a single step right is taken; for any other move, vertical ones included, false is
    // returned and the focus stays put.
    if (dx != 1) return false;
    rt::Ref<InputOption> keep(this);
    focusAll();
    return true;
}

bool InputOption::onClick() {
    rt::Ref<InputOption> keep(this);
    focusAll();
    return StringButton::onClick();
}

bool InputOption::setValue(const rt::String& s) {
    rt::Ref<InputOption> keep(this);
    ui::TextField* field = rt::checkNotNull(input.get());
    Mutable* shown = rt::checkNotNull(field->mutable_.get());
    // When the value reports back text the field already shows, this return leaves the caret and
    // selection alone.
    if (!dynamicStringDiffers(shown->get(), s)) return false;
    shown->set(s.isNull() ? rt::Dynamic() : rt::Dynamic(s));
    field->cursor = field->cursor_end = inputCharCount(s);
    field->updateCursor();
    return true;
}

void InputOption::updateValue(const rt::Dynamic& e) {
    rt::Ref<InputOption> keep(this);
    ui::TextField* field = rt::checkNotNull(input.get());
    rt::checkNotNull(value.get())->setValue(inputFieldText(field));
    auto* ev = e.as<event::ObjectEvent>();
    // An event carrying true also releases the focus; without it the value is stored and the focus
    // is untouched.
    if (ev && ev->object.isBool() && ev->object.asBool()) field->clearFocus();
}

void InputOption::update(const rt::Dynamic&) {
    setValue(rt::checkNotNull(value.get())->getValue());
}

void InputOption::init(event::Event* e) {
    rt::Ref<InputOption> keep(this);
    StringButton::init(e);
    rt::checkNotNull(value.get())->addListener(rt::bindMethod(this, &InputOption::update));
    // Called by hand because the value may have changed while the row was not listening.
    update(rt::Dynamic());
}

void InputOption::destroy(event::Event* e) {
    rt::Ref<InputOption> keep(this);
    StringButton::destroy(e);
    // The binding is built anew, so removal depends on bindings of the same object and method
    // comparing equal. value is null if construction failed before its last line.
    if (value) value->removeListener(rt::bindMethod(this, &InputOption::update));
}

void InputOption::reflect(rt::ClassBuilder<InputOption>& c) {
    using R = InputOption;
    c.name("com.brellwick.quonda.ui._OptionRenderer.InputOption")
        .parent<StringButton>()
        .ctor<rt::Ref<Container>, display::InterfaceRef<ItemHandler>, rt::String, rt::Ref<StringValue>, double, double,
              double, double, rt::Dynamic>()
        .field("input", &R::input)
        .field("value", &R::value)
        .method("init", &R::init)
        .method("destroy", &R::destroy)
        .method("onClick", &R::onClick)
        .method("onMove", &R::onMove)
        .method("setValue", &R::setValue)
        .method("updateValue", &R::updateValue)
        .method("update", &R::update)
        .staticMethod("dynamicStringDiffers", &R::dynamicStringDiffers);
}

}  // namespace quonda::ui
