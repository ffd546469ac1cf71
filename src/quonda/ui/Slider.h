#pragma once

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/Class.h"

namespace quonda::ui {

class Container;
class SliderKnob;

// A horizontal track with a knob that edits a value from 0 to 1, drawn with a scroll-bar
// skin turned a quarter turn. Every change of the value dispatches "value_changed".
class Slider : public display::DisplayObjectContainer {
    RT_CLASS(Slider)
public:
    static constexpr const char* VALUE_CHANGED = "value_changed";

    rt::Ref<SliderKnob> knob;
    double _width = 0;
    double value = -1;
    display::InterfaceRef<scroll::ScrollUI> ui;

    // A null skin is "Null Object Reference", another object "Invalid Cast".
    Slider(const rt::Ref<Container>& container, double width, double value, const rt::Dynamic& ui);

    // Clamps to 0..1 (a value that is not a number counts as 0), places the knob and tells
    // the listeners when the value changed.
    void setValue(double v);
    void setKnobPos(double x);
    double getValue() const { return value; }
    double getWidth() const { return _width; }
    double getHeight();
    // How far the knob travels: the track less the knob, never below 0.
    double travel();

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace quonda::ui
