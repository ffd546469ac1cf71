#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace quonda::ui {
class Button;
}

namespace quonda::adv {

// One button of a button group with its script variables and the callback the group runs
// when the button's selection changes or it is pressed: the button's click function at the
// time the record is made, or nothing.
class ButtonData : public rt::RefObj {
    RT_CLASS(ButtonData)
public:
    rt::Ref<ui::Button> button;
    rt::Ref<rt::StringMap> vars;
    rt::Dynamic selectionChanged;

    // A null button is "Null Object Reference".
    ButtonData(const rt::Ref<ui::Button>& button, const rt::Ref<rt::StringMap>& vars);

    static void nothing() {}
    // nothing as a function value, made once.
    static const rt::Dynamic& nothingFunction();
};

}  // namespace quonda::adv
