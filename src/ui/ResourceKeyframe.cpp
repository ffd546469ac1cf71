/*
 * A keyframe that carries a whole number and writes it into a Resource display. During a tween,
 * setFromObject can read the start from the display, interp makes the keyframes in between, and
 * apply puts one on show. It shares current and text with Resource::setValue, so both must leave
 * the two in step.
 */
#include "ui/ResourceKeyframe.h"

#include <cmath>

#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/Resource.h"

namespace ui {

using quonda::lerp::keyframe::Keyframe;

namespace {

// Checks null before the cast so that each case raises its own error; setFromObject and apply both
// go through here.
Resource& display(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* shown = object.as<Resource>();
    if (!shown) rt::invalidCast();
    return *shown;
}

// The number a blend lands on: halves go up; beyond the range of whole numbers the checked
// conversion decides.
int32_t nearest(double v) {
    // Adding a half before floor sends 2.5 to 3 and -2.5 to -2.
    return rt::argToInt(rt::Dynamic(std::floor(v + 0.5)));
}

}  // namespace

ResourceKeyframe::ResourceKeyframe(int32_t value_) : value(value_) {}

void ResourceKeyframe::set(Keyframe* other) {
    value = sameKind<ResourceKeyframe>(other).value;
}

void ResourceKeyframe::setFromObject(const rt::Dynamic& object) {
    // Reads the number on show, not the resource's value, so a count that interrupts another goes
    // on from where the display stands.
    value = display(object).current;
}

rt::Ref<Keyframe> ResourceKeyframe::copy(double f) {
    auto k = rt::make<ResourceKeyframe>(value);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ResourceKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ResourceKeyframe>(to);
    // From 100 to 200 at t 0.25 the blend is 75 + 50 = 125. At t 0.005 it is 100.5, which becomes
    // 101.
    return rt::make<ResourceKeyframe>(nearest((1 - t) * value + t * k.value));
}

void ResourceKeyframe::apply(const rt::Dynamic& object) {
    Resource& shown = display(object);
    // Neighbouring frames often round to the same number; leaving here spares the text's listeners
    // a needless change.
    if (shown.current == value) return;
    // Held: the text's listeners may run scripts that replace the display's text.
    const rt::Ref<quonda::common::mutable_::Mutable> text = shown.text;
    rt::checkNotNull(text.get());
    // Set before the text, so a listener that reads current while the text changes finds the new
    // number.
    shown.current = value;
    text->set(rt::Dynamic(quonda::common::Utils::addCommas(value)));
}

void ResourceKeyframe::save(platform::Xml*) {}

void ResourceKeyframe::load(platform::Xml*) {}

void ResourceKeyframe::reflect(rt::ClassBuilder<ResourceKeyframe>& c) {
    c.name("ui._Resource.ResourceKeyframe")
        .parent<Keyframe>()
        .ctor<int32_t>({0})
        .field("value", &ResourceKeyframe::value);
}

}  // namespace ui
