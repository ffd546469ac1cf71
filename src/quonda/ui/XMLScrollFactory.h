#pragma once

#include <cstdint>

#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::ui {

// A scroll-bar skin read from a "scrollUI" element: track and knob looks from solid colours,
// tiles, window skins or knob skins, stacked from the element and its "child" elements; the
// bar's width and smallest knob come from the looks.
class XMLScrollFactory : public scroll::ScrollUI {
    RT_CLASS(XMLScrollFactory)
public:
    rt::Dynamic bar;
    rt::Dynamic knob;
    // The knob's multipliers for the states normal, hovered, pressed.
    rt::Ref<rt::ArrayObj> darkness;
    double width = 10;
    double knob_height = 10;
    bool visible = false;

    explicit XMLScrollFactory(const rt::Ref<platform::Xml>& xml);

    // Reads the looks of one element into bar and knob; tile and window or knob skins also
    // set the width and the knob height.
    void getFactories(const rt::Ref<platform::Xml>& xml);

    bool isAlwaysVisible() override { return visible; }
    double getWidth() override { return width; }
    double getMinKnobHeight() override { return knob_height; }
    // Without a track look the display object shows nothing.
    rt::Ref<display::DisplayObject> createScrollbar(double height) override;
    rt::Ref<display::DisplayObject> createKnob() override;
    // Without a knob look the knob shows nothing.
    void setKnobHeight(const rt::Dynamic& knob, double height) override;
    // The entry of darkness at the state; 0 outside it.
    double getDarkness(int32_t state) override;
};

}  // namespace quonda::ui
