#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/Class.h"

namespace quonda::renderer {
class Point2D;
}

namespace quonda::ui {

class Container;

// The information panel beside a window: an info object (anything with a method "addInfo")
// draws its description into it; the panel sizes itself to what was drawn, puts the
// "details" window skin behind it and keeps inside its screen region. Hidden while it shows
// nothing.
class Details : public display::DisplayObjectContainer {
    RT_CLASS(Details)
public:
    static constexpr int32_t PAD = 4;
    static rt::Ref<renderer::Point2D>& point();

    int32_t width = 0;
    int32_t height = 0;
    rt::Dynamic info;
    rt::Ref<Container> container;

    Details(rt::Ref<Container> container, int32_t width);

    // Draws info (null hides the panel); the same info again draws nothing. An info object
    // without "addInfo" is "Null Function Pointer".
    void setInfo(const rt::Dynamic& info, const rt::Dynamic& additional = rt::Dynamic());
    void setString(const rt::Dynamic& text);
    // As setInfo, then places the panel above or below an element spanning y to y + height
    // of the parent window, wherever it fits inside the region.
    void setInfoPos(const rt::Dynamic& info, double y, double height, const rt::Dynamic& additional = rt::Dynamic());
    void setStringPos(const rt::Dynamic& text, double y, double height);
    void refresh();
    // Room for content a subclass appends; draws nothing here.
    int32_t addAdditional(const rt::Dynamic& panel, int32_t a, int32_t b, int32_t y);
    rt::Dynamic getInfo() const { return info; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

private:
    void keepInside();
    rt::Dynamic tooltipOf(const rt::Dynamic& text);
};

}  // namespace quonda::ui
