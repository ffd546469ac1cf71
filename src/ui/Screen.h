#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/ui/Container.h"
#include "runtime/ArrayObj.h"
#include "ui/IScreen.h"

namespace ui {

// A screen that is a region of the window: what windows, transitions and event scripts
// place on it goes into its display node, which sits at the bottom of the root container
// while the screen is current. The node scales a design size of 820 by 720 to the pixel size
// it is given, never smaller than that size and always with the pixel aspect.
class Screen : public quonda::ui::Container, public IScreen {
    RT_CLASS(Screen)
public:
    // The layers of the display node, in drawing order.
    static constexpr int32_t VIEW = 0;       // the 3D view's colour grading and shake
    static constexpr int32_t OVER_VIEW = 1;  // heads-up display, title menu
    static constexpr int32_t UI = 2;         // windows
    static constexpr int32_t OVER_UI = 3;    // above windows
    static constexpr double DESIGN_WIDTH = 820;
    static constexpr double DESIGN_HEIGHT = 720;

    // The screen's display node, in the root container from initScreen to destroyScreen.
    rt::Ref<quonda::display::DisplayObjectContainer> sprite;
    // The controls of the region's player; null: the adaptive controls of the input hub.
    rt::Dynamic controls;
    // The logical size, in design units.
    double width = DESIGN_WIDTH;
    double height = DESIGN_HEIGHT;
    // The layer containers by layer number (null where none was needed yet).
    rt::Ref<rt::ArrayObj> __layers = rt::make<rt::ArrayObj>();

    explicit Screen(rt::Dynamic controls = rt::Dynamic());

    void resize(int32_t width, int32_t height) override;
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;
    void setSize(double width, double height);

    // The node's place in its parent, in the parent's pixels, and its scale.
    double get_x() const;
    double set_x(double v);
    double get_y() const;
    double set_y(double v);
    double get_scaleX() const;
    double get_scaleY() const;

    void getRootBounds(quonda::display::Rectangle2D* bounds) override;
    double getWidth() override { return width; }
    double getHeight() override { return height; }
    // Puts the display on top of the layer (at its bottom with atBottom), making the layer
    // containers up to it. Layers run from 0 to MAX_LAYER.
    void addDisplay(const rt::Dynamic& display, int32_t layer = 0, bool atBottom = false) override;
    rt::Dynamic getControls() override;
    // No window of its own is open while the window layer has no widgets, so it goes on at once.
    void closeWindows(const rt::Dynamic& callback = rt::Dynamic(), bool flag = false) override;

    // Whether the screen is driven by the input hub's shared adaptive front.
    bool usesAdaptiveControls();

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

    static constexpr int32_t MAX_LAYER = 15;

protected:
    quonda::display::DisplayObjectContainer* layer(int32_t index);
};

}  // namespace ui
