#pragma once

// The window's frame buffer as the frame reads its output: graphics and size by name.

#include "platform/graphics4/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace render::testing {

class WindowOutput : public rt::RefObj {
    RT_CLASS(WindowOutput)
public:
    rt::Ref<platform::graphics4::Graphics> g4;
    int32_t width = 0, height = 0;
};
inline void WindowOutput::reflect(rt::ClassBuilder<WindowOutput>& c) {
    c.name("render.testing.WindowOutput")
        .noCtor()
        .field("g4", &WindowOutput::g4)
        .field("width", &WindowOutput::width)
        .field("height", &WindowOutput::height);
}

}  // namespace render::testing
