/*
 * Makes several clickables act as one button. The constructor adopts them as children, and each
 * hover, press or release goes first to them in list order and then to the button itself. Hit
 * testing goes the other way round: the button's own area first, then the parts.
 */
#include "quonda/ui/CompoundButton.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

// Returns a counted reference, so the element outlives a hook that takes it out of the list during
// its own call.
rt::Ref<Clickable> clickableAt(rt::ArrayObj& list, int32_t i) {
    const rt::Dynamic v = list.get(i);
    if (v.isNull()) rt::nullObjectReference();
    auto* c = v.as<Clickable>();
    if (!c) rt::invalidCast();
    return rt::Ref<Clickable>(c);
}

}  // namespace

CompoundButton::CompoundButton(double x, double y, double width, double height, const rt::Dynamic& ui,
                               const rt::Ref<common::mutable_::Mutable>& text, const rt::Ref<rt::ArrayObj>& sub_)
    : Button(x, y, width, height, ui, text, rt::Dynamic()) {
    // The array is shared, not copied, so later changes to it affect hits and events. Only the
    // elements present now are made children.
    sub = rt::checkNotNull(sub_);
    eachSub([this](Clickable& c) { addChild(&c); });
}

template <class F>
void CompoundButton::eachSub(F f) {
    // Keeps the array alive for the whole pass, even if a hook puts another one in sub.
    rt::Ref<rt::ArrayObj> list = rt::checkNotNull(sub);
    // Read again each step: a hook may change the list.
    for (int32_t i = 0; i < list->length(); ++i) f(*clickableAt(*list, i));
}

// The parts are asked only when the button's own area misses, and the search ends at the first
// hit, so a part that sticks out of the button still counts.
bool CompoundButton::containsPoint(double x, double y) {
    if (Clickable::containsPoint(x, y)) return true;
    bool hit = false;
    rt::Ref<rt::ArrayObj> list = rt::checkNotNull(sub);
    for (int32_t i = 0; !hit && i < list->length(); ++i) hit = clickableAt(*list, i)->containsPoint(x, y);
    return hit;
}

// The hooks of the parts may release the button, so it holds itself until its own hover has run.
void CompoundButton::onHover(bool hovered, bool fromPointer) {
    rt::Ref<CompoundButton> keep(this);
    eachSub([&](Clickable& c) { c.onHover(hovered, fromPointer); });
    Button::onHover(hovered, fromPointer);
}

// Each part is pressed whichever of them was hit, as the point is not passed on.
void CompoundButton::onPress(bool fromPointer) {
    rt::Ref<CompoundButton> keep(this);
    eachSub([&](Clickable& c) { c.onPress(fromPointer); });
    Button::onPress(fromPointer);
}

// Mirrors onPress, so the parts that were pressed together are also released together, before the
// button.
void CompoundButton::onRelease(bool fromPointer) {
    rt::Ref<CompoundButton> keep(this);
    eachSub([&](Clickable& c) { c.onRelease(fromPointer); });
    Button::onRelease(fromPointer);
}

// sub is open to scripts, which is why its null check and element casts are repeated on each use
// and not just in the constructor.
void CompoundButton::reflect(rt::ClassBuilder<CompoundButton>& c) {
    using C = CompoundButton;
    c.name("com.brellwick.quonda.ui.CompoundButton")
        .parent<Button>()
        .ctor<double, double, double, double, rt::Dynamic, rt::Ref<common::mutable_::Mutable>, rt::Ref<rt::ArrayObj>>()
        .field("sub", &C::sub)
        .method("containsPoint", &C::containsPoint)
        .method("onHover", &C::onHover)
        .method("onPress", &C::onPress)
        .method("onRelease", &C::onRelease);
}

}  // namespace quonda::ui
