#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::renderer {
class BlendMode;
class Camera;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace quonda::voxels::world {
class Model;
}

namespace render {

class AreaRenderer;

// An entry of the transparent queue of a frame: drawn back to front by its key, the
// smallest normalised depth of its box.
class Transparent : public rt::RefObj {
    RT_CLASS(Transparent)
public:
    double min_z = 0;

    virtual void render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) = 0;
    double getMinZ() const { return min_z; }
    // Forgets what the entry draws, so a pooled entry keeps no finished game alive.
    virtual void release() = 0;

    // The entry at `idx` of a pool, made and appended when the pool is used up; idx moves on.
    template <class T>
    static T* take(rt::Ref<rt::ArrayObj>& pool, int32_t& idx) {
        if (!pool) pool = rt::makeArray();
        if (idx < 0) idx = 0;
        const size_t at = static_cast<size_t>(idx);
        if (at >= pool->items.size()) {
            pool->items.resize(at);
            pool->items.emplace_back(rt::make<T>());
        }
        T* entry = pool->items[at].as<T>();
        if (!entry) {  // scripts may put anything into a pool
            pool->items[at] = rt::Dynamic(rt::make<T>());
            entry = pool->items[at].as<T>();
        }
        ++idx;
        return entry;
    }
    // Releases the first `idx` entries of a pool and starts it over.
    static void clear(rt::ArrayObj* pool, int32_t& idx);

    // Draws a queued model with its pass shader and the water fog uniforms.
    static void renderModel(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera,
                            quonda::voxels::world::Model* model, quonda::renderer::shader::Shader* shader,
                            quonda::renderer::BlendMode* blend, bool colorOnly);
    // An entry shader of the queue: depth tested LessEqual, not written, colour without alpha.
    static rt::Ref<quonda::renderer::shader::Shader>& shaderOnce(rt::Ref<quonda::renderer::shader::Shader>& slot,
                                                                 const char* vertex, const char* fragment,
                                                                 bool animated);
};

}  // namespace render
