#pragma once

#include <cstdint>

#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui::scroll {

// The built-in scroll-bar skin: a track and a one-pixel knob stretched to its height, both
// SCROLL wide, the knob at least MIN_KNOB high.
class DefaultScrollUI : public ScrollUI {
    RT_CLASS(DefaultScrollUI)
public:
    static int32_t SCROLL;
    static int32_t MIN_KNOB;

    rt::Dynamic scrollbar_factory;
    rt::Dynamic knob_factory;

    // A missing track is opaque white, a missing knob opaque 0xB2B2B2.
    explicit DefaultScrollUI(rt::Dynamic scrollbar_factory = {}, rt::Dynamic knob_factory = {});

    bool isAlwaysVisible() override { return false; }
    double getWidth() override { return SCROLL; }
    double getMinKnobHeight() override { return MIN_KNOB; }
    rt::Ref<display::DisplayObject> createScrollbar(double height) override;
    rt::Ref<display::DisplayObject> createKnob() override;
    // Stretches the one-pixel knob to the height.
    void setKnobHeight(const rt::Dynamic& knob, double height) override;
    double getDarkness(int32_t state) override;
};

}  // namespace quonda::ui::scroll
