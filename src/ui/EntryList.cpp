/*
 * Shows the mod handler's entries as a scrolling list of buttons, with a details panel below, and
 * reports the choice through a callback. The renderer is made first because its row height sizes
 * the window; the window then becomes its handler before any entry is added, since a button takes
 * the handler from the renderer when it is created. Clicks and hovers travel from the button
 * through that handler back to the list. Whichever comes first, a choice or a close, uses up the
 * callback.
 */
#include "ui/EntryList.h"

#include <algorithm>
#include <cmath>

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace ui {

using quonda::common::Lang;
using quonda::common::mutable_::Mutable;
using quonda::display::InterfaceRef;

namespace {

size_t entryCount() {
    return quonda::data::ModHandler::entries ? quonda::data::ModHandler::entries->items.size() : 0;
}

// Rows that fit in 500 pixels, no more than there are entries.
int32_t visibleRows(_EntryList::EntryRenderer& renderer) {
    // With a height of 48, 500 / 48 is about 10.4, so 10 rows fit; with only 3 entries the result
    // is 3, and with none it is 0.
    const double fit = std::floor(500 / renderer.getHeight(rt::Dynamic()));
    const double count = static_cast<double>(entryCount());
    return static_cast<int32_t>(std::max(0.0, std::min(fit, count)));
}

}  // namespace

EntryList::EntryList(rt::Ref<quonda::ui::Container> container_, const rt::Ref<Mutable>& title,
                     const rt::Dynamic& onComplete_)
    : EntryList(std::move(container_), title, onComplete_, rt::make<_EntryList::EntryRenderer>(nullptr)) {}

EntryList::EntryList(rt::Ref<quonda::ui::Container> container_, const rt::Ref<Mutable>& title,
                     const rt::Dynamic& onComplete_, const rt::Ref<_EntryList::EntryRenderer>& renderer)
    : LabelledScrollWindow(std::move(container_), quonda::data::ModHandler::getWindowUI(rt::String("default")), title,
                           InterfaceRef<quonda::ui::ListItemRenderer>(renderer.get()), visibleRows(*renderer), 1) {
    // The renderer's buttons report here; it exists before the window so the window can
    // be sized by its rows.
    renderer->handler = InterfaceRef<quonda::ui::ItemHandler>(this);
    if (quonda::data::ModHandler::entries) {
        // Iterates over a copy, so a change to the global list while items are added cannot
        // invalidate the loop.
        const std::vector<rt::Dynamic> entries = quonda::data::ModHandler::entries->items;
        for (const rt::Dynamic& entry : entries) addItem(entry);
    }
    onComplete = onComplete_;
    details = rt::make<quonda::ui::Details>(container, static_cast<int32_t>(std::floor(getWidth() + 0.5)));
    // The panel is a child placed 10 below the window's own height, so it hangs outside the frame.
    details->set_y(getHeight() + 10);
    addChild(details.get());
}

void EntryList::complete(const rt::Dynamic& entry) {
    if (onComplete.isNull()) return;
    // The callback is taken out before it runs. If it closes this list, the nested complete finds
    // null and returns, so one callback is never called twice.
    const rt::Dynamic f = onComplete;
    onComplete = rt::Dynamic();
    rt::call(f, {entry});
}

void EntryList::onSelect(const rt::Dynamic& entry, const rt::Dynamic&) {
    // The callback or the close may drop the last other reference to this list; keep holds it
    // until the method returns.
    rt::Ref<EntryList> keep(this);
    // The entry must be reported before close, because close reports null. After this call the
    // callback is used up, so the null from close reaches nobody.
    complete(entry);
    close();
}

void EntryList::onHover(const rt::Dynamic& entry, const rt::Dynamic&) {
    quonda::ui::Details* panel = rt::checkNotNull(details.get());
    auto* info = entry.as<quonda::eventscript::IXml>();
    // A button sends a null entry when the pointer leaves, so this branch is also what clears the
    // panel after a hover.
    if (!info) {
        panel->setInfo(rt::Dynamic(), rt::Dynamic());
        return;
    }
    const rt::Dynamic text = Lang::getTextFromTitle(info->get(rt::String("description")), rt::Dynamic());
    // A description that resolves to no text object or to a null value clears the panel, so the
    // previous entry's text does not linger.
    const rt::Dynamic value = text.as<Mutable>() ? text.as<Mutable>()->get() : rt::Dynamic();
    if (value.isNull()) {
        panel->setInfo(rt::Dynamic(), rt::Dynamic());
        return;
    }
    panel->setInfo(rt::Dynamic(rt::make<quonda::ui::StringTooltip>(rt::toText(value))), rt::Dynamic());
}

void EntryList::close() {
    rt::Ref<EntryList> keep(this);
    // Closing without a choice passes null to the callback, which is how its owner learns that
    // nothing was picked.
    complete(rt::Dynamic());
    LabelledScrollWindow::close();
}

void EntryList::reflect(rt::ClassBuilder<EntryList>& c) {
    using L = EntryList;
    c.name("ui.EntryList")
        .parent<LabelledScrollWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Ref<Mutable>, rt::Dynamic>()
        .field("details", &L::details)
        .field("onComplete", &L::onComplete)
        .method("onSelect", &L::onSelect)
        .method("onHover", &L::onHover)
        .method("isEnabled", &L::isEnabled)
        .method("close", &L::close);
}

namespace _EntryList {

namespace {

// The entry's localised name; the raw "name" when it names no text, "???" without one.
rt::Ref<Mutable> entryLabel(quonda::eventscript::IXml& info) {
    const rt::String name = info.get(rt::String("name"));
    // The lookup comes first, so a name that refers to a text is shown localised; only when that
    // yields no text object is the name itself wrapped as a fixed label.
    if (auto* text = Lang::getTextFromTitle(name, rt::Dynamic()).as<Mutable>()) return rt::Ref<Mutable>(text);
    return rt::make<quonda::common::mutable_::Static>(rt::Dynamic(name.isNull() ? rt::String("???") : name));
}

}  // namespace

// The label is built while the base is being constructed, so the null check sits inside that
// argument: a null info raises an error before it is dereferenced.
EntryButton::EntryButton(const InterfaceRef<quonda::ui::ItemHandler>& handler_,
                         const rt::Ref<quonda::eventscript::IXml>& info_, double x, double y, double width,
                         double height, const rt::Dynamic& ui)
    : Button(x, y, width, height, ui, entryLabel(*rt::checkNotNull(info_.get())), rt::Dynamic()),
      handler(handler_),
      info(info_) {}

bool EntryButton::onClick() {
    // Selecting closes the list that shows this button, so the button keeps itself alive until the
    // handler has returned.
    rt::Ref<EntryButton> keep(this);
    if (handler) handler->onSelect(rt::Dynamic(info), rt::Dynamic(keep));
    return true;
}

void EntryButton::onHover(bool hover, bool fromPointer) {
    rt::Ref<EntryButton> keep(this);
    Button::onHover(hover, fromPointer);
    // The end of a hover is reported too, with a null entry but still with the button as the
    // second argument.
    if (handler) handler->onHover(hover ? rt::Dynamic(info) : rt::Dynamic(), rt::Dynamic(keep));
}

void EntryButton::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    Button::traverse(t);
}

void EntryButton::clearReferences() {
    handler = nullptr;
    Button::clearReferences();
}

void EntryButton::reflect(rt::ClassBuilder<EntryButton>& c) {
    c.name("ui._EntryList.EntryButton")
        .parent<quonda::ui::Button>()
        .ctor<InterfaceRef<quonda::ui::ItemHandler>, rt::Ref<quonda::eventscript::IXml>, double, double, double, double,
              rt::Dynamic>()
        .field("handler", &EntryButton::handler)
        .field("info", &EntryButton::info)
        .method("onClick", &EntryButton::onClick)
        .method("onHover", &EntryButton::onHover);
}

EntryRenderer::EntryRenderer(const InterfaceRef<quonda::ui::ItemHandler>& handler_)
    : handler(handler_), ui(quonda::data::ModHandler::getButtonUI(rt::String("item"))) {}

rt::Dynamic EntryRenderer::create(const rt::Dynamic& entry, double x, double y) {
    auto* info = entry.as<quonda::eventscript::IXml>();
    if (!info) {
        // Null is tested first so that it raises a null reference error; a value of another kind
        // raises an invalid cast.
        if (entry.isNull()) rt::nullObjectReference();
        rt::invalidCast();
    }
    // The button gets the handler held at this moment; changing the renderer's handler later does
    // not reach buttons already made. Its height comes from the same getHeight that visibleRows
    // divides by, so rows and window agree.
    return rt::Dynamic(rt::make<EntryButton>(handler, rt::Ref<quonda::eventscript::IXml>(info), x, y, WIDTH,
                                             getHeight(rt::Dynamic()), ui));
}

double EntryRenderer::getHeight(const rt::Dynamic&) {
    // The skin is looked up from ui on each call, so a value that a script assigns to that field
    // takes effect on the next one.
    auto skin = InterfaceRef<quonda::ui::ButtonFactory>::fromValue(ui);
    return rt::checkNotNull(skin.get())->defaultHeight();
}

void EntryRenderer::traverse(rt::Tracer& t) {
    // The handler can be the very window that was given this renderer, so the two may refer to
    // each other. The link is reported here and cut in clearReferences.
    t(handler.objectRef());
    RefObj::traverse(t);
}

void EntryRenderer::clearReferences() {
    handler = nullptr;
    RefObj::clearReferences();
}

void EntryRenderer::reflect(rt::ClassBuilder<EntryRenderer>& c) {
    c.name("ui._EntryList.EntryRenderer")
        .ctor<InterfaceRef<quonda::ui::ItemHandler>>()
        .constant("WIDTH", rt::Dynamic(WIDTH))
        .field("handler", &EntryRenderer::handler)
        .field("ui", &EntryRenderer::ui)
        .method("create", &EntryRenderer::create)
        .method("update", &EntryRenderer::update)
        .method("getWidth", &EntryRenderer::getWidth)
        .method("getHeight", &EntryRenderer::getHeight);
}

}  // namespace _EntryList

}  // namespace ui
