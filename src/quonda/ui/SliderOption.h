#pragma once

#include "quonda/ui/StringButton.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

class Container;
class FloatValue;
class Slider;

// The option-list row of a number option: the label left of the split, a slider from 0 to
// 1 right of it, and the value at the row's end. Left and right moves step the slider by
// 1/16; every change of the slider, whatever made it, is written into the option.
class SliderOption : public StringButton {
    RT_CLASS(SliderOption)
public:
    static constexpr double STEP = 0.0625;

    rt::Ref<Slider> slider;
    rt::Ref<FloatValue> value;
    // The value's text beside the slider.
    rt::Ref<common::mutable_::Mutable> shown;
    static constexpr double VALUE_WIDTH = 64;

    SliderOption(const rt::Ref<Container>& container, const display::InterfaceRef<ItemHandler>& handler,
                 const rt::String& section, const rt::Ref<FloatValue>& value, double x, double y, double width,
                 double split, const rt::Dynamic& ui);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    bool onMove(int32_t dx, int32_t dy) override;
    // Moves the slider to v clamped to 0..1; true when it moved.
    bool setValue(double v);
    void updateValue(const rt::Dynamic& e);
    void update(const rt::Dynamic& e);
    void showValue();
};

}  // namespace quonda::ui
