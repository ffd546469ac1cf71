/*
 * Turns the items of an option list into rows. create picks the row class from the item's type,
 * gives it the renderer's shared settings (handler, section, width, ui) and then lets the
 * addChildren callback decorate the result. Rows are built at width, while getWidth and getHeight
 * add the padding on top. The class also holds one LanguageOption, shared by all renderers and
 * made on demand.
 */
#include "quonda/ui/OptionRenderer.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/CheckboxOption.h"
#include "quonda/ui/ChoiceOption.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/FloatValue.h"
#include "quonda/ui/InputOption.h"
#include "quonda/ui/IntValue.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/LanguageOption.h"
#include "quonda/ui/MutableValue.h"
#include "quonda/ui/OptionValue.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/PointOption.h"
#include "quonda/ui/SliderOption.h"
#include "quonda/ui/StringButton.h"
#include "quonda/ui/StringRenderer.h"
#include "quonda/ui/StringValue.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::ui {

namespace {

// The item's "id" member as text, or null when it has none.
rt::Dynamic optionRowId(const rt::Dynamic& item) {
    // By name: an option item is a script's or data's anonymous object.
    const rt::Dynamic id = rt::readMember(item, "id", false);
    // Null and text pass through unchanged; any other id is converted, so a numeric 7 reaches
    // addChildren as "7".
    if (id.isNull() || id.isString()) return id;
    return rt::Dynamic(rt::toText(id));
}

}  // namespace

// Returns the slot itself, not a copy, so languageOption can fill it and reflect can expose the
// same storage. The holder is never deleted and so stays valid during static destruction.
rt::Ref<LanguageOption>& OptionRenderer::language() {
    static auto* kept = new rt::Ref<LanguageOption>();
    return *kept;
}

// The split argument is a fraction but the field holds a distance: width 400 and split 0.5 store
// 200. Changing width later does not move split.
OptionRenderer::OptionRenderer(const rt::Ref<Container>& container_, const rt::String& section_,
                               const display::InterfaceRef<ItemHandler>& handler_, double width_,
                               const rt::Dynamic& ui_, const rt::Ref<PointFactory>& pts_, double pad_x_, double pad_y_,
                               double split_, const rt::Dynamic& addChildren_)
    : section(section_),
      handler(handler_),
      width(width_),
      container(container_),
      ui(ui_),
      pad_x(pad_x_),
      pad_y(pad_y_),
      split(width_ * split_),
      pts(pts_),
      addChildren(addChildren_) {}

// The first matching type wins, so a subclass gets the row of its base: an OptionSelect is a
// BoolValue and becomes a check box. The check box and button rows are not given split.
rt::Dynamic OptionRenderer::create(const rt::Dynamic& item, double x, double y) {
    // Building a row and running the callback can reach outside code, so the renderer holds itself
    // until create returns.
    rt::Ref<OptionRenderer> keep(this);
    rt::Dynamic row;
    if (auto* v = item.as<IntValue>()) {
        row = rt::Dynamic(
            rt::make<PointOption>(container, handler, section, rt::Ref<IntValue>(v), x, y, width, split, ui, pts));
    } else if (auto* f = item.as<FloatValue>()) {
        row = rt::Dynamic(
            rt::make<SliderOption>(container, handler, section, rt::Ref<FloatValue>(f), x, y, width, split, ui));
    } else if (auto* o = item.as<OptionValue>()) {
        // This row takes the container's controls rather than the container, so the container must
        // not be null here.
        row = rt::Dynamic(rt::make<ChoiceOption>(rt::checkNotNull(container.get())->getControls(), handler, section,
                                                 rt::Ref<OptionValue>(o), x, y, width, split, ui, pts));
    } else if (auto* b = item.as<BoolValue>()) {
        row = rt::Dynamic(rt::make<CheckboxOption>(handler, section, rt::Ref<BoolValue>(b), x, y, width, ui));
    } else if (auto* s = item.as<StringValue>()) {
        row = rt::Dynamic(
            rt::make<InputOption>(container, handler, section, rt::Ref<StringValue>(s), x, y, width, split, ui));
    } else if (auto* m = item.as<MutableValue>()) {
        // The text is used as it is, without the section, and the handler is not asked whether the
        // entry is enabled.
        row = rt::Dynamic(rt::make<StringButton>(handler, m->mutable_, m->id, x, y, width, -1, ui));
    } else {
        // For any other item its text serves three times: as the key of the label in the section,
        // as the button's id and as the id given to addChildren.
        const rt::String text = rt::toText(item);
        auto button =
            rt::make<StringButton>(handler, StringRenderer::getMutable(section, text), text, x, y, width, -1, ui);
        const display::InterfaceRef<ItemHandler> h = handler;
        // Without a handler the button stays enabled.
        if (h && !h->isEnabled(rt::Dynamic(text))) button->setEnabled(false);
        return runAddChildren(rt::Dynamic(button), rt::Dynamic(text));
    }
    // Testing here as well as in runAddChildren avoids reading the item's id when nobody wants it.
    if (!addChildren.isNull()) runAddChildren(row, optionRowId(item));
    return row;
}

// The callback's own result is ignored; callers get back the row they passed in, with or without a
// callback.
rt::Dynamic OptionRenderer::runAddChildren(const rt::Dynamic& row, const rt::Dynamic& id) {
    if (!addChildren.isNull()) {
        rt::Ref<OptionRenderer> keep(this);
        rt::call(addChildren, {row, id});
    }
    return row;
}

// Does nothing: a row is tied to its value when created and is not refilled from another item.
void OptionRenderer::update(const rt::Dynamic&, const rt::Dynamic&) {}

double OptionRenderer::getWidth() {
    return width + pad_x;
}

// The item is ignored, so rows of every kind take the same height: the button skin's plus pad_y.
double OptionRenderer::getHeight(const rt::Dynamic&) {
    return StringButton::skinHeight(ui) + pad_y;
}

// If the slot is set back to null, the next call makes a new option.
rt::Ref<LanguageOption> OptionRenderer::languageOption() {
    rt::Ref<LanguageOption>& shared = language();
    if (!shared) shared = rt::make<LanguageOption>();
    return shared;
}

// handler is an InterfaceRef and is passed to the tracer by hand through its objectRef.
// clearReferences must cover the same field.
void OptionRenderer::traverse(rt::Tracer& t) {
    t(handler.objectRef());
    rt::RefObj::traverse(t);
}

void OptionRenderer::clearReferences() {
    handler = nullptr;
    rt::RefObj::clearReferences();
}

void OptionRenderer::reflect(rt::ClassBuilder<OptionRenderer>& c) {
    using R = OptionRenderer;
    c.name("com.brellwick.quonda.ui.OptionRenderer")
        .ctor<rt::Ref<Container>, rt::String, display::InterfaceRef<ItemHandler>, double, rt::Dynamic,
              rt::Ref<PointFactory>, double, double, double, rt::Dynamic>()
        .field("section", &R::section)
        .field("handler", &R::handler)
        .field("width", &R::width)
        .field("container", &R::container)
        .field("ui", &R::ui)
        .field("pad_x", &R::pad_x)
        .field("pad_y", &R::pad_y)
        .field("split", &R::split)
        .field("pts", &R::pts)
        .functionField("addChildren", &R::addChildren)
        .method("create", &R::create)
        .method("update", &R::update)
        .method("getWidth", &R::getWidth)
        .method("getHeight", &R::getHeight)
        .method("__addChildren", &R::runAddChildren)
        .staticField("language", &language())
        .staticMethod("languageOption", &R::languageOption);
}

}  // namespace quonda::ui
