#include "ui/MyXMLWindow.h"

#include "platform/Xml.h"
#include "quonda/EventHandler.h"
#include "quonda/IXml.h"
#include "quonda/ModHandler.h"
#include "quonda/XmlPath.h"
#include "quonda/adv/Services.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/TextFormat.h"
#include "quonda/tile/Tile.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "ui/IconProgressBar.h"
#include "ui/ItemDisplay.h"
#include "ui/Resource.h"
#include "world/Item.h"
#include "world/ItemInfo.h"

namespace ui {

using quonda::EventHandler;
using quonda::common::mutable_::Mutable;

namespace {

constexpr const char* kEngineWindow = "com.brellwick.quonda.ui.XMLWindow";

using FactoryVars = rt::Ref<rt::StringMap>;
using FactoryLocals = rt::Ref<script::Locals>;

// The element as a view: an XmlPath or other view as given, a bare element with no folder.
rt::Ref<quonda::IXml> factoryView(const rt::Dynamic& xml) {
    if (auto* v = xml.as<quonda::IXml>()) return rt::Ref<quonda::IXml>(v);
    if (auto* x = xml.as<platform::Xml>()) return rt::make<quonda::XmlPath>(rt::Ref<platform::Xml>(x), rt::String());
    if (xml.isNull()) rt::nullObjectReference();
    rt::invalidCast();
}

// ---- the engine's element toolkit, reached by name ------------------------------------------

rt::Dynamic factoryEngineElement(const rt::Dynamic& xml, const FactoryVars& vars, const FactoryLocals& locals,
                                 const rt::Dynamic& builder) {
    return quonda::adv::Services::callStatic(kEngineWindow, "getElement",
                                             {xml, rt::Dynamic(vars), rt::Dynamic(locals), builder});
}

rt::Dynamic factoryFormat(const rt::Dynamic& xml, const rt::Dynamic& target, const FactoryVars& vars,
                          const FactoryLocals& locals, bool colors) {
    if (target.isNull()) return target;
    const rt::Dynamic formatted = quonda::adv::Services::callStatic(
        kEngineWindow, "applyFormat", {xml, target, rt::Dynamic(vars), rt::Dynamic(locals), rt::Dynamic(colors)});
    return formatted.isNull() ? target : formatted;
}

rt::Ref<quonda::display::Rectangle2D> factoryRect(quonda::IXml& view, const FactoryVars& vars,
                                                  const FactoryLocals& locals) {
    const rt::Dynamic r = quonda::adv::Services::callStatic(
        kEngineWindow, "makeRect",
        {rt::Dynamic(view.getXmlForAttr(rt::String("x"))), rt::Dynamic(1), rt::Dynamic(vars), rt::Dynamic(locals)});
    if (auto* rect = r.as<quonda::display::Rectangle2D>()) return rt::Ref<quonda::display::Rectangle2D>(rect);
    return rt::make<quonda::display::Rectangle2D>(EventHandler::evalFloatI(&view, rt::String("x"), vars, locals),
                                                  EventHandler::evalFloatI(&view, rt::String("y"), vars, locals),
                                                  EventHandler::evalFloatI(&view, rt::String("width"), vars, locals),
                                                  EventHandler::evalFloatI(&view, rt::String("height"), vars, locals));
}

// ---- attribute readers ----------------------------------------------------------------------

// A script value whose failure is reported ("Script Error: ", the error, the attribute's
// text) and counts as null.
rt::Dynamic factoryValue(quonda::IXml& view, const char* name, const FactoryVars& vars, const FactoryLocals& locals) {
    const rt::String attr(name);
    try {
        return EventHandler::_executeI(&view, attr, vars, locals);
    } catch (...) {
        EventHandler::reportScriptError(view.get(attr));
        return rt::Dynamic();
    }
}

double factoryFloatOr(quonda::IXml& view, const char* name, double fallback, const FactoryVars& vars,
                      const FactoryLocals& locals) {
    const rt::String attr(name);
    return view.exists(attr) ? EventHandler::evalFloatI(&view, attr, vars, locals) : fallback;
}

bool factoryLiteralIs(quonda::IXml& view, const char* name, const char* value) {
    const rt::String text = view.get(rt::String(name));
    return !text.isNull() && text == rt::String(value);
}

rt::String factoryLiteralOr(quonda::IXml& view, const char* name, const char* fallback) {
    const rt::String text = view.get(rt::String(name));
    return text.isNull() ? rt::String(fallback) : text;
}

rt::Ref<Mutable> factoryMutable(const rt::Dynamic& v) {
    return rt::Ref<Mutable>(v.as<Mutable>());
}

// "max" and "min" of a bar: a whole number becomes a constant value.
rt::Ref<Mutable> factoryBound(const rt::Dynamic& v) {
    if (v.isInt()) return rt::make<quonda::common::mutable_::Static>(v);
    return factoryMutable(v);
}

rt::Dynamic factoryLocalOrVar(const FactoryLocals& locals, const FactoryVars& vars, const char* name) {
    if (locals) {
        if (script::Locals::Entry* e = locals->find(script::Names::intern(name)); e && !e->value.isNull())
            return e->cell ? e->cell->r : rt::readMember(e->value, "r", true);
    }
    return vars ? vars->get(rt::String(name)) : rt::Dynamic();
}

const rt::Dynamic& factoryFunction() {
    static const rt::Dynamic f = rt::makeFunction(
        [](rt::Args a) { return MyXMLWindow::getElement(rt::argOr(a, 0), rt::argOr(a, 1), rt::argOr(a, 2)); }, 3);
    return f;
}

// ---- the game's elements --------------------------------------------------------------------

rt::Dynamic factoryIconBar(quonda::IXml& view, const rt::Ref<quonda::tile::Tile>& tile, const rt::Dynamic& xml,
                           const FactoryVars& vars, const FactoryLocals& locals) {
    const rt::Ref<quonda::display::Rectangle2D> rect = factoryRect(view, vars, locals);
    const rt::Ref<Mutable> value = factoryMutable(factoryValue(view, "value", vars, locals));
    const rt::Ref<Mutable> max = factoryBound(factoryValue(view, "max", vars, locals));
    const rt::Ref<Mutable> min = factoryBound(factoryValue(view, "min", vars, locals));
    const rt::Dynamic skin = quonda::ModHandler::getProgressUI(factoryLiteralOr(view, "ui", "default"));
    const int32_t color =
        view.exists(rt::String("color")) ? EventHandler::evalColorI(&view, rt::String("color"), vars, locals) : -1;
    const bool showText = factoryLiteralIs(view, "showText", "true");
    const bool background = !factoryLiteralIs(view, "background", "false");
    const int32_t hide = factoryLiteralIs(view, "hideZero", "true")   ? 0
                         : factoryLiteralIs(view, "hideFull", "true") ? 1
                                                                      : -1;
    auto bar = rt::make<IconProgressBar>(tile, rt::toNumber(rect->width), rt::toNumber(rect->height), skin, color,
                                         value, max, showText, background, hide, min);
    bar->set_x(rt::toNumber(rect->x));
    bar->set_y(rt::toNumber(rect->y));
    return factoryFormat(xml, rt::Dynamic(bar), vars, locals, false);
}

rt::Dynamic factoryResource(quonda::IXml& view, const rt::Dynamic& xml, const FactoryVars& vars,
                            const FactoryLocals& locals) {
    const rt::Ref<Mutable> value = factoryMutable(factoryValue(view, "value", vars, locals));
    auto icon = rt::make<quonda::lerp::LerpSprite>(nullptr);
    const rt::Dynamic children = view.elements();
    while (rt::toBool(rt::callMethod(children, "hasNext", {}))) {
        const rt::Dynamic child = rt::callMethod(children, "next", {});
        const rt::Dynamic made = MyXMLWindow::getElement(child, rt::Dynamic(vars), rt::Dynamic(locals));
        if (auto* shown = made.as<quonda::display::DisplayObject>()) icon->addChild(shown);
    }
    const int32_t color = view.exists(rt::String("color"))
                              ? EventHandler::evalColorI(&view, rt::String("color"), vars, locals)
                              : 0xFFFFFF;
    const int32_t size = view.exists(rt::String("size"))
                             ? EventHandler::evalIntI(&view, rt::String("size"), vars, locals)
                             : quonda::text::TextFormat::SIZE;
    const double width = EventHandler::evalFloatI(&view, rt::String("width"), vars, locals);
    const int32_t align = quonda::text::CharacterPlacer::parse(view.get(rt::String("align")));
    const bool colored = factoryLiteralIs(view, "colored", "true");
    const double x = EventHandler::evalFloatI(&view, rt::String("x"), vars, locals);
    const double y = EventHandler::evalFloatI(&view, rt::String("y"), vars, locals);
    auto display = rt::make<Resource>(value, icon, width, color, align, size, colored);
    display->set_x(x);
    display->set_y(y);
    return factoryFormat(xml, rt::Dynamic(display), vars, locals, false);
}

}  // namespace

rt::Dynamic MyXMLWindow::getElement(const rt::Dynamic& xml, const rt::Dynamic& varsValue,
                                    const rt::Dynamic& localsValue) {
    const rt::Ref<quonda::IXml> view = factoryView(xml);
    const FactoryVars vars(varsValue.as<rt::StringMap>());
    const FactoryLocals locals(localsValue.as<script::Locals>());
    const rt::String name = view->nodeName();  // a node that is no element fails here
    if (name == rt::String("item")) return factoryFormat(xml, getItem(xml, varsValue, localsValue), vars, locals, true);
    if (name == rt::String("progressBar")) {
        const rt::String icon = EventHandler::evalStringI(view.get(), rt::String("icon"), vars, locals);
        if (!icon.isNull()) {
            if (rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(icon))
                return factoryIconBar(*view, tile, xml, vars, locals);
        }
    } else if (name == rt::String("resource")) {
        return factoryResource(*view, xml, vars, locals);
    }
    return factoryEngineElement(xml, vars, locals, factoryFunction());
}

rt::Dynamic MyXMLWindow::getItem(const rt::Dynamic& xml, const rt::Dynamic& varsValue, const rt::Dynamic& localsValue) {
    const rt::Ref<quonda::IXml> view = factoryView(xml);
    const FactoryVars vars(varsValue.as<rt::StringMap>());
    const FactoryLocals locals(localsValue.as<script::Locals>());
    auto* item = factoryValue(*view, "item", vars, locals).as<world::Item>();
    if (!item) return {};
    const double scale = factoryFloatOr(*view, "scale", 1, vars, locals);
    const rt::Dynamic container = factoryLocalOrVar(locals, vars, "container");
    const double countSize = factoryLiteralIs(*view, "incCount", "false") ? 0.0 : 20 / scale;
    auto display = rt::make<ItemDisplay>(container, rt::Ref<world::Item>(item), rt::Dynamic(countSize), nullptr);
    display->set_scaleX(factoryFloatOr(*view, "scaleX", scale, vars, locals));
    display->set_scaleY(factoryFloatOr(*view, "scaleY", scale, vars, locals));
    display->set_x(EventHandler::evalFloatI(view.get(), rt::String("x"), vars, locals));
    display->set_y(EventHandler::evalFloatI(view.get(), rt::String("y"), vars, locals));
    return rt::Dynamic(display);
}

void MyXMLWindow::reflect(rt::ClassBuilder<MyXMLWindow>& c) {
    c.name("ui.MyXMLWindow")
        .noCtor()
        .staticMethod("getElement", &MyXMLWindow::getElement)
        .staticMethod("getItem", &MyXMLWindow::getItem);
}

}  // namespace ui
