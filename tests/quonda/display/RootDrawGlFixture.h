#pragma once

// The application's root drawn on the real driver (SDL's offscreen driver over Mesa's
// software rasteriser) at a window size the test gives, cleared to black or a colour the test gives (depth to far), and
// read back after each frame; a colour check with a little rounding allowed and painted
// images.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>

#include "DisplayFixture.h"
#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/app/Application.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/Shader.h"

namespace quonda::display::test {

inline constexpr uint32_t kBlack = 0xFF000000u;

// Each channel within 2 of the wanted one.
inline void expectColour(uint32_t got, uint32_t want, int x, int y) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > 2) {
            ADD_FAILURE() << "at (" << x << ", " << y << ") got " << std::hex << got << ", want " << want;
            return;
        }
    }
}

// A w x h image whose pixel colours colourAt gives.
template <class F>
rt::Ref<platform::Image> paint(int w, int h, F colourAt) {
    auto image = platform::Image::create(w, h);
    auto texels = image->lock();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colourAt(x, y);
            uint8_t* p = &texels[static_cast<size_t>(y * w + x) * 4];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = 0xFF;
        }
    image->unlock();
    return image;
}

class RootDrawGlFixture : public ::testing::Test {
protected:
    // Starts the window and the application, each frame cleared to `clear` before the
    // root is drawn; the registrations are the caller's.
    void start(int width, int height, uint32_t clear = kBlack) {
        platform::SystemOptions options;
        options.width = width;
        options.height = height;
        options.headless = true;
        options.framebuffer.verticalSync = false;
        testing::internal::CaptureStdout();
        platform::System::start(options);
        testing::internal::GetCapturedStdout();
        app::Application::setInstance(nullptr);
        display::test::forgetShaders();
        renderer::shader::BitmapShader2D::linearDefault = false;
        app = rt::make<app::Application>();
        platform::System::notifyOnFrames([this, clear](std::span<platform::Framebuffer* const> fbs) {
            auto& g = fbs[0]->g4();
            g.begin();
            g.clear(clear, 1.0, std::nullopt);
            app->renderRoot(fbs[0]);
            if (drawAfterRoot) drawAfterRoot(*fbs[0]);
            pixels = fbs[0]->readPixels();
            g.end();
            renderer::shader::Shader::current = nullptr;
        });
    }
    void TearDown() override {
        if (app) app->root->removeAll(0);
        display::test::forgetShaders();
        display::ScissorSprite::currentScissor = nullptr;
        // The shared quads live in the driver of this window: the next test's window makes
        // its own.
        if (renderer::QuadRenderable::SCREEN_QUAD) renderer::QuadRenderable::SCREEN_QUAD->dispose();
        renderer::QuadRenderable::SCREEN_QUAD = nullptr;
        renderer::QuadRenderable::ibo = nullptr;
        renderer::QuadRenderable::ibo_count = -1;
        app = nullptr;
        app::Application::setInstance(nullptr);
        platform::System::shutdown();
    }

    struct Probe {
        int x, y;
        uint32_t want;
    };
    // Draws one frame and checks the probes against it.
    void drawAndCheck(std::initializer_list<Probe> probes) {
        ASSERT_EQ(platform::System::run(1), 1);
        for (const Probe& p : probes) expectColour(pixels.argbAt(p.x, p.y), p.want, p.x, p.y);
    }

    rt::Ref<app::Application> app;
    // What a test draws itself, over the root, before the frame is read back.
    std::function<void(platform::Framebuffer&)> drawAfterRoot;
    platform::Pixels pixels;
};

}  // namespace quonda::display::test
