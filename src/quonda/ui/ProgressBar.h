#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ProgressBarFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::display {
class ScissorSprite;
}
namespace quonda::lerp {
class LerpSprite;
}

namespace quonda::ui {

// A horizontal or vertical bar drawn by a progress-bar skin. The fill drawable is made once
// and never resized: it is clipped to the bar's rectangle carried through an invisible mask
// sprite, whose scale along the bar is the filled fraction (set at once or tweened).
class ProgressBar : public display::DisplayObjectContainer {
    RT_CLASS(ProgressBar)
public:
    rt::Ref<display::ScissorSprite> progress;
    rt::Ref<display::DisplayObjectContainer> masks;
    rt::Ref<lerp::LerpSprite> mask;
    bool vertical = false;
    display::InterfaceRef<ProgressBarFactory> ui;
    double _width = 0;

    // A null skin is "Null Object Reference", an object that is no progress-bar skin
    // "Invalid Cast".
    ProgressBar(double width, double height, const rt::Dynamic& ui, int32_t color, double initial = 1.0,
                bool background = true, bool vertical = false);

    // Moves the fill to the skin's fraction for value, snapped to whole pixels: at once
    // (frames 0, stopping a running fill tween) or tweened over frames frame units.
    // onComplete runs once the fill has arrived.
    virtual void setProgress(double value, int32_t frames = 0, const rt::Dynamic& onComplete = rt::Dynamic());

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    // The skin behind a value handed in by name.
    static display::InterfaceRef<ProgressBarFactory> skinOf(const rt::Dynamic& ui);
};

}  // namespace quonda::ui
