/*
 * Answers from the pinned value, or from the platform on each call while that value is negative.
 */
#include "render/RenderTargetFlip.h"

#include "platform/Image.h"

namespace render {

int RenderTargetFlip::pinned_ = -1;

bool RenderTargetFlip::invertedY() {
    return pinned_ < 0 ? platform::Image::renderTargetsInvertedY() : pinned_ != 0;
}

void RenderTargetFlip::pin(int state) {
    pinned_ = state;
}

}  // namespace render
