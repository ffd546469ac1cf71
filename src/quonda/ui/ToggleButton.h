#pragma once

#include "quonda/ui/BoolValue.h"
#include "quonda/ui/Button.h"

namespace quonda::display {
class DisplayObject;
}

namespace quonda::ui {

// A check box: a button that shows the tile "checkbox.on" or "checkbox.off" left of its
// label by an on/off option, flips the option on every click and follows the option's
// changes while on a stage.
class ToggleButton : public Button {
    RT_CLASS(ToggleButton)
public:
    rt::Ref<BoolValue> value;
    rt::Ref<display::DisplayObject> check;

    // Needs the tile "checkbox.off" for its layout; without it construction fails after
    // the tile registry's report.
    ToggleButton(const rt::Ref<BoolValue>& value, double x, double y, double width, double height,
                 const rt::Dynamic& ui, const rt::Ref<common::mutable_::Mutable>& text,
                 const rt::Dynamic& onClickFunc = rt::Dynamic());

    void update(const rt::Dynamic& e);
    bool onClick() override;
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;

private:
    // The box tile is looked up before anything is built, so that a missing one fails
    // while nothing has been made yet.
    ToggleButton(const rt::Dynamic& boxTile, const rt::Ref<BoolValue>& value, double x, double y, double width,
                 double height, const rt::Dynamic& ui, const rt::Ref<common::mutable_::Mutable>& text,
                 const rt::Dynamic& onClickFunc);
};

}  // namespace quonda::ui
