#pragma once

// The frame renderer's classes over the recording fake, with the chunk fixture's world.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/renderer/SelectionRenderable.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/AreaRenderer.h"
#include "render/Register.h"

namespace render::testing {

// A square image of one colour (2 x 2 unless given), bytes in R, G, B, A order.
inline rt::Ref<platform::Image> plainImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int32_t size = 2) {
    auto image = platform::Image::create(size, size);
    auto bytes = image->lock();
    for (size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = r;
        bytes[i + 1] = g;
        bytes[i + 2] = b;
        bytes[i + 3] = a;
    }
    image->unlock();
    image->setReadable(true);
    return image;
}

// Pipelines belong to the device of one test: the passes' shaders are made again.
inline void forgetPassShaders() {
    for (auto* s : {&AreaRenderer::lines, &AreaRenderer::water, &AreaRenderer::waterFinal, &AreaRenderer::waterMask,
                    &AreaRenderer::waterMaskBlock, &AreaRenderer::waterExit})
        *s = rt::Dynamic();
    AreaRenderer::waterBlock = rt::makeArray({rt::Dynamic(), rt::Dynamic()});
    // Its vertex buffer is released here, not left for the collector to find alive.
    if (quonda::renderer::QuadRenderable::SCREEN_QUAD) quonda::renderer::QuadRenderable::SCREEN_QUAD->dispose();
    quonda::renderer::QuadRenderable::SCREEN_QUAD = nullptr;
    if (auto& outline = quonda::voxels::renderer::SelectionRenderable::instance) {
        outline->dispose();
        outline = nullptr;
    }
    quonda::renderer::QuadRenderable::ibo = nullptr;
    quonda::renderer::QuadRenderable::ibo_count = 0;
}

class RenderTest : public quonda::voxels::renderer::testing::RendererTest {
public:
    // A model mesh a case draws, its GPU buffers released when the case ends.
    static rt::Ref<quonda::voxels::world::ObjectRenderable> kept(
        rt::Ref<quonda::voxels::world::ObjectRenderable> mesh) {
        meshes.push_back(mesh->renderable);
        return mesh;
    }

protected:
    static inline std::vector<rt::Ref<quonda::renderer::IRenderable>> meshes;
    void SetUp() override {
        RendererTest::SetUp();
        render::registerClasses();
        forgetPassShaders();
    }
    void TearDown() override {
        for (const auto& mesh : meshes) mesh->dispose();
        meshes.clear();
        forgetPassShaders();
        RendererTest::TearDown();
    }

    using NamedTarget = std::pair<std::string, rt::Ref<platform::Image>>;
    // The targets begun, in order, by the names given ("?" for any other).
    static std::vector<std::string> begunTargets(std::initializer_list<NamedTarget> named) {
        std::vector<std::string> out;
        for (const auto& c : callsFrom(0, {"beginTarget"})) {
            const std::string first = c.substr(12, c.find(' ', 12) - 12);
            std::string name = "?";
            for (const auto& [n, i] : named)
                if (i && std::to_string(i->texture()) == first) name = n;
            out.push_back(name);
        }
        return out;
    }
    // The recorded calls from index `from` on whose text starts with one of the prefixes.
    static std::vector<std::string> callsFrom(size_t from, std::initializer_list<const char*> prefixes) {
        std::vector<std::string> out;
        const auto& calls = gpu().calls;
        for (size_t i = from; i < calls.size(); ++i)
            for (const char* p : prefixes)
                if (calls[i].rfind(p, 0) == 0) {
                    out.push_back(calls[i]);
                    break;
                }
        return out;
    }
};

}  // namespace render::testing
