#pragma once

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "quonda/ui/Button.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A button that takes the pointer itself, one priority step above its controls' counter (or
// at the top with max_priority), so it hears a press before the focus handler of the window
// that holds it. It swallows the events of a press it took, tracks the hover itself, and can
// repeat its click while held.
class StaticButton : public Button {
    RT_CLASS(StaticButton)
public:
    static constexpr int32_t NO_TOUCH = -100;
    static constexpr int32_t TOP_PRIORITY = 1000;
    static constexpr double FIRST_REPEAT = 20, REPEAT = 6;

    rt::Ref<controls::IControls> controls;
    bool mouse = false;
    bool max_priority = false;
    bool autoRepeat = false;
    bool mouseOver = false;
    int32_t touch = NO_TOUCH;
    double clickCt = 0;
    int32_t priority = -1;
    bool alt = false;
    rt::Dynamic onPressFunc;
    rt::Dynamic onReleaseFunc;

    StaticButton(const rt::Ref<controls::IControls>& controls, double x, double y, double width, double height,
                 const rt::Dynamic& ui, const rt::Ref<common::mutable_::Mutable>& text);

    int32_t getPriority();
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void enter_frame(event::Event* e);
    void touchRelease() {}
    void modal(const rt::Dynamic& e);
    void down(event::Event* e);
    void release_(event::Event* e);
    void up(event::Event* e);
    void move(event::Event* e);
};

}  // namespace quonda::ui
