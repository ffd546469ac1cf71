#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace ui {

// The option lists of the title menu's "menu" sub-menu: option ids and, in a parallel list, the function
// each runs with the menu's container (null: the menu's own handling of that id). Data adds
// options, which are inserted at position 1, right after "options", so a later option comes before the earlier ones.
class MenuScreen : public rt::RefObj {
    RT_CLASS(MenuScreen)
public:
    static rt::Ref<rt::ArrayObj>& OPTIONS;
    static rt::Ref<rt::ArrayObj>& FUNCTIONS;

    static void addOption(const rt::String& name, const rt::Dynamic& function);
    static void resetOptions();

private:
    MenuScreen() = default;
};

}  // namespace ui
