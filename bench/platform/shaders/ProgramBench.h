#pragma once

// Running the real back end on the offscreen driver for GPU program benchmarks: the system
// started headless on the software rasteriser, and one frame at a time.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <span>

#include "platform/Framebuffer.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"

namespace programbench {

inline std::function<void(platform::graphics4::Graphics&)>& frameDrawer() {
    static std::function<void(platform::graphics4::Graphics&)> draw;
    return draw;
}

// Starts the system headless, drawing each frame with frameDrawer(); the Mesa shader cache is disabled (cold) or kept
// in `cacheDir`.
inline void startSystem(bool coldCache, const char* cacheDir) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (coldCache) {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    } else {
        unsetenv("MESA_SHADER_CACHE_DISABLE");
        setenv("MESA_SHADER_CACHE_DIR", cacheDir, 1);
    }
    platform::SystemOptions options;
    options.width = 64;
    options.height = 48;
    options.headless = true;
    options.framebuffer.verticalSync = false;
    platform::System::start(options);
    platform::System::notifyOnFrames([](std::span<platform::Framebuffer* const> fbs) {
        platform::graphics4::Graphics& g = fbs[0]->g4();
        g.begin();
        if (frameDrawer()) frameDrawer()(g);
        g.end();
    });
}

// Runs one frame with `draw` inside the frame buffer's pass.
inline void runFrame(const std::function<void(platform::graphics4::Graphics&)>& draw) {
    frameDrawer() = draw;
    platform::System::run(1);
    frameDrawer() = nullptr;
}

// The full-screen quad of the screen-quad program: a two-float "vPos" layout, its four
// corners and the indices of its two triangles.
struct ScreenQuad {
    rt::Ref<platform::graphics4::VertexStructure> layout = rt::make<platform::graphics4::VertexStructure>();
    rt::Ref<platform::graphics4::VertexBuffer> vertices;
    rt::Ref<platform::graphics4::IndexBuffer> indices = rt::make<platform::graphics4::IndexBuffer>(6);

    ScreenQuad() {
        layout->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
        vertices = rt::make<platform::graphics4::VertexBuffer>(4, layout);
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        std::copy(std::begin(corners), std::end(corners), vertices->lock()->data.begin());
        vertices->unlock();
        const uint32_t six[] = {0, 1, 2, 2, 1, 3};
        std::copy(std::begin(six), std::end(six), indices->lock()->data.begin());
        indices->unlock();
    }
};

}  // namespace programbench
