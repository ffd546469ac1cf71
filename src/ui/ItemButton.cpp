/*
 * Wraps an item display in a button and passes its clicks and hovers on to a handler such as
 * InventoryHandler. The constructor asks the handler once whether the item is enabled and greys
 * the button's layers if not; the grey is only a look and does not stop clicks. Without a handler
 * the button still shows its item.
 */
#include "ui/ItemButton.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "ui/ItemDisplay.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace ui {

ItemButton::ItemButton(rt::Dynamic container, const rt::Dynamic& ui_,
                       quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler_, rt::Ref<world::Item> item_,
                       double x, double y, rt::Ref<quonda::eventscript::IXml> renderer)
    : Button(x, y, 64, 64, ui_, nullptr, rt::Dynamic()) {
    handler = std::move(handler_);
    item = std::move(item_);
    auto display = rt::make<ItemDisplay>(std::move(container), item, rt::Dynamic(20.0), std::move(renderer));
    rt::checkNotNull(inner.get())->addChild(display.get());
    if (handler && !handler->isEnabled(rt::Dynamic(item))) {
        // A layer may be missing, so each is tested before it is tinted.
        for (auto* layer : {bg.get(), hover.get(), press.get()}) {
            if (!layer) continue;
            layer->colorTransform->set_brightness(-30);
            layer->colorTransform->set_saturation(-90);
        }
    }
}

bool ItemButton::onClick() {
    // The handler can run scripts that remove this button, so it holds itself until the call ends.
    rt::Ref<ItemButton> keep(this);
    Button::onClick();
    // Only a visible disabled layer blocks the selection.
    if ((!disabled || !disabled->visible) && handler) handler->onSelect(rt::Dynamic(item), rt::Dynamic(keep));
    return true;
}

void ItemButton::onHover(bool hovered, bool fromPointer) {
    rt::Ref<ItemButton> keep(this);
    Button::onHover(hovered, fromPointer);
    // Leaving reports a null item, which makes the handler clear its information.
    if (handler) handler->onHover(hovered ? rt::Dynamic(item) : rt::Dynamic(), rt::Dynamic(keep));
}

void ItemButton::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    Button::traverse(t);
}

void ItemButton::clearReferences() {
    // Drops the reference that traverse reports; the two must stay in step.
    handler = nullptr;
    Button::clearReferences();
}

void ItemButton::reflect(rt::ClassBuilder<ItemButton>& c) {
    using B = ItemButton;
    c.name("ui.ItemButton")
        .parent<quonda::ui::Button>()
        .ctor<rt::Dynamic, rt::Dynamic, quonda::display::InterfaceRef<quonda::ui::ItemHandler>, rt::Ref<world::Item>,
              double, double, rt::Ref<quonda::eventscript::IXml>>()
        .field("handler", &B::handler)
        .field("item", &B::item)
        .method("onClick", &B::onClick)
        .method("onHover", &B::onHover);
}

}  // namespace ui
