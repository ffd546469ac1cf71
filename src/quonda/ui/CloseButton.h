#pragma once

#include "quonda/ui/Button.h"

namespace quonda::ui {

// The close button in a window's corner: the "closebutton" skin, centred on a point, and a
// click that calls "close" on the object it closes.
class CloseButton : public Button {
    RT_CLASS(CloseButton)
public:
    static double OFFSET;
    static rt::Ref<common::mutable_::Mutable>& CLOSE_TEXT();

    rt::Dynamic closeable;

    CloseButton(const rt::Dynamic& closeable, double x, double y);

    bool onClick() override;

private:
    CloseButton(const rt::Dynamic& closeable, double x, double y, const rt::Dynamic& skin);
};

}  // namespace quonda::ui
