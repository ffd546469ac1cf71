/*
 * Builds an option row on ToggleButton and passes its clicks and hovers to an item handler,
 * together with the option's id and the row itself. The base class reacts first, so the handler is
 * called after the toggle.
 */
#include "quonda/ui/CheckboxOption.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/BoolValue.h"
#include "quonda/ui/ItemHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::ui {

namespace {

rt::Ref<BoolValue> checkboxValueOf(const rt::Ref<BoolValue>& v) {
    rt::checkNotNull(v.get());
    return v;
}

}  // namespace

// A null value has already thrown in the base arguments when value_->id is read. The height of -1
// asks for the skin's default.
CheckboxOption::CheckboxOption(const display::InterfaceRef<ItemHandler>& handler_, const rt::String& section,
                               const rt::Ref<BoolValue>& value_, double x, double y, double width,
                               const rt::Dynamic& ui)
    // Both base arguments check the value: the order C++ evaluates them in is not fixed.
    : ToggleButton(checkboxValueOf(value_), x, y, width, -1, ui, checkboxValueOf(value_)->getLabel(section)),
      handler(handler_),
      str(value_->id) {}

bool CheckboxOption::onClick() {
    // Keeps the row alive to the end of the call, since the handler may drop the last other
    // reference to it.
    rt::Ref<CheckboxOption> keep(this);
    ToggleButton::onClick();
    const display::InterfaceRef<ItemHandler> h = handler;
    if (isEnabled() && h) h->onSelect(str.isNull() ? rt::Dynamic() : rt::Dynamic(str), rt::Dynamic(keep));
    return true;
}

void CheckboxOption::onHover(bool hover, bool fromPointer) {
    rt::Ref<CheckboxOption> keep(this);
    Button::onHover(hover, fromPointer);
    const display::InterfaceRef<ItemHandler> h = handler;
    // A null id marks the end of a hover; a row without an id sends null in both cases.
    if (h) h->onHover(hover && !str.isNull() ? rt::Dynamic(str) : rt::Dynamic(), rt::Dynamic(keep));
}

void CheckboxOption::traverse(rt::Tracer& t) {
    // The tracer is given the object behind the interface reference; the base reports its own
    // references.
    t(handler.objectRef());
    ToggleButton::traverse(t);
}

void CheckboxOption::clearReferences() {
    handler = nullptr;
    ToggleButton::clearReferences();
}

void CheckboxOption::reflect(rt::ClassBuilder<CheckboxOption>& c) {
    using R = CheckboxOption;
    c.name("com.brellwick.quonda.ui._OptionRenderer.CheckboxOption")
        .parent<ToggleButton>()
        .ctor<display::InterfaceRef<ItemHandler>, rt::String, rt::Ref<BoolValue>, double, double, double, rt::Dynamic>()
        .field("str", &R::str)
        .field("handler", &R::handler)
        .method("onClick", &R::onClick)
        .method("onHover", &R::onHover);
}

}  // namespace quonda::ui
