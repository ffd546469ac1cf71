/*
 * Answers size and pixel queries from the target image when there is one, and otherwise from the
 * running back end; without either, the size is 0 and the pixels are a default Pixels.
 */
#include "platform/Framebuffer.h"

#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "runtime/ScriptException.h"

namespace platform {

namespace {

// Graphics of any other image would draw into whatever was bound before.
rt::Ref<graphics4::Graphics> targetGraphics(Image* target) {
    if (!target || !target->isRenderTarget()) rt::throwError("Only a render target can be drawn into");
    return target->get_g4();
}

}  // namespace

// g4_ is made from target_, as the parameter has been moved from by then, so target_ must be
// declared before g4_ in the class.
Framebuffer::Framebuffer(rt::Ref<Image> target) : target_(std::move(target)), g4_(targetGraphics(target_.get())) {}

int Framebuffer::get_width() const {
    if (target_) return target_->get_width();
    Backend* b = System::backend();
    return b ? b->framebufferWidth() : 0;
}

int Framebuffer::get_height() const {
    if (target_) return target_->get_height();
    Backend* b = System::backend();
    return b ? b->framebufferHeight() : 0;
}

Pixels Framebuffer::readPixels() const {
    if (target_) return target_->readPixels();
    Backend* b = System::backend();
    return b ? b->readPixels() : Pixels();
}

}  // namespace platform
