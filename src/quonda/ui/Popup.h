#pragma once

#include <cstdint>

#include "quonda/ui/Tooltip.h"

namespace quonda::ui {

// A notice that runs itself: a tooltip that fades in, stays, fades out and removes itself,
// drifting by dy over its whole life when asked; onComplete runs once it has gone.
class Popup : public Tooltip {
    RT_CLASS(Popup)
public:
    static constexpr int32_t DURATION = 20;

    double hold = DURATION;
    double fadeOut = DURATION;
    rt::Dynamic onComplete;

    Popup(const rt::Ref<Container>& container, double x, double y, double dy,
          const rt::Ref<common::mutable_::Mutable>& message, int32_t color = 0xFFFFFF, double fadeIn = DURATION,
          double hold = DURATION, double fadeOut = DURATION, const rt::Ref<common::mutable_::Mutable>& font = nullptr,
          bool formatted = false, bool multiline = false, int32_t align = 1);

    // The phases, each the completion of the one before: stay, fade out, leave.
    void next();
    void hide();
    void _remove();
};

}  // namespace quonda::ui
