#pragma once

#include "quonda/ui/Preloader.h"
#include "ui/IScreen.h"

namespace platform {
class Image;
}

namespace ui {

// The game's loading screen: the engine's progress bar dressed with the game's logo, a dark
// strip and a line naming what is being loaded, laid out in a frame of 1280 by 720 that is
// scaled to fit the window and centred in it.
class MyPreloader : public quonda::ui::Preloader, public IScreen {
    RT_CLASS(MyPreloader)
public:
    static constexpr double FRAME_WIDTH = 1280;
    static constexpr double FRAME_HEIGHT = 720;

    MyPreloader();

    // The logo over the frame's top, scaled so that 100 units stay free below it; a null
    // image leaves the screen without a logo.
    void setBackground(const rt::Ref<platform::Image>& image);
    void resize(int32_t width, int32_t height) override;
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;
};

}  // namespace ui
