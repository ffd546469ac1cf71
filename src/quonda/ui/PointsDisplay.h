#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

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

// A row of pips showing a small integer held in an observable value: filled pips up to the
// value, empty ones after. A previewed change makes the pips it would add or remove pulse in
// colour; pips below the minimum are tinted as fixed. Every child is a pip.
class PointsDisplay : public display::DisplayObjectContainer {
    RT_CLASS(PointsDisplay)
public:
    rt::Dynamic off;
    rt::Dynamic on;
    rt::Ref<common::mutable_::Mutable> mutable_;
    int32_t add = 0;
    rt::Ref<common::mutable_::Mutable> min;

    // A null value is "Null Object Reference"; a count of 0 or less makes no pips.
    PointsDisplay(rt::Dynamic off, rt::Dynamic on, const rt::Ref<common::mutable_::Mutable>& mutable_, int32_t count,
                  double spacing, int32_t add = 0, const rt::Ref<common::mutable_::Mutable>& min = nullptr);

    void init(event::Event* e);
    void destroy(event::Event* e);
    void update(event::Event* e);
    void setAdd(int32_t add);
    // Stops a pip's pulse and tints it by hue, or starts its pulse (hue 90 to 180 and back).
    static void setAddFade(lerp::AnimatedObject* pip, bool fade, int32_t hue);
};

}  // namespace quonda::ui
