#pragma once

#include <cstdint>

#include "quonda/ui/ContainerSprite.h"
#include "ui/IScreen.h"

namespace ui {

// A screen that is a region of the window: what windows, transitions and event scripts
// place on it goes into its layers. It sits at the bottom of the root container while it is
// current, and scales a design size of 820 by 720 to the pixel size it is given, never
// smaller than that size and always with the pixel aspect.
class Screen : public quonda::ui::ContainerSprite, public IScreen {
    RT_CLASS(Screen)
public:
    // The layers, in drawing order.
    static constexpr int32_t VIEW = 0;       // the 3D view's colour grading and shake
    static constexpr int32_t OVER_VIEW = 1;  // heads-up display, title menu
    static constexpr int32_t UI = 2;         // windows
    static constexpr int32_t OVER_UI = 3;    // above windows
    static constexpr double DESIGN_WIDTH = 820;
    static constexpr double DESIGN_HEIGHT = 720;

    // controls: the region's player's; null: the adaptive controls of the input hub.
    explicit Screen(rt::Dynamic controls = rt::Dynamic());

    void resize(int32_t width, int32_t height) override;
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;

    rt::Dynamic getControls() override;

    // Whether the screen is driven by the input hub's shared adaptive front.
    bool usesAdaptiveControls();
};

}  // namespace ui
