// The frame's transparent stage with the world's own particle systems in an area's list:
// normal ones drawn during the walk, the others from the depth-sorted queue.

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderFixture.h"
#include "render/TParticles.h"
#include "render/TestArea.h"

namespace render::testing {
namespace {

using quonda::renderer::shader::Shader;

// Sets up a 2 by 2 by 2 TestArea seen through a 16 by 8 deferred renderer. Tests put systems into
// the area's list, run the transparent stage and read the recorded GPU calls back.
class ParticleStageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerTestArea();
        registerParticleClasses();
        // The shader slots are statics shared by the whole process. Cleared here, they are filled
        // again by this test's own drawing, so pipelinesSet can match handles and a null slot
        // means unused.
        forgetParticlePipelines();
        quonda::voxels::animation::AnimationHandler::TRAVERSE = rt::makeArray();
        area = rt::make<TestArea>(2, 2, 2);
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(16, 8);
        view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
        auto t = rt::make<quonda::renderer::Mat4>();
        // A plain scale by 0.01: the systems' point (1.5, 1.5, 10.5) becomes (0.015, 0.015,
        // 0.105).
        t->matrix->items = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
        view->renderer->trans = t;
        camera = rt::make<quonda::renderer::Camera>();
        image = platform::Image::create(4, 4);
    }
    void TearDown() override {
        // The batches' buffers, the pipelines and the view are let go before the base class tears
        // down what they were made with.
        systems.dispose();
        forgetParticlePipelines();
        view = nullptr;
        RenderTest::TearDown();
    }
    // The pipelines set, by the particle static they belong to, in order.
    std::vector<std::string> pipelinesSet(size_t from) {
        // Holds the addresses of the slots, not their contents, so that shaders made during the
        // draw are seen.
        const std::pair<const char*, rt::Ref<Shader>*> named[] = {{"clip", &LightParticleSystem::imageShaderClip},
                                                                  {"emit", &LightParticleSystem::emitShader},
                                                                  {"image", &LightParticleSystem::imageShader},
                                                                  {"indicator", &LightParticleSystem::indicatorShader}};
        std::vector<std::string> out;
        for (const auto& call : callsFrom(from, {"setPipeline "})) {
            // Stays "?" when no slot holds the pipeline, so an unexpected one shows up in the
            // compared list.
            std::string name = "?";
            for (const auto& [n, slot] : named)
                if (*slot)
                    for (const rt::Dynamic& p : (*slot)->compiled->mapValues())
                        if (call ==
                            "setPipeline " +
                                std::to_string(p.as<quonda::renderer::shader::CompiledPipeline>()->pipeline->handle()))
                            name = n;
            out.push_back(name);
        }
        return out;
    }

    rt::Ref<TestArea> area;
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<AreaRenderer> view;
    rt::Ref<quonda::renderer::Camera> camera;
    rt::Ref<platform::Image> image;
    ParticleSystems systems;
};

TEST_F(ParticleStageTest, NormalSystemsDrawAtOnceAndTheOthersFromTheQueue) {
    // Emissive goes into the list ahead of normal, the reverse of the expected drawing order; list
    // order alone could not give that result.
    for (int32_t type : {LightParticleSystem::EMISSIVE, LightParticleSystem::NORMAL})
        area->particles->items.emplace_back(systems.add(type, image, 1.5, 1.5, 10.5));
    // A system whose particles have all gone has an empty box: neither drawn nor queued.
    auto ended = systems.add(LightParticleSystem::TRANSPARENT, image, 1.5, 1.5, 10.5);
    ended->particles->items.clear();
    area->particles->items.emplace_back(ended);
    // A step bounds the particles the systems hold.
    for (const rt::Dynamic& s : area->particles->items) s.as<LightParticleSystem>()->step(0);

    auto g = deferred->begin(true, rt::Dynamic());
    // Taken after begin, so the calls it records are left out of the counts.
    const size_t from = gpu().calls.size();
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    // The normal system's "clip" comes first although it is second in the list; "emit" follows
    // from the queue.
    EXPECT_EQ(pipelinesSet(from), (std::vector<std::string>{"clip", "emit"}));
    // One draw for each system that still has its particle; the emptied one adds none.
    EXPECT_EQ(callsFrom(from, {"draw "}).size(), 2u);
    EXPECT_FALSE(LightParticleSystem::imageShader);
    EXPECT_EQ(TParticles::pool_idx, 0);
}

}  // namespace
}  // namespace render::testing
