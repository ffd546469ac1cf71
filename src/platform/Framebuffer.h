#pragma once

#include "platform/Image.h"
#include "platform/Pixels.h"
#include "platform/graphics4/Graphics.h"
#include "runtime/Ref.h"

namespace platform {

// What a frame is drawn into: the window's frame buffer, handed to the frame listeners, or
// a render target image, which the display tree draws into as it draws the window.
class Framebuffer {
public:
    // Drawing into a render target image: its own graphics, its size and its pixels. Any
    // other image, or none, is a script error.
    explicit Framebuffer(rt::Ref<Image> target);

    graphics4::Graphics& g4() { return *g4_; }

    int get_width() const;
    int get_height() const;

    // The colour drawn so far in the current frame. Call it before the frame ends: once
    // the frame is shown the buffer's contents are undefined.
    Pixels readPixels() const;

private:
    Framebuffer() = default;
    friend class SystemObjects;

    rt::Ref<Image> target_;
    // Shared by reference: scripts may hold the drawing interface.
    rt::Ref<graphics4::Graphics> g4_ = rt::make<graphics4::Graphics>();
};

}  // namespace platform
