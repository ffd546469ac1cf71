/*
 * Shows a short-lived notice made of an item's name and its square, and measures the two as one
 * line so that a caller can position it. The constructor lets the popup base build the name's box,
 * hangs the square to the left of that box and records their joint rectangle in the extent fields.
 * place() subtracts that rectangle's corner from the wanted position and restarts the rise, and
 * the line getters add the corner back.
 */
#include "ui/ItemPopup.h"

#include <algorithm>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/ItemDisplay.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace ui {

namespace {

// A name that is already observable is handed on as the same object; a plain value is wrapped in a
// Static, so the popup gets a Mutable either way.
rt::Ref<quonda::common::mutable_::Mutable> popupMessage(const rt::Ref<world::Item>& item) {
    const rt::Dynamic name = rt::checkNotNull(item.get())->getName();
    if (auto* m = name.as<quonda::common::mutable_::Mutable>()) return rt::Ref<quonda::common::mutable_::Mutable>(m);
    return rt::make<quonda::common::mutable_::Static>(name);
}

// Shifts the popup right of the container's middle by half of the square and the gap: a container
// 800 wide gives (800 + 64 + 2) / 2 = 433.
double popupX(const rt::Ref<quonda::ui::Container>& c) {
    return (rt::checkNotNull(c.get())->getWidth() + ItemDisplay::WIDTH + ItemPopup::PAD) * 0.5;
}

}  // namespace

ItemPopup::ItemPopup(const rt::Ref<quonda::ui::Container>& container, const rt::Ref<world::Item>& item)
    : Popup(container, popupX(container), container->getHeight() * 0.5, DRIFT, popupMessage(item)) {
    auto display = rt::make<ItemDisplay>(rt::Dynamic(container), item);
    // These defaults describe the bare square and stay in force when the popup has no drawable or
    // no bounds.
    double right = ItemDisplay::WIDTH, top = 0, bottom = ItemDisplay::HEIGHT;
    if (quonda::display::Displayable* box = displayable.get()) {
        const rt::Ref<quonda::display::Rectangle2D> b = box->getBounds();
        if (b) {
            const double x = rt::toNumber(b->x), y = rt::toNumber(b->y), h = rt::toNumber(b->height);
            display->set_x(x - ItemDisplay::WIDTH - 4);
            // Centres the square on the box's height. With y = -10 and h = 20 it lands at -27, so
            // the line runs from -27 to 37 and is 64 high.
            display->set_y((y + h - ItemDisplay::HEIGHT) * 0.5);
            right = x + rt::toNumber(b->width);
            top = std::min(y, display->get_y());
            bottom = std::max(y + h, display->get_y() + ItemDisplay::HEIGHT);
        }
    }
    extentLeft = display->get_x();
    extentTop = top;
    extentWidth = right - extentLeft;
    extentHeight = bottom - top;
    addChild(display.get());
}

void ItemPopup::place(double left, double top) {
    // With extentLeft at -100, a wanted left of 20 gives x = 120, and lineLeft() then answers 20.
    const double x = left - extentLeft, y = top - extentTop;
    set_x(x);
    set_y(y);
    // The rise starts again from here, over the whole life (fade in, hold, fade out).
    lerp(rt::make<quonda::lerp::keyframe::PositionKeyframe>(x, y + DRIFT), DURATION + hold + fadeOut);
}

void ItemPopup::reflect(rt::ClassBuilder<ItemPopup>& c) {
    c.name("ui.ItemPopup")
        .parent<quonda::ui::Popup>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Ref<world::Item>>()
        .staticFieldReadOnly("PAD", &PAD);
}

}  // namespace ui
