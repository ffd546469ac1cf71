/*
 * Turns the items of a list or grid into item buttons and answers the size of their cells. The
 * constructor keeps what each button needs (container, ui, handler and template) and evaluates the
 * template's size scripts once, so the size stays as computed until a field is written. create()
 * then passes the kept values on to every new button.
 */
#include "ui/ItemRenderer.h"

#include "platform/Xml.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"
#include "ui/ItemButton.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace ui {

ItemRenderer::ItemRenderer(rt::Dynamic container_, rt::Dynamic ui_,
                           quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler_,
                           rt::Ref<quonda::eventscript::IXml> renderer_, const rt::Ref<rt::StringMap>& vars,
                           const rt::Dynamic& locals) {
    ui = std::move(ui_);
    handler = std::move(handler_);
    container = std::move(container_);
    renderer = std::move(renderer_);
    // Without a template both sizes keep their default of 64; so does either one whose attribute
    // is missing.
    if (!renderer) return;
    // Locals of another type become a null reference here instead of raising an error.
    const rt::Ref<script::Locals> l(locals.as<script::Locals>());
    for (const char* name : {"width", "height"}) {
        const rt::String attr(name);
        if (!renderer->exists(attr)) continue;
        const double v = quonda::eventscript::EventHandler::evalFloat(renderer->getXmlForAttr(attr), attr, vars, l);
        (attr == rt::String("width") ? width : height) = v;
    }
}

// Null and a wrong type are told apart: null is an empty cell and gives a null result, while a
// value that is not an Item raises an invalid cast.
rt::Dynamic ItemRenderer::create(const rt::Dynamic& itemValue, double x, double y) {
    if (itemValue.isNull()) return {};
    auto* item = itemValue.as<world::Item>();
    if (!item) rt::invalidCast();
    return rt::Dynamic(rt::make<ItemButton>(container, ui, handler, rt::Ref<world::Item>(item), x, y, renderer));
}

// A changed item leaves the existing button as it is.
void ItemRenderer::update(const rt::Dynamic&, const rt::Dynamic&) {}

// The handler is held through an interface reference, so the collector is shown the object behind
// it; the base adds its own part afterwards. clearReferences() must drop the same reference.
void ItemRenderer::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    RefObj::traverse(t);
}

void ItemRenderer::clearReferences() {
    handler = nullptr;
    RefObj::clearReferences();
}

void ItemRenderer::reflect(rt::ClassBuilder<ItemRenderer>& c) {
    using R = ItemRenderer;
    c.name("ui.ItemRenderer")
        .ctor<rt::Dynamic, rt::Dynamic, quonda::display::InterfaceRef<quonda::ui::ItemHandler>,
              rt::Ref<quonda::eventscript::IXml>, rt::Ref<rt::StringMap>, rt::Dynamic>()
        .field("container", &R::container)
        .field("ui", &R::ui)
        .field("handler", &R::handler)
        .field("renderer", &R::renderer)
        .field("width", &R::width)
        .field("height", &R::height)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight);
}

}  // namespace ui
