#pragma once

#include "quonda/transition/Transition.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::display {
class DisplayObjectContainer;
}

namespace quonda::adv {

// The screen change: darkens a whole display container to black, runs its function while
// the picture is black (the function swaps the screen or the game state), holds, then
// brightens again and closes. It draws nothing: its tweens write the red, green and blue
// multipliers of the container it sits in, so everything in it goes dark, the new screen
// included. While it runs its input handler listens at the fixed priority 100, and select
// or cancel cut it short when allowed.
class DarkenFade : public transition::Transition {
    RT_CLASS(DarkenFade)
public:
    static constexpr int32_t PRIORITY = 100;

    rt::Dynamic func;  // function (), run once at the dark moment (or when cut short); then null
    rt::Ref<display::DisplayObjectContainer> parent_;
    bool canCancel = true;

    // Starts darkening container at once; parent is the region whose controls the fade hears.
    DarkenFade(const rt::Ref<ui::Container>& parent, const rt::Dynamic& func,
               const rt::Ref<display::DisplayObjectContainer>& container, double darkenFrames, double holdFrames,
               double fadeFrames, bool canCancel);

    // The dark phase: runs the function, then holds before brightening.
    void hold(double holdFrames, double fadeFrames);
    // Brightens over frames, then closes.
    void fadeIn(double frames);
    // Restores the container's colours as the fade goes.
    void destroy(event::Event* e) override;
    // The tweens write to the display parent, not to the fade.
    void advanceTracks(double dt) override;
    int32_t getPriority() override { return PRIORITY; }
    void incPriority() override {}
    void decPriority() override {}
    // Select on nothing or cancel: runs the function if it has not run and closes at once.
    void onEmptySelect() override;

    // The standard screen change over the whole window: frames of darkening, the function,
    // frames of brightening. Without a running application the function runs at once;
    // without an input hub it runs after the darkening frames, and there is no fade.
    static rt::Ref<DarkenFade> screen(const rt::Dynamic& func, double frames);

private:
    void runFunc();
};

}  // namespace quonda::adv
