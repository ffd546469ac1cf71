#pragma once

#include <cstdint>

#include "quonda/ui/ClickableWindow.h"

namespace quonda::ui {

// A small modal message window: a centred message above one button that dismisses it or a
// pair of yes and no buttons. A button's function runs once the window has slid out,
// before any close callback installed earlier; cancel runs its own function at once and
// closes.
class Prompt : public ClickableWindow {
    RT_CLASS(Prompt)
public:
    static int32_t WIDTH;
    static int32_t BWIDTH;
    static int32_t PAD;

    rt::Dynamic onAccept;
    rt::Dynamic _onCancel;

    // message: an observable text or a string; its current text is shown. Without onAccept
    // the prompt only tells (one button); otherwise it asks.
    Prompt(rt::Ref<Container> container, rt::Dynamic message, rt::Dynamic onAccept, rt::Dynamic onDecline,
           bool closeButton = false, rt::Dynamic cancelAction = rt::Dynamic(), double halign = 0.5, double valign = 0.5,
           bool focusNo = true, rt::Dynamic yesLabel = rt::Dynamic(), rt::Dynamic noLabel = rt::Dynamic());

    // The yes button: onAccept after the window has gone.
    void confirm();
    // The no button: f after the window has gone.
    void cancel(const rt::Dynamic& f);
    void onCancel() override;

    // Runs f and then next, each when set: how a result goes in front of onClose.
    static rt::Dynamic chain(const rt::Dynamic& f, const rt::Dynamic& next);

private:
    struct Layout;
    Prompt(rt::Ref<Container> container, Layout layout, rt::Dynamic onAccept, rt::Dynamic onDecline, bool closeButton,
           rt::Dynamic cancelAction, double halign, double valign, bool focusNo, rt::Dynamic yesLabel,
           rt::Dynamic noLabel);
};

}  // namespace quonda::ui
