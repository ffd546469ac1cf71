#pragma once

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"

namespace quonda::ui {

class ProgressBar;

// The loading screen: a bar whose fill eases after the count of finished asset requests
// while the data loads, taken off the screen when the application dispatches "loaded".
class Preloader : public lerp::LerpSprite {
    RT_CLASS(Preloader)
public:
    rt::Ref<ProgressBar> progress;

    Preloader();

    // 500 by 30 in the built-in progress skin, red, starting empty.
    rt::Ref<ProgressBar> createProgressBar();
    // Each frame the fill heads, over 5 frame units, for the finished requests over the
    // larger of the expected and the started ones.
    void advanceFrame(double frames) override;
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    // Takes the preloader off its parent, which ends its listening.
    void complete(event::Event* e);

    // The loaded fraction; nothing expected nor started yet reads as empty.
    static double loadedFraction();
};

}  // namespace quonda::ui
