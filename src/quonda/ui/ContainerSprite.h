#pragma once

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Container.h"
#include "runtime/Class.h"

namespace quonda::ui {

// The standard screen region: a display container whose children are the layers, child n
// being layer n, made on demand, so a higher layer always draws over a lower one.
class ContainerSprite : public display::DisplayObjectContainer, public Container {
    RT_CLASS(ContainerSprite)
public:
    // Scratch point of getRootBounds, which thus allocates nothing.
    static rt::Ref<renderer::Point2D> point;
    // The highest layer addDisplay makes: a layer number from data cannot make the region
    // build containers without end.
    static constexpr int32_t MAX_LAYER = 15;

    double _width = 0;
    double _height = 0;
    rt::Ref<controls::IControls> controls;

    ContainerSprite(rt::Ref<controls::IControls> controls, double width, double height);

    void getRootBounds(display::Rectangle2D* rect) override;
    double getWidth() override { return _width; }
    double getHeight() override { return _height; }
    void setSize(double width, double height);
    void addDisplay(const rt::Dynamic& object, int32_t layer = 0, bool toBottom = false) override;
    rt::Dynamic getControls() override;
    // Closes the clickable windows of the window layer, from the top, and calls callback once
    // they have all gone. Unless immediate, windows that hold no priority stay open; a
    // window that refuses to close on cancel is closed at once, with a warning.
    void closeWindows(const rt::Dynamic& callback = rt::Dynamic(), bool immediate = false) override;

    // Calls first, then second, each when set.
    static void dualFunc(const rt::Dynamic& first, const rt::Dynamic& second);

protected:
    // What scripts read as the region's "sprite", its display node: the region itself.
    rt::Dynamic node() { return rt::Dynamic(static_cast<rt::RefObj*>(this)); }
};

}  // namespace quonda::ui
