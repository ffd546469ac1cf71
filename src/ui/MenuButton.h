#pragma once

#include "quonda/ui/StringButton.h"

namespace ui {

// The animated option button of the title menu and of menu windows: invisible for its
// delay, then it grows from half size and fades in over 20 frames, centred on the same
// point; while hovered it stands an eighth larger.
class MenuButton : public quonda::ui::StringButton {
    RT_CLASS(MenuButton)
public:
    static constexpr double HOVER_SCALE = 1.125;

    // The label is the option's title text, else the "common" text of that id.
    MenuButton(const quonda::display::InterfaceRef<quonda::ui::ItemHandler>& handler, const rt::String& name, double x,
               double y, double width, double delay);

    // The entrance: pivot to the centre, then scale and alpha up over 20 frames.
    void show();
    void onHover(bool hover, bool fromPointer) override;

private:
    bool shown = false;
};

}  // namespace ui
