#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::adv {

// The screen change: darkens the window, calls its function while the window is dark,
// then brightens again. The colour tween comes with the tween and window layers; the
// timing is already here, so whatever waits on the dark moment waits the same frames.
class DarkenFade : public rt::RefObj {
    RT_CLASS(DarkenFade)
public:
    rt::Dynamic func;
    double darkenFrames = 30;
    double holdFrames = 0;
    double fadeFrames = 30;
    // Frames run so far, and whether the dark moment has come.
    double elapsed = 0;
    bool called = false;

    DarkenFade(rt::Dynamic func, double darkenFrames, double holdFrames, double fadeFrames);

    // The standard screen change over frames; without a running application the function
    // runs at once.
    static rt::Ref<DarkenFade> screen(const rt::Dynamic& func, double frames);

    // One frame of amount; false once the fade is over.
    bool step(double amount);
    bool isDone() const;

private:
    void callDark();
};

}  // namespace quonda::adv
