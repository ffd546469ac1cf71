// The list and rearrange elements of window layouts and the renderers of lists.
#include <algorithm>
#include <vector>

#include "platform/Xml.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/FakeList.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/StringRenderer.h"
#include "quonda/ui/XMLRead.h"
#include "quonda/ui/XMLScope.h"
#include "quonda/ui/XMLWindow.h"
#include "quonda/ui/XmlItemRenderer.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::ui {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

using namespace xmlread;

namespace {

// Takes only the first child with that name; further ones are ignored. Callers treat a null result
// as the element being absent.
rt::Ref<XmlPath> xmlFirstChildPath(IXml* v, const char* name) {
    return rt::NativeIterator::first(v->elementPathsNamed(S(name))).asRef<XmlPath>();
}

}  // namespace

// Creates the list, runs its init scripts with access to it, and only then appends it to elements.
void XMLWindow::addList(const rt::Dynamic& target, const rt::Dynamic& element, const Vars& vars_, const Locs& locals_,
                        const rt::Ref<rt::ArrayObj>& elements) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    const int32_t rows = integer(v, "rows", vars_, locals_);
    const int32_t cols = integer(v, "cols", vars_, locals_);
    // This is null when the element has no renderer child or names an unknown renderer type.
    const rt::Dynamic renderer = getRenderer(target, element, vars_, locals_);
    rt::Dynamic list;
    rt::Dynamic addItemFn;
    if (v->get(S("scroll")) == S("true")) {
        const rt::String id = v->exists(S("ui")) ? v->get(S("ui")) : S("default");
        // Both an uninitialised skin table and an id it lacks lead to the unknown_scroll skin, so
        // a wrong ui attribute does not stop the list from being built.
        const rt::Dynamic skin = ModHandler::scroll_ui && ModHandler::scroll_ui->exists(id)
                                     ? ModHandler::scroll_ui->get(id)
                                     : ModHandler::unknown_scroll;
        const double scrollWidth = num(v, "scrollWidth", vars_, locals_);
        auto scrolling = rt::make<scroll::ScrollList>(
            rt::Ref<Container>(target.as<Container>()), clickables_,
            display::InterfaceRef<ListItemRenderer>::fromValue(renderer), rows, cols,
            display::InterfaceRef<scroll::ScrollUI>(scroll::ScrollUI::of(skin)), scrollWidth);
        // Each list class supplies its own addItem as a bound function. Init scripts can therefore
        // add items without knowing which of the two they are filling.
        addItemFn = rt::bindMethod(scrolling.get(), &scroll::ScrollList::addItem);
        scrolling->set_x(num(v, "x", vars_, locals_));
        scrolling->set_y(num(v, "y", vars_, locals_));
        list = rt::Dynamic(scrolling);
    } else {
        const double paddingX = num(v, "paddingX", vars_, locals_);
        // padding stands in for a missing paddingY only; paddingX has no such fallback.
        const double paddingY = num(v, v->exists(S("paddingY")) ? "paddingY" : "padding", vars_, locals_);
        // Unlike the scrolling list, this one is handed the elements array itself.
        auto fake = rt::make<FakeList>(renderer, rows, cols, elements, paddingX, paddingY);
        addItemFn = rt::bindMethod(fake.get(), &FakeList::addItem);
        fake->set_x(num(v, "x", vars_, locals_));
        fake->set_y(num(v, "y", vars_, locals_));
        list = rt::Dynamic(fake);
    }

    // The iterable is kept in a named local because walk is only a reference.
    const rt::Dynamic inits = v->elementPathsNamed(S("init"));
    rt::NativeIterator& walk = rt::NativeIterator::from(inits);
    while (walk.hasNext()) {
        const rt::Dynamic next = walk.nextValue();
        // init is a bare pointer into next, so next has to stay alive until the script has run.
        auto* init = next.as<IXml>();
        if (!init) continue;
        // The three names are bound afresh for each init element and leave scope at the end of the
        // pass, before the list is appended.
        ScopedVar listVar(vars_, "list", list);
        ScopedVar windowVar(vars_, "window", rt::Dynamic(this));
        ScopedVar addItem(vars_, "addItem", addItemFn);
        EventHandler::executeViewOrReport(init, rt::String(), vars_, locals_);
    }
    // Appending comes last, so anything the init scripts put into elements stands before the list.
    elements->items.push_back(list);
}

// Moves one entry of elements to another index, both given as expressions. They may use
// numChildren and getChildIndex, which is why these are bound before either attribute is
// evaluated.
void XMLWindow::rearrange(const rt::Dynamic& element, const Vars& vars_, const Locs& locals_,
                          const rt::Ref<rt::ArrayObj>& elements) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    std::vector<rt::Dynamic>& items = elements->items;
    // The count is taken once, before the removal, and does not shrink while the "to" expression
    // runs.
    ScopedVar numChildren(vars_, "numChildren", rt::Dynamic(static_cast<int32_t>(items.size())));
    if (vars_)
        vars_->set(S("getChildIndex"), rt::CapturingFunction::make(
                                           {rt::Dynamic(elements)},
                                           [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                                               const auto& list = held[0].as<rt::ArrayObj>()->items;
                                               const rt::Dynamic& x = rt::argOr(a, 0);
                                               // Duplicates resolve to the first match, and an
                                               // entry that is not in the list gives -1.
                                               for (size_t i = 0; i < list.size(); ++i)
                                                   if (rt::dynamicEquals(list[i], x))
                                                       return rt::Dynamic(static_cast<int32_t>(i));
                                               return rt::Dynamic(-1);
                                           },
                                           1));
    const int32_t from = integer(v, "from", vars_, locals_);
    rt::Dynamic moved;
    if (from >= 0 && from < static_cast<int32_t>(items.size())) {
        moved = items[static_cast<size_t>(from)];
        items.erase(items.begin() + from);
    }
    int32_t to = integer(v, "to", vars_, locals_);
    // The target index is counted in the list before the removal. Moving B in A, B, C, D from 1 to
    // 3 leaves A, C, D; 3 becomes 2, and the result is A, C, B, D, with B just before the old
    // index 3.
    if (to >= from) --to;
    // Measured after the removal, so clamping to size still permits the position behind the last
    // entry, and insert never gets an iterator past the end.
    const auto size = static_cast<int32_t>(items.size());
    // A negative index counts nothing from the end: it is the front of the list.
    to = std::clamp(to, 0, size);
    items.insert(items.begin() + to, moved);
}

// A type attribute selects one of the built-in renderers. Without it, the children of the renderer
// element describe each item, and XmlItemRenderer gets this window's own methods for building
// them.
rt::Dynamic XMLWindow::getRenderer(const rt::Dynamic& target, const rt::Dynamic& element, const Vars& vars_,
                                   const Locs& locals_) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    rt::Ref<XmlPath> rendererElement = xmlFirstChildPath(v, "renderer");
    if (!rendererElement) return {};
    const rt::Dynamic r(rendererElement);
    if (rendererElement->exists(S("type"))) return createRendererType(target, r, vars_, locals_);
    return rt::Dynamic(rt::make<XmlItemRenderer>(rt::bindMethod(this, &XMLWindow::addBasicElement),
                                                 rt::bindMethod(this, &XMLWindow::createListButton), rendererElement,
                                                 createHandler(target, r, vars_, locals_), vars_, locals_));
}

// Each branch reads only the attributes its renderer needs. A type other than controls, option or
// string gives null.
rt::Dynamic XMLWindow::createRendererType(const rt::Dynamic& target, const rt::Dynamic& element, const Vars& vars_,
                                          const Locs& locals_) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    const rt::String type = v->get(S("type"));
    if (type == S("controls")) {
        const double width = num(v, "width", vars_, locals_);
        const rt::Dynamic skin = buttonSkin(v->get(S("ui")));
        // Padding is read without vars or locals, so it has to be a plain number, while width may
        // be an expression.
        const double padX = literal(v, "paddingX", 0);
        const double padY = literal(v, "paddingY", 0);
        // This factory is a hook that may be unset. The list then gets a null renderer.
        if (!makeControlsRenderer) return {};
        return makeControlsRenderer(target.asRef<Container>(), width, skin, padX, padY);
    }
    if (type == S("option")) {
        const rt::String section = v->get(S("section"));
        const rt::Dynamic handler = createHandler(target, element, vars_, locals_);
        const double width = num(v, "width", vars_, locals_);
        const rt::Dynamic skin = buttonSkin(v->get(S("ui")));
        const rt::Dynamic points = makePoints(element);
        const double padX = literal(v, "paddingX", 0);
        const double padY = literal(v, "paddingY", 0);
        // An absent split falls back to one half.
        const double split = literal(v, "split", 0.5);
        // OptionRenderer calls this with a button and an id, and the call ends in addChildren.
        // Element, vars and locals are captured now because the call comes later, when this
        // function has already returned.
        const rt::Dynamic decorate = rt::CapturingFunction::make(
            {rt::Dynamic(this), element, rt::Dynamic(vars_), rt::Dynamic(locals_)},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                if (auto* self = held[0].as<XMLWindow>())
                    self->addChildren(held[1], held[2].asRef<rt::StringMap>(), held[3].asRef<script::Locals>(),
                                      rt::argOr(a, 0), rt::argOr(a, 1));
                return rt::Dynamic();
            },
            2);
        return rt::Dynamic(rt::make<OptionRenderer>(target.asRef<Container>(), section,
                                                    display::InterfaceRef<ItemHandler>::fromValue(handler), width, skin,
                                                    points.asRef<PointFactory>(), padX, padY, split, decorate));
    }
    if (type == S("string")) {
        const rt::String section = v->get(S("section"));
        const rt::Dynamic handler = createHandler(target, element, vars_, locals_);
        const double width = num(v, "width", vars_, locals_);
        return rt::Dynamic(rt::make<StringRenderer>(section, display::InterfaceRef<ItemHandler>::fromValue(handler),
                                                    width, buttonSkin(v->get(S("ui"))), literal(v, "padding", 0)));
    }
    return {};
}

// Builds the children of a renderer element into the inner container of a button, once for the
// given id.
void XMLWindow::addChildren(const rt::Dynamic& element, const Vars& vars_, const Locs& locals_,
                            const rt::Dynamic& button, const rt::Dynamic& id) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    auto* b = rt::checkNotNull(button.as<Button>());
    rt::Ref<display::DisplayObjectContainer> content = b->inner;
    // Scripts in the children read the id as the local named item. The binding must outlive
    // handleElements below, because those scripts run inside it.
    ScopedLocal item(locals_, "item", id);
    const rt::Dynamic callback = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(content), rt::Dynamic(vars_), rt::Dynamic(locals_)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto* self = held[0].as<XMLWindow>();
            auto e = rt::argOr(a, 0).asRef<platform::Xml>();
            if (!self || !e) return rt::Dynamic(false);
            auto path = rt::make<XmlPath>(e, rt::argToString(rt::argOr(a, 1)));
            // Children go through addBasicElement of this window and not through the static
            // factory that updateContainer uses by default.
            const rt::Dynamic d = self->addBasicElement(rt::Dynamic(path), held[2].asRef<rt::StringMap>(),
                                                        held[3].asRef<script::Locals>());
            auto* inner = held[1].as<display::DisplayObjectContainer>();
            // Results that are not display objects are skipped.
            if (auto* o = d.as<display::DisplayObject>(); o && inner) inner->addChild(o);
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(v->elements(), callback, rt::Dynamic(), vars_, locals_);
}

// Starts from the default factory and replaces only what a pointsUI child specifies. Without that
// child the shared default itself is returned, not a copy.
rt::Dynamic XMLWindow::makePoints(const rt::Dynamic& element) {
    rt::Ref<PointFactory> def = PointFactory::getDefault();
    IXml* v = rt::checkNotNull(element.as<IXml>());
    rt::Ref<XmlPath> ui = xmlFirstChildPath(v, "pointsUI");
    if (!ui) return rt::Dynamic(def);
    // Falls back for each picture separately, both when the attribute is missing and when no tile
    // is found for its id. A layout can thus change "on" and keep the default "off".
    auto display = [&](const char* name, const rt::Dynamic& fallback) {
        const rt::String id = ui->get(S(name));
        rt::Ref<tile::Tile> t = id.isNull() ? nullptr : tile::Tile::get(id);
        return t ? t->createDisplay(0, 0) : fallback;
    };
    const rt::Dynamic off = display("off", def ? def->off : rt::Dynamic());
    const rt::Dynamic on = display("on", def ? def->on : rt::Dynamic());
    // The attribute wins, then the default factory's value, then 13 when there is no default
    // factory either. The text is parsed as a number, not evaluated.
    const double spacing =
        ui->exists(S("spacing")) ? EventHandler::parseFloat(ui->get(S("spacing"))) : (def ? def->spacing : 13.0);
    // The left and right skins do not fall back to the default factory. An absent attribute is
    // passed to buttonSkin as it is.
    return rt::Dynamic(
        rt::make<PointFactory>(spacing, off, on, buttonSkin(ui->get(S("left"))), buttonSkin(ui->get(S("right")))));
}

}  // namespace quonda::ui
