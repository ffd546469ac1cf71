/*
 * Reports a list item's clicks and hovers to the item handler, after the base button has done its
 * own part. The handler is optional, and without one the button behaves as a plain button.
 * hoverQuietly uses this by taking the handler away for the length of one hover call.
 */
#include "quonda/ui/StringButton.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ItemHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::ui {

StringButton::StringButton(const display::InterfaceRef<ItemHandler>& handler_,
                           const rt::Ref<common::mutable_::Mutable>& text, const rt::String& str_, double x, double y,
                           double width, double height, const rt::Dynamic& ui)
    : Button(x, y, width, height, ui, text, rt::Dynamic()), handler(handler_), str(str_) {}

bool StringButton::onClick() {
    rt::Ref<StringButton> keep(this);
    Button::onClick();
    // Asked after the base click, so a click that disables the button is not reported.
    if (isEnabled()) {
        // A local copy keeps the handler alive if onSelect replaces or clears the field.
        const display::InterfaceRef<ItemHandler> h = handler;
        if (h) h->onSelect(strValue(), rt::Dynamic(keep));
    }
    return true;
}

void StringButton::onHover(bool hover, bool fromPointer) {
    rt::Ref<StringButton> keep(this);
    Button::onHover(hover, fromPointer);
    const display::InterfaceRef<ItemHandler> h = handler;
    // Leaving is reported as a null item, with the button still passed along.
    if (h) h->onHover(hover ? strValue() : rt::Dynamic(), rt::Dynamic(keep));
}

double StringButton::skinHeight(const rt::Dynamic& ui) {
    auto skin = display::InterfaceRef<ButtonFactory>::fromValue(ui);
    if (!skin) ui.isNull() ? rt::nullObjectReference() : rt::invalidCast();
    return skin->defaultHeight();
}

void StringButton::traverse(rt::Tracer& t) {
    // A handler that holds its buttons forms a cycle with them, so the reference is shown to the
    // tracer here and dropped in clearReferences.
    t(handler.objectRef());
    Button::traverse(t);
}

void StringButton::clearReferences() {
    handler = nullptr;
    Button::clearReferences();
}

void StringButton::hoverQuietly(bool hover, bool fromPointer) {
    rt::Ref<StringButton> keep(this);
    display::InterfaceRef<ItemHandler> saved = handler;
    handler = nullptr;
    try {
        // The qualified call skips a subclass's override, which might itself tell the handler. The
        // saved handler is put back on both paths, replacing any set during the call.
        StringButton::onHover(hover, fromPointer);
    } catch (...) {
        handler = saved;
        throw;
    }
    handler = saved;
}

void StringButton::reflect(rt::ClassBuilder<StringButton>& c) {
    using B = StringButton;
    c.name("com.brellwick.quonda.ui.StringButton")
        .parent<Button>()
        .ctor<display::InterfaceRef<ItemHandler>, rt::Ref<common::mutable_::Mutable>, rt::String, double, double,
              double, double, rt::Dynamic>()
        .field("handler", &B::handler)
        .field("str", &B::str)
        .method("onClick", &B::onClick)
        .method("onHover", &B::onHover);
}

}  // namespace quonda::ui
