#pragma once

// Running one pair of registry programs on the offscreen driver: float render targets read
// back exactly, float input images, and the CPU side of their sampling for references.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "platform/math/FastMatrix3.h"
#include "platform/math/FastMatrix4.h"
#include "support/OffscreenGpu.h"

namespace worldprograms {

using Vec4 = std::array<float, 4>;
using platform::Image;
using platform::graphics4::Graphics;
using platform::graphics4::PipelineState;

// A float image on the CPU, texel (x, y) with y the row GL numbers from texture
// coordinate 0: render targets read back and images uploaded agree on it.
struct Texels {
    int width = 0;
    int height = 0;
    std::vector<Vec4> texels;

    Texels() = default;
    Texels(int w, int h, Vec4 fill = {}) : width(w), height(h), texels(static_cast<size_t>(w * h), fill) {}
    Vec4& at(int x, int y) { return texels[static_cast<size_t>(y * width + x)]; }
    const Vec4& at(int x, int y) const { return texels[static_cast<size_t>(y * width + x)]; }

    // Nearest texel at a texture coordinate, repeating or clamped.
    Vec4 nearest(float u, float v, bool repeat = false) const {
        auto index = [&](float t, int size) {
            int i = static_cast<int>(std::floor(t * static_cast<float>(size)));
            if (repeat) return ((i % size) + size) % size;
            return std::min(std::max(i, 0), size - 1);
        };
        return at(index(u, width), index(v, height));
    }

    // Bilinear filtering with clamped edges, as a linear sampler reads.
    Vec4 linear(float u, float v) const {
        const float x = u * static_cast<float>(width) - 0.5f;
        const float y = v * static_cast<float>(height) - 0.5f;
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const float ax = x - fx;
        const float ay = y - fy;
        auto texel = [&](int i, int j) {
            return at(std::min(std::max(i, 0), width - 1), std::min(std::max(j, 0), height - 1));
        };
        const int i = static_cast<int>(fx);
        const int j = static_cast<int>(fy);
        Vec4 out{};
        for (int c = 0; c < 4; ++c) {
            const float top = texel(i, j)[c] + ax * (texel(i + 1, j)[c] - texel(i, j)[c]);
            const float bottom = texel(i, j + 1)[c] + ax * (texel(i + 1, j + 1)[c] - texel(i, j + 1)[c]);
            out[c] = top + ay * (bottom - top);
        }
        return out;
    }

    // The GPU copy, full floats.
    rt::Ref<Image> upload() const {
        auto image = Image::create(width, height, platform::TextureFormat::RGBA128);
        std::span<uint8_t> bytes = image->lock();
        std::memcpy(bytes.data(), texels.data(), texels.size() * sizeof(Vec4));
        image->unlock();
        return image;
    }
};

// A texture array of the layers given (all of one size).
inline rt::Ref<Image> uploadArray(const std::vector<Texels>& layers) {
    std::vector<rt::Ref<Image>> images;
    for (const Texels& t : layers) images.push_back(t.upload());
    auto array = Image::createArray(images);
    // Made on the GPU now: making a texture while others are bound takes unit 0's binding.
    array->texture();
    return array;
}

// A matrix from its rows, as the programs apply it (M × v).
inline rt::Ref<platform::math::FastMatrix4> matrix(const std::array<Vec4, 4>& rows) {
    auto m = rt::make<platform::math::FastMatrix4>();
    float* f = &m->_00;  // column by column
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) f[4 * c + r] = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return m;
}

inline std::array<Vec4, 4> identityRows() {
    return {Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 1, 0}, Vec4{0, 0, 0, 1}};
}

// A 3x3 matrix from its rows.
inline rt::Ref<platform::math::FastMatrix3> matrix3(const std::array<std::array<float, 3>, 3>& rows) {
    auto m = rt::make<platform::math::FastMatrix3>();
    float* f = &m->_00;  // column by column
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) f[3 * c + r] = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return m;
}

// What a pass left in its targets.
struct Readback {
    std::vector<Texels> targets;
    std::vector<float> depth;  // window depth per pixel, when asked for
    float depthAt(int x, int y) const { return depth[static_cast<size_t>(y * targets[0].width + x)]; }
};

// The vertex layout of named float elements, in order.
inline rt::Ref<platform::graphics4::VertexStructure> layout(
    std::initializer_list<std::pair<const char*, int>> elements) {
    using platform::graphics4::VertexData;
    auto s = rt::make<platform::graphics4::VertexStructure>();
    const VertexData kinds[] = {VertexData::Float32_1X, VertexData::Float32_2X, VertexData::Float32_3X,
                                VertexData::Float32_4X};
    for (const auto& [name, count] : elements) s->add(rt::String(name), kinds[count - 1]);
    return s;
}

class ProgramTest : public testsupport::OffscreenFrameTest {
protected:
    // A pipeline of two registry programs by file name, built from their sources alone.
    static rt::Ref<PipelineState> pipeline(const char* vertexFile, const char* fragmentFile,
                                           rt::Ref<platform::graphics4::VertexStructure> structure,
                                           const std::function<void(PipelineState&)>& setUp = {}) {
        auto p = rt::make<PipelineState>();
        p->inputLayout = std::move(structure);
        for (const platform::Shaders::Program& program : platform::Shaders::programs()) {
            if (program.file == vertexFile) p->vertexShader = rt::make<platform::graphics4::VertexShader>(program.data);
            if (program.file == fragmentFile)
                p->fragmentShader = rt::make<platform::graphics4::FragmentShader>(program.data);
        }
        EXPECT_TRUE(p->vertexShader && p->fragmentShader) << vertexFile << " " << fragmentFile;
        if (setUp) setUp(*p);
        p->compile();
        return p;
    }

    // Triangles from a vertex list of whole vertices (every float of each, in layout
    // order); quads take four corners each, as 0 1 2 and 2 1 3.
    static void drawQuads(Graphics& g, PipelineState* p, const std::vector<float>& vertices) {
        g.setPipeline(p);
        testsupport::drawQuadList(g, p->inputLayout, vertices);
    }

    // One pass into `count` float targets of w x h, cleared to `clear` (and depth to
    // `clearDepth`), read back after `draw`; with `readDepth` the depth buffer too.
    Readback pass(int w, int h, int count, uint32_t clear, const std::function<void(Graphics&)>& draw,
                  bool readDepth = false, double clearDepth = 1.0) {
        Readback out;
        drawFrame([&](Graphics&) {
            std::vector<rt::Ref<Image>> targets;
            // The first target carries the depth and stencil, as the G-buffer's normal does.
            for (int i = 0; i < count; ++i)
                targets.push_back(Image::createRenderTarget(w, h, platform::TextureFormat::RGBA128,
                                                            i == 0 ? platform::DepthStencilFormat::Depth24Stencil8
                                                                   : platform::DepthStencilFormat::NoDepthAndStencil));
            auto g = targets[0]->get_g4();
            g->begin(std::vector<rt::Ref<Image>>(targets.begin() + 1, targets.end()));
            g->clear(clear, clearDepth);
            draw(*g);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            for (int i = 0; i < count; ++i) {
                Texels t(w, h);
                glReadBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
                glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, t.texels.data());
                out.targets.push_back(std::move(t));
            }
            if (readDepth) {
                out.depth.resize(static_cast<size_t>(w * h));
                glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, out.depth.data());
            }
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            g->end();
        });
        return out;
    }

    // Binds an image to a program's texture by name, read at texel centres alike by
    // any filter; nearest and clamped unless `linear` or `repeat` ask otherwise.
    static void texture(Graphics& g, PipelineState* p, const char* name, Image* image, bool linear = false,
                        bool repeat = false) {
        auto unit = p->getTextureUnit(rt::String(name));
        EXPECT_GE(unit->unit(), 0) << name;
        if (image->layers() > 0)
            g.setTextureArray(unit.get(), image);
        else
            g.setTextureAt(unit.get(), image);
        const int address = repeat ? 0 : 2;
        const int filter = linear ? 1 : 0;
        g.setTextureParameters(unit.get(), address, address, filter, filter, 0);
    }

    static void set(Graphics& g, PipelineState* p, const char* name, Vec4 v) {
        auto at = p->getConstantLocation(rt::String(name));
        EXPECT_TRUE(at->declared()) << name;
        g.setFloat4(at.get(), v[0], v[1], v[2], v[3]);
    }
    static void set(Graphics& g, PipelineState* p, const char* name, const std::array<std::array<float, 3>, 3>& rows) {
        auto at = p->getConstantLocation(rt::String(name));
        EXPECT_TRUE(at->declared()) << name;
        g.setMatrix3(at.get(), matrix3(rows).get());
    }
    static void set(Graphics& g, PipelineState* p, const char* name, float x) {
        auto at = p->getConstantLocation(rt::String(name));
        EXPECT_TRUE(at->declared()) << name;
        g.setFloat(at.get(), x);
    }
    static void set(Graphics& g, PipelineState* p, const char* name, const std::array<Vec4, 4>& rows) {
        auto at = p->getConstantLocation(rt::String(name));
        EXPECT_TRUE(at->declared()) << name;
        g.setMatrix(at.get(), matrix(rows).get());
    }
};

// The screen quad of the full-screen passes: texture coordinate (x + 0.5) / w,
// (y + 0.5) / h at pixel (x, y) of a w x h target.
class ScreenPassTest : public ProgramTest {
protected:
    rt::Ref<PipelineState> screenPipeline(const char* fragmentFile,
                                          const std::function<void(PipelineState&)>& setUp = {}) {
        return pipeline("screenquad.vert", fragmentFile, layout({{"vPos", 2}}), setUp);
    }
    static void drawScreen(Graphics& g, PipelineState* p) {
        set(g, p, "crop", Vec4{0.5f, 0.5f, 0.5f, 0.5f});
        set(g, p, "screenCrop", Vec4{1, 1, 0, 0});
        drawQuads(g, p, {-1, -1, 1, -1, -1, 1, 1, 1});
    }
};

// Each channel within tolerance, relative above 1 (float rounding grows with the value),
// naming the case and pixel.
inline void expectNear(const Vec4& got, const Vec4& want, float tolerance, const std::string& what) {
    for (int c = 0; c < 4; ++c) {
        const float w = want[static_cast<size_t>(c)];
        EXPECT_NEAR(got[static_cast<size_t>(c)], w, tolerance * std::max(1.0f, std::fabs(w)))
            << what << " channel " << c;
    }
}

using Vec3 = std::array<float, 3>;

inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline float dot3(Vec3 a, Vec3 b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 normalized(Vec3 a) {
    const float l = std::sqrt(dot3(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}

// The tangent frame (T, B, N) of a face normal.
inline std::array<Vec3, 3> frameOf(Vec3 n) {
    Vec3 t;
    if (std::fabs(n[2]) > 0.999f) {
        t = {n[2], 0, 0};
    } else {
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        t = {n[1] / l, -n[0] / l, 0};
    }
    return {t, cross(n, t), n};
}

// A normal-map texel as the world normal it stands for, stored as n / 2 + 1 / 2.
inline Vec3 storedNormal(const std::array<Vec3, 3>& frame, const Vec4& texel) {
    const Vec3 m = normalized({2 * texel[0] - 1, 2 * texel[1] - 1, 2 * texel[2] - 1});
    Vec3 w{};
    for (int i = 0; i < 3; ++i) w[i] = frame[0][i] * m[0] + frame[1][i] * m[1] + frame[2][i] * m[2];
    return {w[0] / 2 + 0.5f, w[1] / 2 + 0.5f, w[2] / 2 + 0.5f};
}

constexpr uint32_t kClear = 0x80808080u;  // what a discarded pixel keeps
constexpr float kCleared = 128.0f / 255.0f;

inline bool cleared(const Vec4& v) {
    for (float c : v)
        if (std::fabs(c - kCleared) > 1e-6f) return false;
    return true;
}

}  // namespace worldprograms
