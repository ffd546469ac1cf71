#include "platform/Framebuffer.h"

#include "platform/Backend.h"
#include "platform/System.h"

namespace platform {

int Framebuffer::get_width() const {
    Backend* b = System::backend();
    return b ? b->framebufferWidth() : 0;
}

int Framebuffer::get_height() const {
    Backend* b = System::backend();
    return b ? b->framebufferHeight() : 0;
}

Pixels Framebuffer::readPixels() const {
    Backend* b = System::backend();
    return b ? b->readPixels() : Pixels();
}

}  // namespace platform
