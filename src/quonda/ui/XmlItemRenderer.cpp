#include "quonda/ui/XmlItemRenderer.h"

#include <vector>

#include "platform/Xml.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/XMLScope.h"
#include "quonda/ui/XmlButton.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "script/TreeValues.h"

namespace quonda::ui {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

XmlItemRenderer::XmlItemRenderer(rt::Dynamic addBasicElement_, rt::Dynamic createListButton_, rt::Ref<IXml> xml_,
                                 rt::Dynamic handler_, rt::Ref<rt::StringMap> vars_, rt::Ref<script::Locals> locals_)
    : xml(std::move(xml_)),
      handler(std::move(handler_)),
      addBasicElement(std::move(addBasicElement_)),
      createListButton(std::move(createListButton_)),
      vars(std::move(vars_)),
      locals(std::move(locals_)) {
    heights = rt::make<rt::ObjectMap>();
    IXml* view = rt::checkNotNull(xml.get());
    width = EventHandler::evalFloat(view->getXmlForAttr(rt::String("width")), rt::String("width"), vars, locals);
    if (rt::Ref<platform::Xml> e = view->getXmlForAttr(rt::String("height")); e && e->exists(rt::String("height")))
        height = script::TreeValues::expr(EventHandler::parseXml(e, rt::String("height")).get());
}

void XmlItemRenderer::buildRow(const rt::Dynamic& item, const rt::Dynamic& add) {
    // The row's scripts may give the renderer another layout: the row is built from this one.
    const rt::Ref<IXml> layout(rt::checkNotNull(xml.get()));
    ScopedLocal bound(locals, "item", item);
    const rt::Dynamic callback = rt::CapturingFunction::make(
        {rt::Dynamic(this), add},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto* self = held[0].as<XmlItemRenderer>();
            auto element = rt::argOr(a, 0).asRef<platform::Xml>();
            if (!self || !element) return rt::Dynamic(false);
            auto path = rt::make<XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
            const rt::Dynamic d = rt::call(self->addBasicElement,
                                           {rt::Dynamic(path), rt::Dynamic(self->vars), rt::Dynamic(self->locals)});
            if (d.as<display::DisplayObject>()) rt::call(held[1], {d});
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(layout->elements(), callback, rt::Dynamic(), vars, locals);
}

rt::Dynamic XmlItemRenderer::create(const rt::Dynamic& item, double x, double y) {
    const rt::Ref<IXml> layout(rt::checkNotNull(xml.get()));
    const rt::String id = layout->exists(rt::String("ui")) ? layout->get(rt::String("ui")) : rt::String("item");
    const rt::Dynamic skin = ModHandler::getButtonUI(id);
    auto displays = rt::make<rt::ArrayObj>();
    // The row's scripts may keep this function (their handler lands in the list's shared
    // locals): the collector must see what it holds, or the row and its list never go.
    buildRow(item, rt::CapturingFunction::make(
                       {rt::Dynamic(displays)},
                       [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                           if (auto* out = held[0].as<rt::ArrayObj>()) out->items.push_back(rt::argOr(a, 0));
                           return rt::Dynamic();
                       },
                       1));
    rt::Ref<display::DisplayObjectContainer> row;
    rt::Ref<display::DisplayObjectContainer> content;
    if (layout->get(rt::String("clickable")) == rt::String("false")) {
        auto* factory = skin.as<ButtonFactory>();
        const rt::Dynamic bg = factory ? factory->createBG(width, getHeight(item)) : rt::Dynamic();
        row = rt::make<display::DisplayObjectContainer>(bg.as<display::Displayable>());
        row->set_x(x);
        row->set_y(y);
        content = row;
    } else {
        auto button =
            rt::make<XmlButton>(handler, item, x, y, width, getHeight(item), skin, rt::Ref<XmlItemRenderer>(this));
        if (layout->get(rt::String("clickOnSelect")) == rt::String("true")) button->clickOnSelect = true;
        row = button;
        content = button->inner;
    }
    for (const rt::Dynamic& d : displays->items)
        if (auto* o = d.as<display::DisplayObject>()) content->addChild(o);
    rt::call(createListButton, {rt::Dynamic(content), rt::Dynamic(layout), item});
    return rt::Dynamic(row);
}

void XmlItemRenderer::update(const rt::Dynamic&, const rt::Dynamic&) {}

double XmlItemRenderer::getHeight(const rt::Dynamic& item) {
    if (!item.isNull() && heights->exists(item)) return rt::toNumber(heights->get(item));
    rt::Dynamic value;
    if (!height.isNull()) {
        ScopedLocal bound(locals, "item", item);
        value = EventHandler::interpretValue(height, vars, rt::Dynamic(locals));
    }
    const double h = value.isNumber() ? value.asNumber() : 0.0;
    if (!item.isNull()) heights->set(item, rt::Dynamic(h));
    return h;
}

void XmlItemRenderer::reflect(rt::ClassBuilder<XmlItemRenderer>& c) {
    using R = XmlItemRenderer;
    c.name("com.brellwick.quonda.ui.XmlItemRenderer")
        .ctor<rt::Dynamic, rt::Dynamic, rt::Ref<IXml>, rt::Dynamic, rt::Ref<rt::StringMap>, rt::Ref<script::Locals>>()
        .field("xml", &R::xml)
        .field("handler", &R::handler)
        .field("width", &R::width)
        .field("height", &R::height)
        .functionField("addBasicElement", &R::addBasicElement)
        .functionField("createListButton", &R::createListButton)
        .field("vars", &R::vars)
        .field("locals", &R::locals)
        .field("heights", &R::heights)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight);
}

}  // namespace quonda::ui
