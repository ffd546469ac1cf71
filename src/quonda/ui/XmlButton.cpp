#include "quonda/ui/XmlButton.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/XmlItemRenderer.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::ui {

namespace {

// Handlers made in C++ answer through their interface, script objects by name.
void tellSelect(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& row) {
    if (auto* h = handler.as<ItemHandler>())
        h->onSelect(item, row);
    else {
        const rt::Dynamic args[] = {item, row};
        // By name: a handler not an ItemHandler is a script's own.
        rt::callMethod(handler, "onSelect", rt::Args(args));
    }
}

void tellHover(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& row) {
    if (auto* h = handler.as<ItemHandler>())
        h->onHover(item, row);
    else {
        const rt::Dynamic args[] = {item, row};
        // By name: a handler not an ItemHandler is a script's own.
        rt::callMethod(handler, "onHover", rt::Args(args));
    }
}

bool askEnabled(const rt::Dynamic& handler, const rt::Dynamic& item) {
    if (auto* h = handler.as<ItemHandler>()) return h->isEnabled(item);
    // By name: a handler not an ItemHandler is a script's own.
    return rt::toBool(rt::callMethod(handler, "isEnabled", rt::Args(&item, 1)));
}

}  // namespace

XmlButton::XmlButton(rt::Dynamic handler_, rt::Dynamic item_, double x, double y, double width, double height,
                     const rt::Dynamic& skin, rt::Ref<XmlItemRenderer> renderer_)
    : Button(x, y, width, height, skin, nullptr, rt::Dynamic()), handler(std::move(handler_)), item(std::move(item_)) {
    if (!handler.isNull() && !askEnabled(handler, item)) set_alpha(0.5);
    startChildIdx = inner ? inner->numChildren() : 0;
    renderer = std::move(renderer_);
}

void XmlButton::update() {
    if (!inner || !renderer) return;
    inner->removeAll(startChildIdx);
    // Held where the collector sees it: the row's scripts may keep the function.
    renderer->buildRow(item, rt::CapturingFunction::make(
                                 {rt::Dynamic(inner)},
                                 [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                                     auto* content = held[0].as<display::DisplayObjectContainer>();
                                     if (auto* o = rt::argOr(a, 0).as<display::DisplayObject>(); o && content)
                                         content->addChild(o);
                                     return rt::Dynamic();
                                 },
                                 1));
}

bool XmlButton::onClick() {
    onRelease(false);
    if (isEnabled() && !handler.isNull()) tellSelect(handler, item, rt::Dynamic(this));
    return true;
}

void XmlButton::onHover(bool hover, bool fromPointer) {
    Button::onHover(hover, fromPointer);
    if (!handler.isNull()) tellHover(handler, hover ? item : rt::Dynamic(), rt::Dynamic(this));
}

void XmlButton::reflect(rt::ClassBuilder<XmlButton>& c) {
    using B = XmlButton;
    c.name("com.brellwick.quonda.ui.XmlButton")
        .parent<Button>()
        .ctor<rt::Dynamic, rt::Dynamic, double, double, double, double, rt::Dynamic, rt::Ref<XmlItemRenderer>>()
        .field("handler", &B::handler)
        .field("item", &B::item)
        .field("__startChildIdx", &B::startChildIdx)
        .field("renderer", &B::renderer)
        .method("onClick", &B::onClick)
        .method("onHover", &B::onHover)
        .method("update", &B::update);
}

}  // namespace quonda::ui
