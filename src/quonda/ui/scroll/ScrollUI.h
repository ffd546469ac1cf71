#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace quonda::display {
class DisplayObject;
}

namespace quonda::ui::scroll {

// How a scroll bar looks and how large its parts are: the track, the knob, the bar's width,
// the smallest knob, whether the track stays when there is nothing to scroll, and how much
// the knob darkens. Script-visible, so that reflection can tell a skin by it; an object of
// another class that answers the seven operations by name serves through `of`.
class ScrollUI : public rt::RefObj {
    RT_CLASS(ScrollUI)
public:
    virtual bool isAlwaysVisible() = 0;
    virtual double getWidth() = 0;
    virtual double getMinKnobHeight() = 0;
    // A new display object showing the track at the skin's width and that height.
    virtual rt::Ref<display::DisplayObject> createScrollbar(double height) = 0;
    // A new display object showing the knob.
    virtual rt::Ref<display::DisplayObject> createKnob() = 0;
    // Makes a knob from createKnob show a knob of that height.
    virtual void setKnobHeight(const rt::Dynamic& knob, double height) = 0;
    // The knob's colour multiplier: 0 normal, 1 hovered, 2 pressed.
    virtual double getDarkness(int32_t state) = 0;

    // The value as a skin: a ScrollUI itself, or an object of another class that answers all
    // seven operations by name (a script's object) behind an adapter; null for anything else.
    static rt::Ref<ScrollUI> of(const rt::Dynamic& v);
};

}  // namespace quonda::ui::scroll
