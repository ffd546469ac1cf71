#include "quonda/ui/scroll/DefaultScrollUI.h"

#include <utility>

#include "quonda/display/DisplayObject.h"
#include "quonda/display/Displayable.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::scroll {

int32_t DefaultScrollUI::SCROLL = 6;
int32_t DefaultScrollUI::MIN_KNOB = 10;

namespace {

rt::Ref<display::DisplayObject> defaultShowing(const rt::Dynamic& drawable) {
    return rt::make<display::DisplayObject>(drawable.as<display::Displayable>());
}

}  // namespace

DefaultScrollUI::DefaultScrollUI(rt::Dynamic scrollbar_factory_, rt::Dynamic knob_factory_)
    : scrollbar_factory(std::move(scrollbar_factory_)), knob_factory(std::move(knob_factory_)) {
    if (scrollbar_factory.isNull()) scrollbar_factory = rt::Dynamic(rt::make<SolidDrawableFactory>(0xFFFFFF));
    if (knob_factory.isNull()) knob_factory = rt::Dynamic(rt::make<SolidDrawableFactory>(0xB2B2B2));
}

rt::Ref<display::DisplayObject> DefaultScrollUI::createScrollbar(double height) {
    return defaultShowing(DrawableFactory::createFrom(scrollbar_factory, SCROLL, height));
}

rt::Ref<display::DisplayObject> DefaultScrollUI::createKnob() {
    return defaultShowing(DrawableFactory::createFrom(knob_factory, SCROLL, 1));
}

void DefaultScrollUI::setKnobHeight(const rt::Dynamic& knob, double height) {
    if (knob.isNull()) rt::nullObjectReference();
    auto* o = knob.as<display::DisplayObject>();
    if (!o) rt::invalidCast();
    o->set_scaleY(height);
}

double DefaultScrollUI::getDarkness(int32_t state) {
    if (state == 1) return 0.7;
    if (state == 2) return 0.5;
    return 1;
}

void DefaultScrollUI::reflect(rt::ClassBuilder<DefaultScrollUI>& c) {
    using D = DefaultScrollUI;
    c.name("com.brellwick.quonda.ui.scroll.DefaultScrollUI")
        .parent<ScrollUI>()
        .ctor<rt::Dynamic, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()})
        .field("scrollbar_factory", &D::scrollbar_factory)
        .field("knob_factory", &D::knob_factory)
        .method("isAlwaysVisible", &D::isAlwaysVisible)
        .method("getWidth", &D::getWidth)
        .method("getMinKnobHeight", &D::getMinKnobHeight)
        .method("createScrollbar", &D::createScrollbar)
        .method("createKnob", &D::createKnob)
        .method("setKnobHeight", &D::setKnobHeight)
        .method("getDarkness", &D::getDarkness)
        .staticField("SCROLL", &D::SCROLL)
        .staticField("MIN_KNOB", &D::MIN_KNOB);
}

}  // namespace quonda::ui::scroll
