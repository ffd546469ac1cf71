#pragma once

#include <cstdint>

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/ScrollWindow.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace ui {

// A scrolling list window with a title band on top: the "window.title" decoration and a
// centred title that follows its observable text.
class LabelledScrollWindow : public quonda::ui::ScrollWindow {
    RT_CLASS(LabelledScrollWindow)
public:
    // Height of the title band.
    static constexpr int32_t HT = 30;

    LabelledScrollWindow(rt::Ref<quonda::ui::Container> container, const rt::Dynamic& ui,
                         const rt::Ref<quonda::common::mutable_::Mutable>& title,
                         const quonda::display::InterfaceRef<quonda::ui::ListItemRenderer>& renderer, int32_t rows,
                         int32_t cols, double halign = 0.5, double valign = 0.5);

    double getHeight() override;

private:
    // While the window is sized again below its title band: the scroll window's height with
    // the list already moved down is what the band and the list take together.
    bool sizing_ = false;
};

}  // namespace ui
