/*
 * Builds an option row with a label on the left and the current value, with arrows, on the right.
 * Moves go through onMove to setValue, which writes the OptionValue and redraws; between init and
 * destroy a listener on the value calls the same update, so changes made elsewhere show too.
 */
#include "quonda/ui/ChoiceOption.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/OptionValue.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/StaticButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;
using common::mutable_::Static;

namespace {

// Checks the value and the arrow skins while the base arguments are evaluated, so a bad one throws
// before any part of the row is built.
rt::Ref<OptionValue> choiceValueOf(const rt::Ref<OptionValue>& v, PointFactory* pts) {
    rt::checkNotNull(v.get());
    ArrowOption::checkArrowSkins(pts);
    return v;
}

}  // namespace

// The label ends 4 short of split, where the value text begins: width 500 and split 300 give a
// label of 296 and a value 200 wide at x 300.
ChoiceOption::ChoiceOption(const rt::Dynamic& controls, const display::InterfaceRef<ItemHandler>& handler_,
                           const rt::String& section, const rt::Ref<OptionValue>& value_, double x, double y,
                           double width, double split, const rt::Dynamic& ui, const rt::Ref<PointFactory>& pts)
    : ArrowOption(handler_, choiceValueOf(value_, pts.get())->getLabel(section), rt::checkNotNull(value_.get())->id, x,
                  y, split - 4, StringButton::skinHeight(ui), ui) {
    const double h = StringButton::skinHeight(ui);
    height = h;
    value = value_;
    option = rt::make<text::TileFormattedText>(controls, width - split, false, rt::String(), 1);
    text::TextFormat& format = *rt::checkNotNull(option->format.get());
    format.default_color = 0xFFFFFF;
    format.default_size = value->getSize();
    option->set_x(split);
    addChild(option.get());
    addArrows(controls, split, width, h, pts.get());
}

void ChoiceOption::init(event::Event* e) {
    rt::Ref<ChoiceOption> keep(this);
    StringButton::init(e);
    rt::checkNotNull(value.get())->addListener(rt::bindMethod(this, &ChoiceOption::update));
    // Draws the value for the first time and catches up with changes made while the row was not
    // listening.
    update(rt::Dynamic());
}

void ChoiceOption::destroy(event::Event* e) {
    rt::Ref<ChoiceOption> keep(this);
    StringButton::destroy(e);
    if (value) value->removeListener(rt::bindMethod(this, &ChoiceOption::update));
}

void ChoiceOption::update(const rt::Dynamic&) {
    rt::Ref<ChoiceOption> keep(this);
    OptionValue* v = rt::checkNotNull(value.get());
    const int32_t i = v->getOption();
    text::TileFormattedText* t = rt::checkNotNull(option.get());
    rt::checkNotNull(t->format.get())->default_color = v->getColor(i);
    rt::Ref<Mutable> shown = v->optionToString(i);
    // An option without a text shows "?" instead of handing a null to the text field.
    if (!shown) shown = rt::make<Static>(rt::Dynamic("?"));
    t->setMutable(shown);
    double top = 0, tall = 0;
    if (display::Displayable* d = t->displayable.get()) {
        if (const rt::Ref<display::Rectangle2D> b = d->getBounds()) {
            if (!b->y.isNull()) top = rt::toNumber(b->y);
            if (!b->height.isNull()) tall = rt::toNumber(b->height);
        }
    }
    // Centres the span from the text's origin to the bottom of its bounds: height 40, top 4 and
    // tall 20 give y = 8, leaving 8 below. Missing bounds count as 0.
    t->set_y((height - top - tall) * 0.5);
    // Runs last, once the new text is in place, and on each update of an enabled row, including
    // the first one from init.
    if (isEnabled()) reportHover(true);
}

bool ChoiceOption::setValue(int32_t i) {
    rt::Ref<ChoiceOption> keep(this);
    OptionValue* v = rt::checkNotNull(value.get());
    const int32_t old = v->getOption();
    v->setOption(i);
    // The option is read back rather than compared with i, because setOption decides what is
    // actually stored. The result tells whether it changed, not whether i was accepted.
    const int32_t now = v->getOption();
    update(rt::Dynamic());
    return old != now;
}

bool ChoiceOption::onMove(int32_t dx, int32_t) {
    if (dx == 0) return false;
    // Only the sign of dx counts: 5 from option 2 asks for 3. The range is not checked here, so
    // moving left from 0 passes -1 to setOption; wrapAdd keeps the sum defined at the integer
    // limits.
    return setValue(rt::wrapAdd(rt::checkNotNull(value.get())->getOption(), dx > 0 ? 1 : -1));
}

void ChoiceOption::reflect(rt::ClassBuilder<ChoiceOption>& c) {
    using R = ChoiceOption;
    // The script parent is StringButton although the C++ base is ArrowOption, so reflectArrows has
    // to be called here as well.
    c.name("com.brellwick.quonda.ui.ChoiceOption")
        .parent<StringButton>()
        .ctor<rt::Dynamic, display::InterfaceRef<ItemHandler>, rt::String, rt::Ref<OptionValue>, double, double, double,
              double, rt::Dynamic, rt::Ref<PointFactory>>()
        .field("option", &R::option)
        .field("value", &R::value)
        .field("height", &R::height);
    reflectArrows(c);
    c.method("init", &R::init)
        .method("destroy", &R::destroy)
        .method("onHover", &R::onHover)
        .method("onMove", &R::onMove)
        .method("update", &R::update)
        .method("setValue", &R::setValue)
        .method("__onHover", &R::reportHover);
}

}  // namespace quonda::ui
