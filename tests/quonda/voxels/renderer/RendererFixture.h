#pragma once

// Chunk renderers over the recording fake: a started fake system with its clock at a known
// time, a world of chunks behind a manager that records what was drawn, and a chunk shader.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/Register.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/renderer/ShadowRenderer.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"

namespace quonda::voxels::renderer::testing {

using world::Chunk;
using world::ChunkList;

// A manager over any chunk list that records the chunks it is told were drawn.
class RecordingManager : public rt::RefObj, public ChunkManager {
public:
    rt::Dynamic list;  // holds the list object
    std::vector<rt::Ref<Chunk>> loaded;
    bool record = true;
    std::function<void()> onLoaded;  // runs after each notice (a test's clock, say)

    explicit RecordingManager(rt::Dynamic l) : list(std::move(l)) {}
    ChunkList* getList() override { return ChunkList::of(list); }
    bool isChunkLive(Chunk*) override { return true; }
    void chunkLoaded(Chunk* chunk) override {
        if (record) loaded.emplace_back(chunk);
        if (onLoaded) onLoaded();
    }
    void traverse(rt::Tracer& t) override {
        t(list);
        RefObj::traverse(t);
    }
    // (x, y, z) of each drawn chunk, in drawing order.
    std::vector<std::vector<int32_t>> drawn() const {
        std::vector<std::vector<int32_t>> out;
        for (const auto& c : loaded) out.push_back({c->x, c->y, c->z});
        return out;
    }
};

inline void registerAll() {
    platform::registerClasses();
    platform::graphics4::registerClasses();
    quonda::registerClasses();
    common::registerClasses();
    event::registerClasses();
    display::registerClasses();
    quonda::renderer::registerClasses();
    quonda::renderer::shader::registerClasses();
    registerClasses();
    world::registerClasses();
}

// The shared shader and scratch statics back at their start.
inline void forgetStatics() {
    quonda::renderer::shader::Shader::current = nullptr;
    quonda::renderer::shader::Shader::bound = nullptr;
    ShadowRenderer::chunkShader = nullptr;
    ShadowRenderer::result = nullptr;
    ShadowRenderer::cache = nullptr;
    ShadowRenderer::point = nullptr;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        fake().setTime(10);
        gpu().calls.clear();
        forgetStatics();
        world::Materials::reset();
        world::Materials::texScale()->x = world::Materials::texScale()->y = 1;  // the registry's start value
        g = rt::make<platform::graphics4::Graphics>();
        shader = rt::make<quonda::renderer::shader::Shader>(
            rt::make<platform::graphics4::VertexShader>(rt::String("v")),
            rt::make<platform::graphics4::FragmentShader>(rt::String("f")), Chunk::getFormat(), 4);
        bindCalls = 0;
        binder = rt::makeFunction(
            [this](rt::Args a) {
                ++bindCalls;
                shader->bind(a[0].as<platform::graphics4::Graphics>(), quonda::renderer::BlendMode::NONE().get());
                return rt::Dynamic(shader);
            },
            1);
    }
    void TearDown() override {
        for (auto& c : made) c->dispose();
        made.clear();
        forgetStatics();
        world::Materials::reset();
        g = nullptr;
        shader = nullptr;
        binder = rt::Dynamic();
        platform::System::shutdown();
        rt::Collector::collect();  // chunks and lists hold each other
    }
    static platform::FakeBackend& fake() { return *platform::FakeBackend::current(); }
    static platform::graphics4::FakeDevice& gpu() { return fake().device(); }
    // The values a uniform of the bound pipeline received last.
    static std::vector<float> constant(const std::string& name) {
        const auto& p = gpu().pipelines[quonda::renderer::shader::Shader::bound->pipeline->handle()];
        auto it = p.constants.find(name);
        return it == p.constants.end() ? std::vector<float>{} : it->second;
    }

    // A chunk at (x, y, z) of list with a current mesh of one quad and the given masks.
    rt::Ref<Chunk> meshed(world::GridChunkList* list, int32_t x, int32_t y, int32_t z, uint16_t hx = 0xFFFF,
                          uint16_t hy = 0xFFFF, uint16_t hz = 0xFFFF) {
        auto c = rt::make<Chunk>(rt::Dynamic(list), x, y, z);
        list->setChunk(c.get());
        c->getVBO(4);
        c->dirty = 0;
        setHoles(*c, hx, hy, hz);
        made.push_back(c);
        return c;
    }
    // A chunk whose mesh is out of date (its next draw meshes it first).
    rt::Ref<Chunk> dirtyChunk(world::GridChunkList* list, int32_t x, int32_t y, int32_t z) {
        auto c = rt::make<Chunk>(rt::Dynamic(list), x, y, z);
        list->setChunk(c.get());
        made.push_back(c);
        return c;
    }
    static void setHoles(Chunk& c, uint16_t hx, uint16_t hy, uint16_t hz) { c.holes()->data = {hx, hy, hz}; }

    rt::Ref<platform::graphics4::Graphics> g;
    rt::Ref<quonda::renderer::shader::Shader> shader;
    rt::Dynamic binder;
    int bindCalls = 0;
    std::vector<rt::Ref<Chunk>> made;
};

}  // namespace quonda::voxels::renderer::testing
