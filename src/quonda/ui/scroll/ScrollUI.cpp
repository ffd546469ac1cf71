/*
 * Turns a script value into a usable skin and exposes the skin operations to scripts.
 */
#include "quonda/ui/scroll/ScrollUI.h"

#include "quonda/display/DisplayObject.h"
#include "quonda/ui/scroll/ScriptScrollUI.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui::scroll {

rt::Ref<ScrollUI> ScrollUI::of(const rt::Dynamic& v) {
    // Tested first, so an adapter made here earlier is returned as it is and not wrapped again.
    if (auto* skin = v.as<ScrollUI>()) return rt::Ref<ScrollUI>(skin);
    if (!ScriptScrollUI::answers(v)) return nullptr;
    return rt::make<ScriptScrollUI>(v);
}

void ScrollUI::reflect(rt::ClassBuilder<ScrollUI>& c) {
    using S = ScrollUI;
    // No constructor is offered, since the class is abstract.
    c.name("com.brellwick.quonda.ui.scroll.ScrollUI")
        .noCtor()
        .method("isAlwaysVisible", &S::isAlwaysVisible)
        .method("getWidth", &S::getWidth)
        .method("getMinKnobHeight", &S::getMinKnobHeight)
        .method("createScrollbar", &S::createScrollbar)
        .method("createKnob", &S::createKnob)
        .method("setKnobHeight", &S::setKnobHeight)
        .method("getDarkness", &S::getDarkness);
}

}  // namespace quonda::ui::scroll
