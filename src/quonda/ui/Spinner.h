#pragma once

#include <cstdint>

#include "quonda/ui/Clickable.h"
#include "quonda/ui/TextField.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::controls {
class IControls;
}

namespace quonda::ui {

class Container;
class Spinner;
class StaticButton;

// The spinner's number field: the spinner follows what is typed (clamped, the text left as
// typed), and Enter or leaving the field shows the spinner's value again; Enter also
// confirms. The Up and Down arrow keys spin.
class MyTextField : public ui::TextField {
    RT_CLASS(MyTextField)
public:
    rt::Ref<Spinner> spinner;

    MyTextField(const rt::Ref<Spinner>& spinner, const rt::Dynamic& container, double width, int32_t value);
    ~MyTextField() override;

    void gainFocus() override;
    void action(bool confirm) override;
    bool keyDown(int32_t key) override;
    void updated(const rt::Dynamic& e);
    void onUp(bool up);

    // The number a typed text reads as: commas dropped, the longest leading number taken
    // and rounded half up, kept inside the integer range; false when the text starts with
    // no number.
    static bool readNumber(const rt::String& text, int32_t& out);
};

// Integer input: a number field between a "<" and a ">" button (which repeat while held),
// bound to an observable integer kept between min and max; at either end a step wraps to
// the other. Left and right spin while it has the focus, and the select action or Enter
// dispatches "action".
class Spinner : public Clickable {
    RT_CLASS(Spinner)
public:
    static double BUTTON_W;
    static double PAD;
    static const char* const ACTION;

    rt::Ref<MyTextField> field;
    rt::Ref<StaticButton> up;
    rt::Ref<StaticButton> down;
    int32_t shift = -1;
    int32_t min = 0;
    int32_t max = 0;
    rt::Ref<common::mutable_::Mutable> value;
    rt::Ref<controls::IControls> controls;
    bool updateText_ = true;

    Spinner(const rt::Ref<Container>& container, int32_t min, int32_t max,
            const rt::Ref<common::mutable_::Mutable>& value, double width, double height);

    int32_t getValue();
    // Clamps and stores; true when the value changed.
    bool setValue(int32_t v, bool updateText = true);
    void updateValue(const rt::Dynamic& e);
    void spinUp();
    void spinDown();
    void setFocused();
    bool hasFocus();
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    bool onMove(int32_t dx, int32_t dy) override;
    void onHover(bool over, bool mouse) override;
    void onRelease(bool mouse) override;

private:
    int32_t step();
    // The text field and the two buttons, which hold this spinner.
    void makeParts(const rt::Ref<Container>& container, double width, double height);
};

}  // namespace quonda::ui
