#pragma once

#include "platform/Pixels.h"
#include "platform/graphics4/Graphics.h"
#include "runtime/Ref.h"

namespace platform {

// The window's frame buffer, handed to the frame listeners.
class Framebuffer {
public:
    graphics4::Graphics& g4() { return *g4_; }

    int get_width() const;
    int get_height() const;

    // The colour drawn so far in the current frame. Call it before the frame ends: once
    // the frame is shown the buffer's contents are undefined.
    Pixels readPixels() const;

private:
    Framebuffer() = default;
    friend class SystemObjects;

    // Shared by reference: scripts may hold the drawing interface.
    rt::Ref<graphics4::Graphics> g4_ = rt::make<graphics4::Graphics>();
};

}  // namespace platform
