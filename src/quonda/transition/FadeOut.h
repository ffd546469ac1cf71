#pragma once

#include <cstdint>

#include "quonda/transition/Transition.h"

namespace quonda::transition {

// Covers the region with an opaque colour that fades in, calls func once the region is
// covered (to change what lies beneath) and fades away again. It listens at 100 whatever
// its player's counter and leaves the counter alone. A skip runs func if it has not run
// yet and takes the fade off at once.
class FadeOut : public Transition {
    RT_CLASS(FadeOut)
public:
    rt::Dynamic func;  // function (), or null once called

    // Shows itself at once and starts fading in over `frames`.
    FadeOut(rt::Ref<ui::Container> container, rt::Dynamic func, double frames, int32_t color = 0);

    // The turning point: calls func and fades back out over `frames`.
    void fade(double frames);
    void onEmptySelect() override;
    int32_t getPriority() override { return 100; }
    void incPriority() override {}
    void decPriority() override {}

private:
    void runFunc();
};

}  // namespace quonda::transition
