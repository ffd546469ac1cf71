#pragma once

#include <utility>

#include "platform/graphics4/Graphics.h"
#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace platform {
class Framebuffer;
class Image;
}

namespace render {

// Where the area renderer draws a frame: the graphics to draw with and the size of the
// whole output in pixels, which places the view's rectangle on it.
class FrameOutput : public rt::RefObj {
public:
    FrameOutput(rt::Ref<platform::graphics4::Graphics> g4, double width, double height)
        : g4(std::move(g4)), width(width), height(height) {}
    explicit FrameOutput(rt::Ref<platform::Image> target);

    // The graphics to draw with: a render target gives a new context at each call.
    rt::Ref<platform::graphics4::Graphics> graphics() const;

    rt::Ref<platform::graphics4::Graphics> g4;  // null for a render target
    rt::Ref<platform::Image> target;
    double width = 0, height = 0;

    // The window's frame buffer.
    static rt::Ref<FrameOutput> of(platform::Framebuffer* frame);
    // An output a script hands the renderer: a FrameOutput, a render target image, or the
    // script's own object with "g4", "width" and "height" (read by name: the script
    // defines them).
    static rt::Ref<FrameOutput> of(const rt::Dynamic& output);
};

}  // namespace render
