#pragma once

// Worlds for the chunk pass benchmarks: a manager, a chunk list whose every position holds
// one shared open chunk without a mesh (the walk and scan cost without the memory of
// thousands of chunks), cameras, and a chunk shader binder.

#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/Register.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"

namespace benchworld {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::ChunkList;

inline void registerAll() {
    platform::registerClasses();
    platform::graphics4::registerClasses();
    quonda::registerClasses();
    quonda::common::registerClasses();
    quonda::event::registerClasses();
    quonda::renderer::registerClasses();
    quonda::renderer::shader::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::world::registerClasses();
}

inline void startFake() {
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    platform::FakeBackend::current()->device().recording = false;
    registerAll();
}

inline void stop() {
    quonda::renderer::shader::Shader::current = nullptr;
    quonda::renderer::shader::Shader::bound = nullptr;
    platform::System::shutdown();
}

// Every position inside the bounds holds the same open chunk, whose mesh is current and
// empty: it is walked through and never drawn.
class OpenChunkList : public rt::RefObj, public ChunkList {
public:
    rt::Ref<quonda::common::Bounds3D_Int> bounds;
    rt::Ref<Chunk> chunk = rt::make<Chunk>();

    OpenChunkList(int32_t x, int32_t y, int32_t z) : bounds(rt::make<quonda::common::Bounds3D_Int>(0, 0, 0, x, y, z)) {
        chunk->dirty = 0;
    }
    quonda::common::Bounds3D_Int* getBounds() override { return bounds.get(); }
    Chunk* getChunk(int32_t x, int32_t y, int32_t z) override {
        return bounds->contains(x, y, z) ? chunk.get() : nullptr;
    }
    void setChunk(Chunk*) override {}
    rt::Dynamic iterator() override { return rt::Dynamic(); }
};

class Manager : public rt::RefObj, public quonda::voxels::renderer::ChunkManager {
public:
    rt::Dynamic list;
    int64_t drawn = 0;
    explicit Manager(rt::Dynamic l) : list(std::move(l)) {}
    ChunkList* getList() override { return ChunkList::of(list); }
    bool isChunkLive(Chunk*) override { return true; }
    void chunkLoaded(Chunk*) override { ++drawn; }
    void traverse(rt::Tracer& t) override {
        t(list);
        RefObj::traverse(t);
    }
};

inline rt::Ref<quonda::renderer::Camera> camera(double x, double y, double z, double tx, double ty, double tz,
                                                double aspect) {
    auto c = rt::make<quonda::renderer::Camera>();
    c->set_aspect(aspect);
    c->lookTo(x, y, z, tx, ty, tz);
    return c;
}

// Binds a chunk shader made from the given programs (placeholders on the fake).
inline rt::Dynamic chunkBinder(rt::Ref<platform::graphics4::VertexShader> vertex = nullptr,
                               rt::Ref<platform::graphics4::FragmentShader> fragment = nullptr) {
    if (!vertex) vertex = rt::make<platform::graphics4::VertexShader>(rt::String("v"));
    if (!fragment) fragment = rt::make<platform::graphics4::FragmentShader>(rt::String("f"));
    auto shader = rt::make<quonda::renderer::shader::Shader>(vertex, fragment, Chunk::getFormat(), 4);
    return rt::makeFunction(
        [shader](rt::Args a) {
            shader->bind(a[0].as<platform::graphics4::Graphics>(), quonda::renderer::BlendMode::NONE().get());
            return rt::Dynamic(shader);
        },
        1);
}

}  // namespace benchworld
