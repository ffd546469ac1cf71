#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/ui/Container.h"
#include "ui/IScreen.h"

namespace ui {

// A screen that is a region of the window: what windows, transitions and event scripts
// place on it goes into its display node, which sits in the root container while the
// screen is current. Drawing comes with the renderer; the region is the whole window.
class Screen : public quonda::ui::Container, public IScreen {
    RT_CLASS(Screen)
public:
    // The screen's display node, on the root container from initScreen to destroyScreen.
    rt::Ref<quonda::display::DisplayObjectContainer> sprite;
    // The controls of the region's player; null: the adaptive controls of the input hub.
    rt::Dynamic controls;
    double width = 0;
    double height = 0;

    Screen();

    void resize(int32_t width, int32_t height) override;
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;

    void getRootBounds(quonda::display::Rectangle2D* bounds) override;
    double getWidth() override { return width; }
    double getHeight() override { return height; }
    void addDisplay(const rt::Dynamic& display, int32_t layer = 0, bool atBottom = false) override;
    rt::Dynamic getControls() override;
    // No window of its own is open while the window layer has no widgets, so it goes on at once.
    void closeWindows(const rt::Dynamic& callback = rt::Dynamic(), bool flag = false) override;
};

}  // namespace ui
