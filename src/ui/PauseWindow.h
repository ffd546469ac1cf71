#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace ui {

// The option lists of the pause menu: option ids and, in a parallel list, the function
// each runs with the menu's container (null: the menu's own handling of that id). Data adds
// options, which are appended after the built-in entries and the earlier added ones.
class PauseWindow : public rt::RefObj {
    RT_CLASS(PauseWindow)
public:
    static rt::Ref<rt::ArrayObj>& OPTIONS;
    static rt::Ref<rt::ArrayObj>& FUNCTIONS;

    static void addOption(const rt::String& name, const rt::Dynamic& function);
    static void resetOptions();
    // Saves the running game into the slot after its "startSave" event; the list, when given,
    // closes. With ask, a slot that already holds a save is overwritten only after "yes" to
    // the "overwrite" question.
    static void doSave(const rt::Dynamic& container, const rt::Dynamic& list, const rt::String& slot, bool ask = true);

private:
    PauseWindow() = default;
};

}  // namespace ui
