/*
 * A button for one save slot that passes its events to a handler along with the slot number. The
 * constructor asks the handler once whether the slot is enabled and dims the header accordingly;
 * later clicks and hovers go to onSelect and onHover. A button without a handler still works but
 * reports nothing.
 */
#include "ui/SaveButton.h"

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"

namespace ui {

SaveButton::SaveButton(quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler_, int32_t slot_, double x,
                       double y)
    : AbstractSaveButton(x, y, slot_), handler(std::move(handler_)) {
    auto header = rt::make<quonda::display::DisplayObjectContainer>();
    // Reads the member, since the parameter has been moved from. The answer is not asked for
    // again, so a slot whose state changes needs a new button.
    if (handler && !handler->isEnabled(rt::Dynamic(slot))) header->set_alpha(0.5);
    addChild(header.get());
    setHeader(rt::Dynamic(header));
}

void SaveButton::onHover(bool over, bool fromPointer) {
    Button::onHover(over, fromPointer);
    // Leaving the button reports null in place of the slot, which tells the handler that nothing
    // is hovered.
    if (handler) handler->onHover(over ? rt::Dynamic(slot) : rt::Dynamic(), rt::Dynamic(this));
}

bool SaveButton::onClick() {
    if (handler) handler->onSelect(rt::Dynamic(slot), rt::Dynamic(this));
    return true;
}

void SaveButton::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    AbstractSaveButton::traverse(t);
}

void SaveButton::clearReferences() {
    // Lets go of the handler, which may in turn lead back to this button.
    handler = nullptr;
    AbstractSaveButton::clearReferences();
}

void SaveButton::reflect(rt::ClassBuilder<SaveButton>& c) {
    c.name("ui.SaveButton")
        .parent<AbstractSaveButton>()
        .ctor<quonda::display::InterfaceRef<quonda::ui::ItemHandler>, int32_t, double, double>()
        .field("handler", &SaveButton::handler)
        .method("onClick", &SaveButton::onClick)
        .method("onHover", &SaveButton::onHover);
}

}  // namespace ui
