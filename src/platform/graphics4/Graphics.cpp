#include "platform/graphics4/Graphics.h"

#include "platform/Backend.h"
#include "platform/System.h"

namespace platform::graphics4 {

void Graphics::begin() {
    if (Backend* b = System::backend()) b->beginFrame();
}

void Graphics::clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) {
    if (Backend* b = System::backend()) b->clear(argb, depth, stencil);
}

void Graphics::end() {
    if (Backend* b = System::backend()) b->endFrame();
}

}  // namespace platform::graphics4
