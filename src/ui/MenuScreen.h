#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "ui/CameraScreen.h"

namespace ui {

// The title or game-over menu over its background area (its renderer, or none), built from
// the title entry's XML (or none); the title screen also shows the version line. The menu's
// look comes with the widgets.
//
// The option lists of the title menu's "menu" sub-menu: option ids and, in a parallel list, the function
// each runs with the menu's container (null: the menu's own handling of that id). Data adds
// options, which are inserted at position 1, right after "options", so a later option comes before the earlier ones.
class MenuScreen : public CameraScreen {
    RT_CLASS(MenuScreen)
public:
    rt::Dynamic xml;
    bool isTitle = false;

    MenuScreen(rt::Dynamic renderer, rt::Dynamic xml, bool isTitle);

    static rt::Ref<rt::ArrayObj>& OPTIONS;
    static rt::Ref<rt::ArrayObj>& FUNCTIONS;

    static void addOption(const rt::String& name, const rt::Dynamic& function);
    static void resetOptions();
};

}  // namespace ui
