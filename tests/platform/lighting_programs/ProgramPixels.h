#pragma once

// Drawing one registry program pair into small float targets and reading the results back
// exactly, for comparison with the same formulas worked out in the test.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/TypedArray.h"
#include "support/OffscreenGpu.h"

namespace testsupport {

using Texel = std::array<float, 4>;

// The texels of a target, row 0 first (GL's rows: the bottom one).
struct TargetTexels {
    int width = 0;
    int height = 0;
    std::vector<Texel> texels;
    const Texel& at(int x, int y) const { return texels[static_cast<size_t>(y * width + x)]; }
};

inline std::string pixelName(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

class ProgramPixelTest : public OffscreenFrameTest {
protected:
    using Graphics = platform::graphics4::Graphics;
    using PipelineState = platform::graphics4::PipelineState;
    using VertexStructure = platform::graphics4::VertexStructure;
    using VertexData = platform::graphics4::VertexData;

    // A pipeline of two registry programs; colour and alpha blend with the factor codes
    // given (by default the source replaces what is there).
    static rt::Ref<PipelineState> programs(const char* vertex, const char* fragment, rt::Ref<VertexStructure> layout,
                                           int32_t source = 1, int32_t destination = 2) {
        auto p = rt::make<PipelineState>();
        p->inputLayout = std::move(layout);
        p->vertexShader = platform::Shaders::vertex(vertex);
        p->fragmentShader = platform::Shaders::fragment(fragment);
        p->blendSource = p->alphaBlendSource = source;
        p->blendDestination = p->alphaBlendDestination = destination;
        p->compile();
        return p;
    }

    static rt::Ref<VertexStructure> layout(std::initializer_list<std::pair<const char*, VertexData>> elements) {
        auto s = rt::make<VertexStructure>();
        for (const auto& [name, kind] : elements) s->add(rt::String(name), kind);
        return s;
    }

    // Quads of four vertices each, written as given, drawn with two triangles apiece.
    void drawQuads(Graphics& g, const rt::Ref<VertexStructure>& structure, const std::vector<float>& floats) {
        drawQuadList(g, structure, floats);
    }

    // The full-screen pass quad of the screen-quad program, texture coordinates 0..1 over
    // the target with v = 0 on its first row.
    void drawScreenQuad(Graphics& g, PipelineState* p) {
        set(g, p, "crop", {0.5f, 0.5f, 0.5f, 0.5f});
        set(g, p, "screenCrop", {1, 1, 0, 0});
        drawQuads(g, layout({{"vPos", VertexData::Float32_2X}}), {-1, -1, 1, -1, -1, 1, 1, 1});
    }

    // The names a variant of a program under test leaves out, which it may then not declare;
    // every other name set must be declared.
    static inline std::set<std::string> leftOut;

    // Any uniform, matrices column by column.
    static void set(Graphics& g, PipelineState* p, const char* name, std::vector<float> values) {
        auto location = p->getConstantLocation(rt::String(name));
        if (leftOut.count(name) && !location->declared()) return;
        ASSERT_TRUE(location->declared()) << name;
        auto a = rt::make<rt::Float32Array>(static_cast<int32_t>(values.size()));
        a->data = std::move(values);
        g.setFloats(location.get(), a.get());
    }

    // A float texture, rows from the top (v = 0 first), read with point sampling and
    // clamped addressing unless linear is asked.
    static rt::Ref<platform::Image> floatImage(int width, int height, const std::function<Texel(int, int)>& texel) {
        auto image = platform::Image::create(width, height, platform::TextureFormat::RGBA128);
        std::span<uint8_t> bytes = image->lock();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Texel t = texel(x, y);
                std::memcpy(bytes.data() + 16 * (y * width + x), t.data(), 16);
            }
        image->unlock();
        return image;
    }
    static void texture(Graphics& g, PipelineState* p, const char* name, platform::Image* image, bool linear = false) {
        auto unit = p->getTextureUnit(rt::String(name));
        if (leftOut.count(name) && unit->unit() < 0) return;
        ASSERT_GE(unit->unit(), 0) << name;
        g.setTextureAt(unit.get(), image);
        g.setTextureParameters(unit.get(), 2, 2, linear ? 1 : 0, linear ? 1 : 0, 0);
    }

    // A 3D texture of one float per cell (r; x fastest), point sampled and clamped, bound
    // straight to the unit of the sampler name; the platform makes no 3D images.
    void volume(PipelineState* p, const char* name, int width, int depth, int height,
                const std::function<float(int, int, int)>& cell) {
        std::vector<float> texels;
        for (int z = 0; z < height; ++z)
            for (int y = 0; y < depth; ++y)
                for (int x = 0; x < width; ++x) texels.insert(texels.end(), {cell(x, y, z), 0.0f, 0.0f, 1.0f});
        if (volume_ == 0) glGenTextures(1, &volume_);
        const GLint unit = p->getTextureUnit(rt::String(name))->unit();
        ASSERT_GE(unit, 0) << name;
        // The device makes its own textures on the unit that is active; leave it so.
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_3D, volume_);
        glBindSampler(static_cast<GLuint>(unit), 0);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, width, depth, height, 0, GL_RGBA, GL_FLOAT, texels.data());
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
        glActiveTexture(static_cast<GLenum>(active));
    }

    // Draws into `targets` float targets of width x height, all cleared to 0 first, and
    // returns what each holds afterwards.
    std::vector<TargetTexels> render(int width, int height, int targets, const std::function<void(Graphics&)>& draw) {
        std::vector<rt::Ref<platform::Image>> images;
        for (int i = 0; i < targets; ++i)
            images.push_back(platform::Image::createRenderTarget(width, height, platform::TextureFormat::RGBA128));
        std::vector<TargetTexels> result(static_cast<size_t>(targets));
        drawFrame([&](Graphics&) {
            auto g = images[0]->get_g4();
            g->begin(std::vector<rt::Ref<platform::Image>>(images.begin() + 1, images.end()));
            g->clear(0x00000000u, 1.0);
            draw(*g);
            for (int i = 0; i < targets; ++i) {
                TargetTexels& t = result[static_cast<size_t>(i)];
                t.width = width;
                t.height = height;
                t.texels.resize(static_cast<size_t>(width * height));
                glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
                glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, t.texels.data());
            }
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            g->end();
        });
        return result;
    }

    void TearDown() override {
        if (volume_ != 0) glDeleteTextures(1, &volume_);
        OffscreenFrameTest::TearDown();
    }

    static void expectTexel(const Texel& got, const Texel& want, float tolerance, const std::string& where) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[static_cast<size_t>(c)], want[static_cast<size_t>(c)], tolerance)
                << where << " channel " << c;
    }

private:
    GLuint volume_ = 0;
};

}  // namespace testsupport
