#pragma once

#include <cstdint>

#include "quonda/ui/ClickableWindow.h"

namespace quonda::ui {

class Spinner;

// Asks for a quantity from 0 to a maximum: an optional title, a spinner, and one line per
// cost whose amount follows the quantity beside the icon of what it is counted in. Confirm
// hands the quantity over at once and closes; close and cancel close without an answer.
// Typing a digit while the spinner's field is not focused moves the focus into it.
class CountWindow : public ClickableWindow {
    RT_CLASS(CountWindow)
public:
    static constexpr double WIDTH = 400;
    static constexpr double PAD = 8;
    static constexpr double ICON = 48;
    static constexpr double TEXT_W = 96;
    static constexpr double COST_W = TEXT_W + ICON;

    rt::Ref<Spinner> spinner;
    rt::Dynamic onComplete;       // function (Int)
    rt::Ref<rt::ArrayObj> costs;  // Pair (observable text, unit amount), or null

    CountWindow(rt::Ref<Container> container, rt::Dynamic ui, rt::Dynamic title, int32_t max, rt::Dynamic onComplete,
                rt::Ref<rt::ArrayObj> costs);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void onCancel() override;

    void key_down(event::Event* e);
    void confirm();
    void action(event::Event* e);
    void updateCost(event::Event* e);

    // The text of a cost total: "+" before positive amounts, digits grouped by three.
    static rt::String costText(double total);

private:
    // The title's height decides the window's; made before the base window.
    struct Layout;
    CountWindow(rt::Ref<Container> container, rt::Dynamic ui, rt::Dynamic title, int32_t max, rt::Dynamic onComplete,
                rt::Ref<rt::ArrayObj> costs, Layout layout);
};

}  // namespace quonda::ui
