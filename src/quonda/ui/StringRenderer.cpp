/*
 * Makes one StringButton per list item and tells the list how much room a row takes. Section,
 * handler, width and skin are set once and shared by the buttons that create returns. An item's
 * text serves both as the key of its label and as the id the handler receives.
 */
#include "quonda/ui/StringRenderer.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/OptionLabel.h"
#include "quonda/ui/StringButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::ui {

StringRenderer::StringRenderer(const rt::String& section_, const display::InterfaceRef<ItemHandler>& handler_,
                               double width_, const rt::Dynamic& ui_, double padding_)
    : section(section_), handler(handler_), width(width_), ui(ui_), padding(padding_) {}

rt::Ref<common::mutable_::Mutable> StringRenderer::getMutable(const rt::String& section, const rt::String& id) {
    // The argument order is reversed here: optionLabel takes the id first, then the section.
    return optionLabel(id, section);
}

rt::Dynamic StringRenderer::create(const rt::Dynamic& item, double x, double y) {
    const rt::String text = rt::toText(item);
    // The height of -1 selects the skin's default, so the button does not include the padding.
    return rt::Dynamic(rt::make<StringButton>(handler, getMutable(section, text), text, x, y, width, -1, ui));
}

// Does nothing, so a button already made keeps its item.
void StringRenderer::update(const rt::Dynamic&, const rt::Dynamic&) {}

double StringRenderer::getWidth() {
    return width;
}

double StringRenderer::getHeight(const rt::Dynamic&) {
    auto skin = display::InterfaceRef<ButtonFactory>::fromValue(ui);
    if (!skin) ui.isNull() ? rt::nullObjectReference() : rt::invalidCast();
    // The item is ignored and rows are equally high: a default height of 24 with padding 2 gives
    // 26, which leaves 2 between buttons.
    return skin->defaultHeight() + padding;
}

void StringRenderer::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    rt::RefObj::traverse(t);
}

void StringRenderer::clearReferences() {
    // Buttons created after this get a null handler, which StringButton accepts.
    handler = nullptr;
    rt::RefObj::clearReferences();
}

void StringRenderer::reflect(rt::ClassBuilder<StringRenderer>& c) {
    using R = StringRenderer;
    c.name("com.brellwick.quonda.ui.StringRenderer")
        .ctor<rt::String, display::InterfaceRef<ItemHandler>, double, rt::Dynamic, double>()
        .field("section", &R::section)
        .field("handler", &R::handler)
        .field("width", &R::width)
        .field("ui", &R::ui)
        .field("padding", &R::padding)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight)
        .staticMethod("getMutable", &R::getMutable);
}

}  // namespace quonda::ui
