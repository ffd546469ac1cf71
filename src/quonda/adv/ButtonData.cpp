/*
 * Builds the record a button group keeps for each enabled button and registers it for reflection;
 * a shared do-nothing function stands in where the button has no click function.
 */
#include "quonda/adv/ButtonData.h"

#include "quonda/ui/Button.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::adv {

ButtonData::ButtonData(const rt::Ref<ui::Button>& b, const rt::Ref<rt::StringMap>& v) : button(b), vars(v) {
    rt::checkNotNull(button.get());
    // Read once: replacing onClickFunc later does not reach the record, so a group can install its
    // own click function after making it.
    selectionChanged = button->onClickFunc.isNull() ? nothingFunction() : button->onClickFunc;
}

const rt::Dynamic& ButtonData::nothingFunction() {
    static const rt::Dynamic fn = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 0);
    return fn;
}

void ButtonData::reflect(rt::ClassBuilder<ButtonData>& c) {
    c.name("com.brellwick.quonda.adv.ButtonData")
        .ctor<rt::Ref<ui::Button>, rt::Ref<rt::StringMap>>()
        .field("button", &ButtonData::button)
        .field("vars", &ButtonData::vars)
        .functionField("selectionChanged", &ButtonData::selectionChanged)
        .staticMethod("nothing", &ButtonData::nothing);
}

}  // namespace quonda::adv
