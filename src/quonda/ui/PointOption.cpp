/*
 * Shows an integer option as a row of pips with arrows and keeps row and option in step. Input
 * from the pips or from onMove ends in setValue, which clamps, stores the number in the IntValue
 * and calls update; update then passes the stored number back to the pips. Between init and
 * destroy the row also listens to the option and its bounds, so changes made elsewhere reach it
 * too.
 */
#include "quonda/ui/PointOption.h"

#include <cmath>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/IntValue.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/Points.h"
#include "quonda/ui/StaticButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {

// Everything the row needs is checked before any part of it is built.
rt::Ref<IntValue> pointValueOf(const rt::Ref<IntValue>& v, const rt::Ref<Container>& container,
                               const rt::Ref<PointFactory>& pts) {
    // Called while the base class's arguments are worked out, so a missing part stops construction
    // before the base button exists.
    rt::checkNotNull(v.get());
    rt::checkNotNull(container.get());
    ArrowOption::checkArrowSkins(rt::checkNotNull(pts.get()));
    return v;
}

}  // namespace

// The label gets the space up to 4 short of split, and the pips and arrows are placed beyond it.
PointOption::PointOption(const rt::Ref<Container>& container, const display::InterfaceRef<ItemHandler>& handler_,
                         const rt::String& section, const rt::Ref<IntValue>& value_, double x, double y, double width,
                         double split, const rt::Dynamic& ui, const rt::Ref<PointFactory>& pts)
    : ArrowOption(handler_, pointValueOf(value_, container, pts)->getLabel(section), rt::checkNotNull(value_.get())->id,
                  x, y, split - 4, -1, ui) {
    const double h = StringButton::skinHeight(ui);
    // Must be set before the pips are made, because the Points constructor reads the option at
    // once.
    value = value_;
    PointFactory* skin = rt::checkNotNull(pts.get());
    points = rt::make<Points>(container, value, rt::bindMethod(this, &PointOption::_setValue), skin->off, skin->on,
                              skin->spacing);
    // Centres the pips between split and width: with width 400, split 200 and ten pips 13 apart, x
    // is 200 + (200 - 130) * 0.5 = 235.
    points->set_x(split + (width - split - points->spacing * value->total) * 0.5);
    // Rounded down to a whole position: a row height of 24 and pips 9 high give 7, not 7.5.
    points->set_y(std::floor((h - points->height) * 0.5));
    addChild(points.get());
    addArrows(rt::checkNotNull(container.get())->getControls(), split, width, h, skin);
}

// With bounds 1 to 5, asking for 7 stores 5 and asking for 0 stores 1.
bool PointOption::setValue(int32_t n) {
    rt::Ref<PointOption> keep(this);
    IntValue* v = rt::checkNotNull(value.get());
    const int32_t lo = v->minValue();
    const int32_t hi = v->maxValue();
    const int32_t m = lo >= n ? lo : (hi >= n ? n : hi);
    const int32_t old = v->getValue();
    v->setValue(m);
    // The value is read back instead of comparing m, since the option decides what it really
    // keeps; only a real change refreshes the row and returns true.
    if (v->getValue() == old) return false;
    update(rt::Dynamic());
    return true;
}

// The callback handed to Points, which has no use for the result of setValue.
void PointOption::_setValue(int32_t n) {
    setValue(n);
}

// Only the sign of dx counts: from 3, a dx of 5 asks for 4. A purely vertical move returns false
// and leaves the value alone.
bool PointOption::onMove(int32_t dx, int32_t) {
    if (dx == 0) return false;
    return setValue(rt::wrapAdd(rt::checkNotNull(value.get())->getValue(), dx > 0 ? 1 : -1));
}

// With bounds 0 to 5 and value 0, the left arrow is off and the right one on. Either arrow may be
// absent.
void PointOption::updateEnabled(const rt::Dynamic&) {
    rt::Ref<PointOption> keep(this);
    IntValue* v = rt::checkNotNull(value.get());
    const int32_t now = v->getValue();
    if (left) left->setEnabled(v->minValue() < now);
    if (right) right->setEnabled(now < v->maxValue());
}

// Serves both as the option's listener and as the refresh after setValue; the event argument is
// unused.
void PointOption::update(const rt::Dynamic&) {
    rt::Ref<PointOption> keep(this);
    updateEnabled(rt::Dynamic());
    if (points) points->setValue(rt::checkNotNull(value.get())->getValue());
    if (isEnabled()) reportHover(true);
}

void PointOption::init(event::Event* e) {
    rt::Ref<PointOption> keep(this);
    StringButton::init(e);
    IntValue* v = rt::checkNotNull(value.get());
    const rt::Dynamic enabled = rt::bindMethod(this, &PointOption::updateEnabled);
    // A bound may be null and then has nothing to follow. A change of bound refreshes only the
    // arrows, a change of value the whole row.
    if (v->min) v->min->addEventListener(Mutable::UPDATED, enabled);
    if (v->max) v->max->addEventListener(Mutable::UPDATED, enabled);
    v->addListener(rt::bindMethod(this, &PointOption::update));
    // The option may have changed while the row was not listening, so the row is refreshed on
    // entry.
    update(rt::Dynamic());
    updateEnabled(rt::Dynamic());
}

// Mirrors init: a listener added there must be removed here, or the option would go on calling a
// row that is no longer shown.
void PointOption::destroy(event::Event* e) {
    rt::Ref<PointOption> keep(this);
    StringButton::destroy(e);
    if (IntValue* v = value.get()) {
        const rt::Dynamic enabled = rt::bindMethod(this, &PointOption::updateEnabled);
        if (v->min) v->min->removeEventListener(Mutable::UPDATED, enabled);
        if (v->max) v->max->removeEventListener(Mutable::UPDATED, enabled);
        v->removeListener(rt::bindMethod(this, &PointOption::update));
    }
}

void PointOption::reflect(rt::ClassBuilder<PointOption>& c) {
    using R = PointOption;
    c.name("com.brellwick.quonda.ui._OptionRenderer.PointOption")
        .parent<StringButton>()
        .ctor<rt::Ref<Container>, display::InterfaceRef<ItemHandler>, rt::String, rt::Ref<IntValue>, double, double,
              double, double, rt::Dynamic, rt::Ref<PointFactory>>()
        .field("points", &R::points)
        .field("value", &R::value);
    // The arrow members are registered on this class directly, as its declared parent is
    // StringButton and not ArrowOption.
    reflectArrows(c);
    c.method("init", &R::init)
        .method("destroy", &R::destroy)
        .method("onHover", &R::onHover)
        .method("onMove", &R::onMove)
        .method("setValue", &R::setValue)
        .method("_setValue", &R::_setValue)
        .method("update", &R::update)
        .method("updateEnabled", &R::updateEnabled)
        .method("__onHover", &R::reportHover);
}

}  // namespace quonda::ui
