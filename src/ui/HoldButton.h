#pragma once

#include "quonda/ui/Button.h"

namespace rt {
class StringMap;
}
namespace quonda::event {
class Event;
}

namespace ui {

// A button for actions that go on while it is held: every frame while pressed it runs its
// onHold script with the frame's step in the variable "frames"; letting go clicks it once.
class HoldButton : public quonda::ui::Button {
    RT_CLASS(HoldButton)
public:
    rt::Dynamic onHold;  // a parsed script, or null
    rt::Ref<rt::StringMap> vars;
    rt::Dynamic locals;
    bool firstFail = true;

    HoldButton(double x, double y, double width, double height, const rt::Dynamic& ui,
               const rt::Ref<quonda::common::mutable_::Mutable>& text, rt::Dynamic onHold, rt::Ref<rt::StringMap> vars,
               rt::Dynamic locals);

    void destroy(quonda::event::Event* e) override;
    void onHover(bool hover, bool fromPointer) override;
    // Takes the click without doing anything: a hold button clicks on release.
    bool onClick() override;
    void onPress(bool fromPointer) override;
    void onRelease(bool fromPointer) override;
    void enter_frame(quonda::event::Event* e);

private:
    void stopHold();
};

}  // namespace ui
