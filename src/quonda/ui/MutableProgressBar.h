#pragma once

#include <cstdint>

#include "quonda/ui/ProgressBar.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::event {
class Event;
}
namespace quonda::lerp {
class AnimatedObject;
}

namespace quonda::ui {

// A progress bar that shows an integer value between a minimum and a maximum, each held in
// an observable value, and redraws whenever one of them changes while it is on a stage. It
// can write "value/max", hide itself when empty or full, and preview an amount about to be
// added or removed as two pulsing segments drawn with the fill drawable again.
class MutableProgressBar : public ProgressBar {
    RT_CLASS(MutableProgressBar)
public:
    static int32_t FRAMES;

    rt::Ref<common::mutable_::Mutable> value;
    rt::Ref<common::mutable_::Mutable> min;
    rt::Ref<common::mutable_::Mutable> max;
    rt::Ref<common::mutable_::Mutable> text;
    int32_t hide = -1;
    int32_t add = 0;
    rt::Ref<lerp::AnimatedObject> addSprite;
    rt::Ref<lerp::AnimatedObject> addMaxSprite;
    rt::Ref<display::DisplayObject> addMask;
    rt::Ref<display::DisplayObject> addMaxMask;
    int32_t addMax = 0;

    // Null value or max is "Null Object Reference"; a missing min is a new value holding 0.
    MutableProgressBar(double width, double height, const rt::Dynamic& ui, int32_t color,
                       const rt::Ref<common::mutable_::Mutable>& value, const rt::Ref<common::mutable_::Mutable>& max,
                       bool showText, bool background = true, int32_t hide = -1,
                       const rt::Ref<common::mutable_::Mutable>& min = nullptr, bool vertical = false);

    virtual void init(event::Event* e);
    virtual void destroy(event::Event* e);
    // Redraws from the current values: tweened over 5 frame units for an event, at once for null.
    void update(event::Event* e);
    void setAdd(int32_t add, int32_t addMax = 0);
    void updateHide(double fraction);
    void updateAdd(int32_t base, int32_t max, int32_t amount, lerp::AnimatedObject* sprite,
                   display::DisplayObject* mask, double alphaFrom, double alphaTo);

    // The filled fraction at position q: 0 at or below the minimum (and for NaN), 1 at the top.
    double fraction(int32_t q);
};

}  // namespace quonda::ui
