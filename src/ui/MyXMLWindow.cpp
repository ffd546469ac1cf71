/*
 * Turns layout XML into the game's interface elements, by two routes. addElement works for a live
 * window: it builds controls that need the window's details, keys or inventories and appends them
 * to the elements array. The static getElement needs no window and returns one display object.
 * Both pick out the game's own element names and leave the rest to the engine's classes, and
 * addBasicElement leads from the first route to the second. The vars and locals travel along
 * because most attributes are scripts evaluated against them. The inventories array is shared by
 * the handlers of a window's inventories and selectable items.
 */
#include "ui/MyXMLWindow.h"

#include <algorithm>

#include "platform/Xml.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/TextFormat.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/FakeList.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "script/TreeValues.h"
#include "ui/HoldButton.h"
#include "ui/IconProgressBar.h"
#include "ui/InventoryHandler.h"
#include "ui/ItemButton.h"
#include "ui/ItemDisplay.h"
#include "ui/ItemRenderer.h"
#include "ui/Resource.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace ui {

using quonda::common::mutable_::Mutable;
using quonda::eventscript::EventHandler;

namespace {

using FactoryVars = rt::Ref<rt::StringMap>;
using FactoryLocals = rt::Ref<script::Locals>;

// The element as a view: an XmlPath or other view as given, a bare element with no folder.
rt::Ref<quonda::eventscript::IXml> factoryView(const rt::Dynamic& xml) {
    // A view is returned as it is, so it keeps its folder for whatever is resolved later. Null and
    // a value of another type fail in different ways, and neither returns to the caller.
    if (auto* v = xml.as<quonda::eventscript::IXml>()) return rt::Ref<quonda::eventscript::IXml>(v);
    if (auto* x = xml.as<platform::Xml>())
        return rt::make<quonda::eventscript::XmlPath>(rt::Ref<platform::Xml>(x), rt::String());
    if (xml.isNull()) rt::nullObjectReference();
    rt::invalidCast();
}

// ---- the engine's element toolkit ------------------------------------------------------------

rt::Dynamic factoryEngineElement(const rt::Dynamic& xml, const FactoryVars& vars, const FactoryLocals& locals,
                                 const rt::Dynamic& builder) {
    return quonda::ui::XMLWindow::getElement(xml, vars, locals, builder);
}

rt::Dynamic factoryFormat(const rt::Dynamic& xml, const rt::Dynamic& target, const FactoryVars& vars,
                          const FactoryLocals& locals, bool colors) {
    // A null target is passed through, so callers may hand over an element that was not built. If
    // formatting yields null the target itself is returned, so an object given here is never lost.
    if (target.isNull()) return target;
    const rt::Dynamic formatted = quonda::ui::XMLWindow::applyFormat(xml, target, vars, locals, colors);
    return formatted.isNull() ? target : formatted;
}

rt::Ref<quonda::display::Rectangle2D> factoryRect(quonda::eventscript::IXml& view, const FactoryVars& vars,
                                                  const FactoryLocals& locals) {
    // The rectangle is first asked of the element that supplies x, as one value. Only when that
    // gives no Rectangle2D are the four attributes evaluated one by one.
    const rt::Dynamic r = quonda::ui::XMLWindow::makeRect(view.getXmlForAttr(rt::String("x")), 1, vars, locals);
    if (auto* rect = r.as<quonda::display::Rectangle2D>()) return rt::Ref<quonda::display::Rectangle2D>(rect);
    return rt::make<quonda::display::Rectangle2D>(EventHandler::evalFloatI(&view, rt::String("x"), vars, locals),
                                                  EventHandler::evalFloatI(&view, rt::String("y"), vars, locals),
                                                  EventHandler::evalFloatI(&view, rt::String("width"), vars, locals),
                                                  EventHandler::evalFloatI(&view, rt::String("height"), vars, locals));
}

// ---- attribute readers ----------------------------------------------------------------------

// A script value whose failure is reported ("Script Error: ", the error, the attribute's
// text) and counts as null.
rt::Dynamic factoryValue(quonda::eventscript::IXml& view, const char* name, const FactoryVars& vars,
                         const FactoryLocals& locals) {
    const rt::String attr(name);
    try {
        return EventHandler::executeViewOrThrow(&view, attr, vars, locals);
    } catch (...) {
        EventHandler::reportScriptError(view.get(attr));
        // Callers cast the result to the type they need, so a failed script and a value of the
        // wrong type end the same way: as null.
        return rt::Dynamic();
    }
}

double factoryFloatOr(quonda::eventscript::IXml& view, const char* name, double fallback, const FactoryVars& vars,
                      const FactoryLocals& locals) {
    const rt::String attr(name);
    // The fallback stands for a missing attribute only. One that is present and evaluates to 0
    // gives 0.
    return view.exists(attr) ? EventHandler::evalFloatI(&view, attr, vars, locals) : fallback;
}

bool factoryLiteralIs(quonda::eventscript::IXml& view, const char* name, const char* value) {
    // Compares the attribute's raw text, with no script run, so only an exact match counts. A
    // missing attribute matches nothing; a caller that wants a flag on by default therefore tests
    // for "false" and negates the answer, as the bar's background does.
    const rt::String text = view.get(rt::String(name));
    return !text.isNull() && text == rt::String(value);
}

rt::String factoryLiteralOr(quonda::eventscript::IXml& view, const char* name, const char* fallback) {
    const rt::String text = view.get(rt::String(name));
    return text.isNull() ? rt::String(fallback) : text;
}

rt::Ref<Mutable> factoryMutable(const rt::Dynamic& v) {
    // A value that is no Mutable becomes a null reference instead of an error.
    return rt::Ref<Mutable>(v.as<Mutable>());
}

// "max" and "min" of a bar: a whole number becomes a constant value.
rt::Ref<Mutable> factoryBound(const rt::Dynamic& v) {
    // With max="10" the bar gets a Static holding 10. A Mutable is used as it is, and anything
    // else, a fraction such as 2.5 included, gives null.
    if (v.isInt()) return rt::make<quonda::common::mutable_::Static>(v);
    return factoryMutable(v);
}

rt::Dynamic factoryLocalOrVar(const FactoryLocals& locals, const FactoryVars& vars, const char* name) {
    if (locals) {
        // A local wins over a var of the same name, but an entry whose value is null falls through
        // to vars. The null test looks at the entry and not at what its cell holds: a captured
        // variable that holds null returns null, and vars is not asked.
        if (script::Locals::Entry* e = locals->find(script::Names::intern(name)); e && !e->value.isNull())
            // By name: a captured variable's cell may be a script's object with r.
            return e->cell ? e->cell->r : rt::readMember(e->value, "r", true);
    }
    return vars ? vars->get(rt::String(name)) : rt::Dynamic();
}

const rt::Dynamic& factoryFunction() {
    // Made on first use and then shared. That works because it captures nothing: the element, the
    // vars and the locals all come in as arguments.
    static const rt::Dynamic f = rt::makeFunction(
        [](rt::Args a) { return MyXMLWindow::getElement(rt::argOr(a, 0), rt::argOr(a, 1), rt::argOr(a, 2)); }, 3);
    return f;
}

// ---- the game's elements --------------------------------------------------------------------

rt::Dynamic factoryIconBar(quonda::eventscript::IXml& view, const rt::Ref<quonda::tile::Tile>& tile,
                           const rt::Dynamic& xml, const FactoryVars& vars, const FactoryLocals& locals) {
    const rt::Ref<quonda::display::Rectangle2D> rect = factoryRect(view, vars, locals);
    // A value that is no Mutable reaches the bar as null, as do a missing or unsuitable max and
    // min; the bar is still built.
    const rt::Ref<Mutable> value = factoryMutable(factoryValue(view, "value", vars, locals));
    const rt::Ref<Mutable> max = factoryBound(factoryValue(view, "max", vars, locals));
    const rt::Ref<Mutable> min = factoryBound(factoryValue(view, "min", vars, locals));
    const rt::Dynamic skin = quonda::data::ModHandler::getProgressUI(factoryLiteralOr(view, "ui", "default"));
    const int32_t color =
        view.exists(rt::String("color")) ? EventHandler::evalColorI(&view, rt::String("color"), vars, locals) : -1;
    const bool showText = factoryLiteralIs(view, "showText", "true");
    const bool background = !factoryLiteralIs(view, "background", "false");
    // Three cases in one number: 0 for hideZero, 1 for hideFull, -1 for neither. With both
    // attributes set to "true" hideZero wins, because it is tested first.
    const int32_t hide = factoryLiteralIs(view, "hideZero", "true")   ? 0
                         : factoryLiteralIs(view, "hideFull", "true") ? 1
                                                                      : -1;
    auto bar = rt::make<IconProgressBar>(tile, rt::toNumber(rect->width), rt::toNumber(rect->height), skin, color,
                                         value, max, showText, background, hide, min);
    bar->set_x(rt::toNumber(rect->x));
    bar->set_y(rt::toNumber(rect->y));
    return factoryFormat(xml, rt::Dynamic(bar), vars, locals, false);
}

rt::Dynamic factoryResource(quonda::eventscript::IXml& view, const rt::Dynamic& xml, const FactoryVars& vars,
                            const FactoryLocals& locals) {
    const rt::Ref<Mutable> value = factoryMutable(factoryValue(view, "value", vars, locals));
    auto icon = rt::make<quonda::lerp::LerpSprite>(nullptr);
    // The iterator is held by reference, so the value it was taken from stays in a local for the
    // whole walk.
    const rt::Dynamic children = view.elements();
    rt::NativeIterator& walk = rt::NativeIterator::from(children);
    while (walk.hasNext()) {
        const rt::Dynamic child = walk.nextValue();
        // Children are built by the game's getElement, so a resource's icon may itself hold items,
        // icon bars or other resources. Results that are no display object, such as the null of an
        // item element without an item, are left out of the icon.
        const rt::Dynamic made = MyXMLWindow::getElement(child, rt::Dynamic(vars), rt::Dynamic(locals));
        if (auto* shown = made.as<quonda::display::DisplayObject>()) icon->addChild(shown);
    }
    const int32_t color = view.exists(rt::String("color"))
                              ? EventHandler::evalColorI(&view, rt::String("color"), vars, locals)
                              : 0xFFFFFF;
    // Without a size the engine's standard text size is used, and without a color the text is
    // white.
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
    const rt::Ref<quonda::eventscript::IXml> view = factoryView(xml);
    // A value that is no string map, or no locals, becomes a null reference here, and the helpers
    // accept that: factoryLocalOrVar, for one, tests both before use.
    const FactoryVars vars(varsValue.as<rt::StringMap>());
    const FactoryLocals locals(localsValue.as<script::Locals>());
    const rt::String name = view->nodeName();  // a node that is no element fails here
    if (name == rt::String("item")) return factoryFormat(xml, getItem(xml, varsValue, localsValue), vars, locals, true);
    if (name == rt::String("progressBar")) {
        const rt::String icon = EventHandler::evalStringI(view.get(), rt::String("icon"), vars, locals);
        // A bar becomes an icon bar only if its icon evaluates to a name and Tile::get finds a
        // tile for it. In the other cases control leaves this branch and reaches the engine's
        // element at the end, so the layout still gets a plain bar.
        if (!icon.isNull()) {
            if (rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(icon))
                return factoryIconBar(*view, tile, xml, vars, locals);
        }
    } else if (name == rt::String("resource")) {
        return factoryResource(*view, xml, vars, locals);
    }
    // The builder passed along leads back to getElement, so elements the engine builds through it
    // can again be the game's own.
    return factoryEngineElement(xml, vars, locals, factoryFunction());
}

rt::Dynamic MyXMLWindow::getItem(const rt::Dynamic& xml, const rt::Dynamic& varsValue, const rt::Dynamic& localsValue) {
    const rt::Ref<quonda::eventscript::IXml> view = factoryView(xml);
    const FactoryVars vars(varsValue.as<rt::StringMap>());
    const FactoryLocals locals(localsValue.as<script::Locals>());
    auto* item = factoryValue(*view, "item", vars, locals).as<world::Item>();
    // No item, a failed script or a value of another type gives null, which getElement's
    // formatting step passes on unchanged.
    if (!item) return {};
    const double scale = factoryFloatOr(*view, "scale", 1, vars, locals);
    const rt::Dynamic container = factoryLocalOrVar(locals, vars, "container");
    // The count is drawn inside the scaled display, so its size is divided by the scale to come
    // out at 20 on screen: with scale 2 it is 10, doubled again by the display. Only scale is
    // considered here, not scaleX or scaleY. incCount="false" gives size 0.
    const double countSize = factoryLiteralIs(*view, "incCount", "false") ? 0.0 : 20 / scale;
    auto display = rt::make<ItemDisplay>(container, rt::Ref<world::Item>(item), rt::Dynamic(countSize), nullptr);
    // scaleX and scaleY each fall back to scale: scale="2" scaleX="3" gives 3 across and 2 down.
    display->set_scaleX(factoryFloatOr(*view, "scaleX", scale, vars, locals));
    display->set_scaleY(factoryFloatOr(*view, "scaleY", scale, vars, locals));
    display->set_x(EventHandler::evalFloatI(view.get(), rt::String("x"), vars, locals));
    display->set_y(EventHandler::evalFloatI(view.get(), rt::String("y"), vars, locals));
    return rt::Dynamic(display);
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

// The first child element of the name, as a view with the layout's folder, or null.
rt::Ref<quonda::eventscript::IXml> windowChild(quonda::eventscript::IXml& xml, const char* name) {
    return rt::Ref<quonda::eventscript::IXml>(
        rt::NativeIterator::first(xml.elementPathsNamed(rt::String(name))).as<quonda::eventscript::IXml>());
}

// "enabled": the script text of the element that supplies it, a null result counting as
// absent.
int32_t windowPermissions(quonda::eventscript::IXml& xml, const FactoryVars& vars, const FactoryLocals& locals) {
    const rt::String attr("enabled");
    // Without the attribute no script is run and every permission is granted. The attribute may
    // come from another element than this one, which is why the text is evaluated on the element
    // that getXmlForAttr returns.
    if (!xml.exists(attr)) return InventoryHandler::ALL;
    const rt::String text = EventHandler::evalString(xml.getXmlForAttr(attr), attr, vars, locals, true);
    return InventoryHandler::parseEnabled(text);
}

}  // namespace

MyXMLWindow::MyXMLWindow(const rt::Ref<quonda::ui::Container>& container, const rt::Dynamic& ui,
                         const rt::Ref<quonda::eventscript::IXml>& xml, const rt::Dynamic& params, bool animate,
                         const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals, bool modal)
    : AdvXMLWindow(Deferred{}, container, xml, params, animate, vars, locals, modal), inventories(rt::makeArray()) {
    // The build runs here and not in the base constructor for two reasons. While a base
    // constructor runs, virtual calls do not reach this class's overrides, so the game's elements
    // would be missed. The inventories array, which addInventory reads and extends, is also made
    // only after the base is complete.
    buildGuarded([&] { build(ui); });
}

void MyXMLWindow::addElement(const rt::Dynamic& container, const rt::Dynamic& element, const FactoryVars& vars,
                             const FactoryLocals& locals, const rt::Ref<rt::ArrayObj>& elements) {
    // Scripts run while an element is built and may close or drop the window, so a reference is
    // held until the method returns.
    rt::Ref<MyXMLWindow> keep(this);
    const rt::Ref<quonda::eventscript::IXml> xml = factoryView(element);
    const rt::String name = xml->nodeName();  // a node that is no element fails here
    if (name == rt::String("holdButton")) {
        addHoldButton(container, *xml, vars, locals, elements);
    } else if (name == rt::String("inventory")) {
        // Only the exact text selectable="true" makes an item a button; without it the item goes
        // to the base class like any other element.
        addInventory(container, *xml, vars, locals, elements);
    } else if (name == rt::String("item") && factoryLiteralIs(*xml, "selectable", "true")) {
        addSelectableItem(container, element, *xml, vars, locals, elements);
    } else {
        AdvXMLWindow::addElement(container, element, vars, locals, elements);
    }
}

rt::Dynamic MyXMLWindow::addBasicElement(const rt::Dynamic& element, const FactoryVars& vars,
                                         const FactoryLocals& locals) {
    // Sends the window's simple elements through the same static factory that nested elements use,
    // so item, resource and icon bar look the same in both places. The window itself is not passed
    // on.
    return getElement(element, rt::Dynamic(vars), rt::Dynamic(locals));
}

rt::Dynamic MyXMLWindow::createRendererType(const rt::Dynamic& container, const rt::Dynamic& element,
                                            const FactoryVars& vars, const FactoryLocals& locals) {
    const rt::Ref<quonda::eventscript::IXml> xml = factoryView(element);
    // Naming the base class in the call bypasses virtual dispatch; a plain call would come
    // straight back to this override.
    if (!factoryLiteralIs(*xml, "type", "item")) return XMLWindow::createRendererType(container, element, vars, locals);
    const rt::Dynamic skin = quonda::data::ModHandler::getButtonUI(factoryLiteralOr(*xml, "itemUI", "item"));
    // The handler is made through the virtual createHandler, so the same element's handler
    // attribute decides between the game's item handler and the base class's.
    const rt::Dynamic handler = createHandler(container, element, vars, locals);
    return rt::Dynamic(rt::make<ItemRenderer>(
        container, skin, quonda::display::InterfaceRef<quonda::ui::ItemHandler>::fromValue(handler), nullptr, nullptr,
        rt::Dynamic()));
}

rt::Dynamic MyXMLWindow::createHandler(const rt::Dynamic& container, const rt::Dynamic& element,
                                       const FactoryVars& vars, const FactoryLocals& locals) {
    const rt::Ref<quonda::eventscript::IXml> xml = factoryView(element);
    if (!factoryLiteralIs(*xml, "handler", "item"))
        return AdvXMLWindow::createHandler(container, element, vars, locals);
    // Items of such a list are exchanged with the cursor and never quick-transferred.
    return rt::Dynamic(
        rt::make<InventoryHandler>(container, details, nullptr, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()));
}

void MyXMLWindow::addHoldButton(const rt::Dynamic& container, quonda::eventscript::IXml& xml, const FactoryVars& vars,
                                const FactoryLocals& locals, const rt::Ref<rt::ArrayObj>& elements) {
    const double x = EventHandler::evalFloatI(&xml, rt::String("x"), vars, locals);
    const double y = EventHandler::evalFloatI(&xml, rt::String("y"), vars, locals);
    const double width = EventHandler::evalFloatI(&xml, rt::String("width"), vars, locals);
    double height = EventHandler::evalFloatI(&xml, rt::String("height"), vars, locals);
    const rt::Dynamic skin = quonda::data::ModHandler::getButtonUI(factoryLiteralOr(xml, "ui", "default"));
    // A height of 0 means the skin's own default height. If the skin is no ButtonFactory the
    // height stays 0.
    if (height == 0) {
        if (auto s = quonda::display::InterfaceRef<quonda::ui::ButtonFactory>::fromValue(skin))
            height = s->defaultHeight();
    }
    rt::Ref<Mutable> label;
    // An element with neither text nor section keeps a null label, and parseText is not called.
    if (xml.exists(rt::String("text")) || xml.exists(rt::String("section")))
        label =
            factoryMutable(XMLWindow::parseText(rt::Dynamic(rt::Ref<quonda::eventscript::IXml>(&xml)), vars, locals));
    const double scale = factoryFloatOr(xml, "scale", 1, vars, locals);
    rt::Dynamic onHold;
    if (rt::Ref<quonda::eventscript::IXml> hold = windowChild(xml, "onHold")) {
        // The onHold script is only parsed here, not run. The button receives the expression
        // together with vars and locals, so it has what it needs to evaluate it later. A child
        // that is no XmlPath leaves onHold null.
        if (auto* path = dynamic_cast<quonda::eventscript::XmlPath*>(hold.get()))
            onHold = script::TreeValues::expr(EventHandler::parseXml(path->xml, rt::String()).get());
    }
    auto button = rt::make<HoldButton>(x, y, width, height, skin, label, onHold, vars, rt::Dynamic(locals));
    // The scale is set on the finished button, so width and height are unscaled sizes: width 100
    // with scale 2 covers 200.
    button->set_scaleX(scale);
    button->set_scaleY(scale);
    const rt::String key = xml.get(rt::String("key"));
    // The key table is required only for an element that has a key; the other buttons are built
    // without touching it.
    if (!key.isNull()) rt::checkNotNull(buttonKeys.get())->set(key, rt::Dynamic(button));
    createButton(container, elementFactory(), rt::Dynamic(button), rt::Ref<quonda::eventscript::IXml>(&xml), vars,
                 locals, rt::Dynamic(rt::Ref<MyXMLWindow>(this)));
    elements->items.push_back(rt::Dynamic(button));
}

void MyXMLWindow::addInventory(const rt::Dynamic& container, quonda::eventscript::IXml& xml, const FactoryVars& vars,
                               const FactoryLocals& locals, const rt::Ref<rt::ArrayObj>& elements) {
    auto* shown = factoryValue(xml, "inventory", vars, locals).as<world::Inventory>();
    // Without an inventory the element adds nothing at all: no list, no handler and no entry in
    // elements.
    if (!shown) return;
    const rt::Ref<world::Inventory> inventory(shown);
    bool listed = false;
    // Compared by identity, so an inventory shown by two elements is listed once and keeps its
    // first place. New ones go to the front: showing A and then B gives B, A. This same array is
    // handed to the handlers made here and in addSelectableItem.
    for (const rt::Dynamic& i : inventories->items) listed = listed || i.as<world::Inventory>() == shown;
    if (!listed) inventories->items.insert(inventories->items.begin(), rt::Dynamic(inventory));

    const int32_t stX = EventHandler::evalIntI(&xml, rt::String("stX"), vars, locals);
    const int32_t stY = EventHandler::evalIntI(&xml, rt::String("stY"), vars, locals);
    int32_t rows =
        xml.exists(rt::String("rows")) ? EventHandler::evalIntI(&xml, rt::String("rows"), vars, locals) : 9999;
    int32_t cols =
        xml.exists(rt::String("cols")) ? EventHandler::evalIntI(&xml, rt::String("cols"), vars, locals) : 9999;
    const int64_t height = inventory->getHeight(), width = inventory->getWidth();
    // Cuts the requested size down to what remains after the start: width 9 with stX 3 and no cols
    // gives min(9999, 6) = 6. The dimensions are 64-bit, so a subtraction with an extreme start
    // cannot overflow.
    rows = int32_t(std::min<int64_t>(rows, height - stY));
    cols = int32_t(std::min<int64_t>(cols, width - stX));
    // A negative start shows empty places before the grid, but never more places than the
    // grid has, so the work stays bounded by the inventory's size.
    rows = int32_t(std::clamp<int64_t>(rows, 0, std::max<int64_t>(height, 0)));
    // With width 4 and stX -2 the line above left 6 columns; this makes it 4, showing x = -2 to 1,
    // two empty places and two real ones. A start beyond the grid gave a negative count, which
    // becomes 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    cols = int32_t(std::clamp<int64_t>(cols, 0, std::max<int64_t>(width, 0)));
    const int32_t enabled = windowPermissions(xml, vars, locals);
    const rt::Dynamic transfer = factoryValue(xml, "transfer", vars, locals);
    const rt::Dynamic select = factoryValue(xml, "select", vars, locals);
    // The optional renderer child is handed over as a view; without one the slots get null as
    // their decoration.
    const rt::Ref<quonda::eventscript::IXml> decoration = windowChild(xml, "renderer");
    const rt::Dynamic slotSkin = quonda::data::ModHandler::getButtonUI(factoryLiteralOr(xml, "itemUI", "item"));

    auto handler =
        rt::make<InventoryHandler>(container, details, inventory, inventories, rt::Dynamic(enabled), transfer, select);
    auto renderer = rt::make<ItemRenderer>(container, slotSkin, handler, decoration, vars, rt::Dynamic(locals));
    // Placed once made: the layout's x and y are worked out after the list's own values.
    const auto placed = [&](const auto& shown) {
        shown->set_x(EventHandler::evalFloatI(&xml, rt::String("x"), vars, locals));
        shown->set_y(EventHandler::evalFloatI(&xml, rt::String("y"), vars, locals));
        return rt::Dynamic(shown);
    };
    rt::Dynamic list;
    // Both kinds of list share the renderer, rows and cols. The scrolling one also needs the
    // container, the window's clickables and a scroll skin, while the plain one takes the elements
    // array and the gaps between slots.
    if (factoryLiteralIs(xml, "scroll", "true")) {
        const rt::Dynamic bar = quonda::data::ModHandler::getScrollUI(factoryLiteralOr(xml, "ui", "default"));
        const double width = EventHandler::evalFloatI(&xml, rt::String("scrollWidth"), vars, locals);
        list = placed(rt::make<quonda::ui::scroll::ScrollList>(
            rt::Ref<quonda::ui::Container>(container.as<quonda::ui::Container>()), clickables_, renderer, rows, cols,
            quonda::display::InterfaceRef<quonda::ui::scroll::ScrollUI>(quonda::ui::scroll::ScrollUI::of(bar)), width));
    } else {
        const double gapX = EventHandler::evalFloatI(&xml, rt::String("paddingX"), vars, locals);
        // The vertical gap is read from padding when paddingY is absent.
        const double gapY = EventHandler::evalFloatI(
            &xml, rt::String(xml.exists(rt::String("paddingY")) ? "paddingY" : "padding"), vars, locals);
        list = placed(rt::make<quonda::ui::FakeList>(rt::Dynamic(renderer), rows, cols, elements, gapX, gapY));
    }

    if (rt::Ref<quonda::eventscript::IXml> init = windowChild(xml, "init")) {
        const rt::String windowKey("window"), listKey("list");
        // The init script sees this window and the new list under these two names. What the names
        // held before is saved first, because vars is shared with the rest of the layout and a
        // nested use must not lose the outer values. A layout with an init child needs a vars map,
        // since it is used without a null test.
        const rt::Dynamic oldWindow = vars->get(windowKey), oldList = vars->get(listKey);
        vars->set(windowKey, rt::Dynamic(rt::Ref<MyXMLWindow>(this)));
        vars->set(listKey, list);
        auto* path = dynamic_cast<quonda::eventscript::XmlPath*>(init.get());
        try {
            // Runs before the list is filled, so the script can set the list up while it is still
            // empty. An init child that is no XmlPath runs nothing.
            if (path) EventHandler::executeOrThrow(path->xml, rt::String(), vars, locals);
        } catch (...) {
            EventHandler::reportScriptError(path ? EventHandler::sourceText(path->xml, rt::String()) : rt::String());
        }
        // Reached after success and after failure alike, because the catch above swallows the
        // error. A name that was not set before is now present with whatever get returned for it.
        vars->set(windowKey, oldWindow);
        vars->set(listKey, oldList);
    }
    const auto fill = [&](auto& shown) {
        // Goes row by row, with the column changing fastest, and adds exactly rows times cols
        // entries. Places outside the grid are added as null and not skipped; leaving them out
        // would shift every later item into the wrong slot.
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                const int64_t x = int64_t(stX) + c, y = int64_t(stY) + r;
                const bool inGrid = x >= 0 && y >= 0 && x < width && y < height;
                shown.addItem(inGrid ? rt::Dynamic(inventory->getItem(int32_t(x), int32_t(y))) : rt::Dynamic());
            }
        }
    };
    // The list is one of the two types made above, so the second cast needs no test. The lambda is
    // generic because each type is called through its own addItem.
    if (auto* scroll = list.as<quonda::ui::scroll::ScrollList>())
        fill(*scroll);
    else
        fill(*list.as<quonda::ui::FakeList>());
    elements->items.push_back(list);
}

void MyXMLWindow::addSelectableItem(const rt::Dynamic& container, const rt::Dynamic& element,
                                    quonda::eventscript::IXml& xml, const FactoryVars& vars,
                                    const FactoryLocals& locals, const rt::Ref<rt::ArrayObj>& elements) {
    auto* picked = factoryValue(xml, "item", vars, locals).as<world::Item>();
    // As with an inventory, a missing item or a failed script leaves the window without this
    // element.
    if (!picked) return;
    const rt::Ref<world::Item> item(picked);
    const int32_t enabled = windowPermissions(xml, vars, locals);
    const rt::Dynamic transfer = factoryValue(xml, "transfer", vars, locals);
    const rt::Dynamic select = factoryValue(xml, "select", vars, locals);
    const rt::Ref<quonda::eventscript::IXml> decoration = windowChild(xml, "renderer");
    const rt::Dynamic slotSkin = quonda::data::ModHandler::getButtonUI(factoryLiteralOr(xml, "itemUI", "item"));
    const double scale = factoryFloatOr(xml, "scale", 1, vars, locals);
    const double x = EventHandler::evalFloatI(&xml, rt::String("x"), vars, locals);
    const double y = EventHandler::evalFloatI(&xml, rt::String("y"), vars, locals);

    // This handler gets no inventory of its own, since the item is shown alone, but it does get
    // the window's list of inventories. That list holds whatever earlier inventory elements have
    // put there.
    auto handler =
        rt::make<InventoryHandler>(container, details, nullptr, inventories, rt::Dynamic(enabled), transfer, select);
    auto renderer = rt::make<ItemRenderer>(container, slotSkin, handler, decoration, vars, rt::Dynamic(locals));
    // The renderer is used once, directly, to make a single slot, where addInventory gives it to a
    // list. The result must be an ItemButton; anything else fails at the check below.
    const rt::Dynamic made = renderer->create(rt::Dynamic(item), x, y);
    auto* button = rt::checkNotNull(made.as<ItemButton>());
    button->set_scaleX(scale);
    button->set_scaleY(scale);

    // The element's children go under the item display, decorations drawn below it.
    const rt::Ref<quonda::display::DisplayObjectContainer> inner = button->inner;
    rt::checkNotNull(inner.get());
    // The topmost child is taken off and put back after the loop. With skin and item as children,
    // adding a decoration in between gives skin, decoration, item. If there is no top child, both
    // steps are skipped.
    const rt::Ref<quonda::display::DisplayObject> top = inner->getChildAt(inner->numChildren() - 1);
    if (top) inner->removeChild(top.get());
    const rt::Dynamic holder{inner};
    const rt::Dynamic build = rt::makeFunction(
        [holder, vars, locals](rt::Args args) {
            // Called once per child with the node and, as second argument, its folder, which goes
            // into the path so that the child resolves names like the rest of the layout. The
            // captures are the function's own references, so it does not depend on this method's
            // locals.
            auto* node = args.empty() ? nullptr : args[0].as<platform::Xml>();
            if (!node) return rt::Dynamic(false);
            auto path = rt::make<quonda::eventscript::XmlPath>(rt::Ref<platform::Xml>(node),
                                                               args.size() > 1 ? rt::toText(args[1]) : rt::String());
            const rt::Dynamic shown =
                MyXMLWindow::getElement(rt::Dynamic(path), rt::Dynamic(vars), rt::Dynamic(locals));
            // Only display objects are added; an element that yields null or some other value
            // leaves the button as it was.
            if (auto* d = shown.as<quonda::display::DisplayObject>())
                holder.as<quonda::display::DisplayObjectContainer>()->addChild(d);
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(xml.elements(), build, rt::Dynamic(), vars, locals);
    if (top) inner->addChild(top.get());

    // These come after the general scale and replace it on one axis each, so an axis without its
    // own attribute keeps scale.
    if (xml.exists(rt::String("scaleX")))
        button->set_scaleX(EventHandler::evalFloatI(&xml, rt::String("scaleX"), vars, locals));
    if (xml.exists(rt::String("scaleY")))
        button->set_scaleY(EventHandler::evalFloatI(&xml, rt::String("scaleY"), vars, locals));
    // The formatted object is what enters the window's elements, or the button itself when
    // formatting returns null.
    elements->items.push_back(factoryFormat(element, made, vars, locals, true));
}

void MyXMLWindow::reflect(rt::ClassBuilder<MyXMLWindow>& c) {
    using W = MyXMLWindow;
    // Makes the overrides and the two static builders available by name. addHoldButton,
    // addInventory and addSelectableItem are not registered here; by name they are reached through
    // addElement, which picks one from the element's own name.
    c.name("ui.MyXMLWindow")
        .parent<quonda::adv::AdvXMLWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Dynamic, rt::Ref<quonda::eventscript::IXml>, rt::Dynamic, bool,
              rt::Ref<rt::StringMap>, rt::Ref<script::Locals>, bool>({rt::Dynamic(true)})
        .field("inventories", &W::inventories)
        .method("addElement", &W::addElement)
        .method("createHandler", &W::createHandler)
        .method("addBasicElement", &W::addBasicElement)
        .method("createRendererType", &W::createRendererType)
        .staticMethod("getElement", &MyXMLWindow::getElement)
        .staticMethod("getItem", &MyXMLWindow::getItem);
}

}  // namespace ui
