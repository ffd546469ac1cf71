#include "render/MyShadowRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Shaders.h"
#include "quonda/common/Bounds3D_Float.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderCodes.h"
#include "render/RenderedArea.h"
#include "runtime/ClassBuilder.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace render {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Mat4;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::Model;

rt::Ref<Shader> MyShadowRenderer::objectShader;
rt::Ref<Shader> MyShadowRenderer::animatedObjectShader;

namespace {

rt::Ref<Shader> bindDepthOnly(platform::graphics4::Graphics* g, rt::Ref<Shader>& slot, const char* vertex,
                              bool animated) {
    if (!slot) {
        slot = rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment("shadow_object.frag"),
                                quonda::voxels::world::ObjectRenderable::getFormat(animated), codes::LESS);
        slot->colorWrite = 0;
        slot->depthClip = false;
    }
    const rt::Ref<Shader> shader = slot;
    shader->bind(g, quonda::renderer::BlendMode::NONE().get());
    return shader;
}

// The light-space box of a chunk's cube (w is not divided).
void cubeBox(const double e[16], const Chunk& c, Bounds3D_Float& box) {
    box.min_x = box.min_y = box.min_z = 100000;
    box.max_x = box.max_y = box.max_z = -100000;
    for (int i = 0; i < 8; ++i) {
        const double x = 16.0 * c.x + ((i & 1) ? 16 : 0), y = 16.0 * c.y + ((i & 2) ? 16 : 0),
                     z = 16.0 * c.z + ((i & 4) ? 16 : 0);
        const double tx = e[0] * x + e[4] * y + e[8] * z + e[12], ty = e[1] * x + e[5] * y + e[9] * z + e[13],
                     tz = e[2] * x + e[6] * y + e[10] * z + e[14];
        box.min_x = std::min(box.min_x, tx), box.max_x = std::max(box.max_x, tx);
        box.min_y = std::min(box.min_y, ty), box.max_y = std::max(box.max_y, ty);
        box.min_z = std::min(box.min_z, tz), box.max_z = std::max(box.max_z, tz);
    }
}

bool touches(const Bounds3D_Float& a, const Bounds3D_Float& b) {
    return a.max_x >= b.min_x && b.max_x >= a.min_x && a.max_y >= b.min_y && b.max_y >= a.min_y && a.max_z >= b.min_z &&
           b.max_z >= a.min_z;
}

}  // namespace

MyShadowRenderer::MyShadowRenderer(const rt::Dynamic& area_) : ShadowRenderer(area_), area(area_) {}

Bounds3D_Float* MyShadowRenderer::getTransformedBounds(Mat4* lightTrans, Bounds3D_Float* bounds) {
    Bounds3D_Float* result = ShadowRenderer::getTransformedBounds(lightTrans, bounds);
    queueUnsavedChunks(*rt::checkNotNull(bounds), *rt::checkNotNull(result));
    return result;
}

void MyShadowRenderer::queueUnsavedChunks(Bounds3D_Float& bounds, Bounds3D_Float& result) {
    auto* unsaved = RenderedArea::of(area).renderedUnsavedChunks();
    if (!unsaved || unsaved->size() == 0) return;
    double e[16];
    const auto& el = rt::checkNotNull(trans.get())->elements();
    for (int32_t i = 0; i < 16; ++i) e[i] = quonda::renderer::Mat4base::at(el, i);
    Bounds3D_Float box;
    rt::ArrayObj& kept = *rt::checkNotNull(chunks.get());
    for (const rt::Dynamic& v : unsaved->mapValues()) {
        Chunk* c = v.as<Chunk>();
        if (!c) continue;
        cubeBox(e, *c, box);
        if (!touches(bounds, box)) continue;
        result.min_x = std::min(result.min_x, box.min_x), result.max_x = std::max(result.max_x, box.max_x);
        result.min_y = std::min(result.min_y, box.min_y), result.max_y = std::max(result.max_y, box.max_y);
        result.min_z = std::min(result.min_z, box.min_z), result.max_z = std::max(result.max_z, box.max_z);
        const size_t at = static_cast<size_t>(std::max(chunk_ct, 0));
        if (at < kept.items.size())
            kept.items[at] = v;
        else
            kept.items.push_back(v);
        chunk_ct = static_cast<int32_t>(at) + 1;
    }
}

void MyShadowRenderer::renderResult(platform::graphics4::Graphics* g, Mat4* mat) {
    ShadowRenderer::renderResult(g, mat);
    // Every queued chunk counts as drawn into this split, with faces or not: a model standing
    // in open air still casts its shadow.
    if (chunks)
        for (int32_t i = 0; i < chunk_ct && i < chunks->length(); ++i)
            if (Chunk* c = chunks->items[static_cast<size_t>(i)].as<Chunk>()) c->last_render = Chunk::cur_render;
    renderModels(g);
}

void MyShadowRenderer::renderModels(platform::graphics4::Graphics* g) {
    const rt::Ref<rt::ArrayObj> list(RenderedArea::of(area).renderedModels());
    rt::checkNotNull(list.get());
    if (list->length() == 0) return;
    static const rt::String transform("transform");
    if (!MyChunkRenderer::animated_models) MyChunkRenderer::animated_models = rt::makeArray();
    const rt::Ref<rt::ArrayObj> skinned = MyChunkRenderer::animated_models;
    const double farAway = std::numeric_limits<double>::infinity();
    bool first = true;
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Ref<Model> m = list->items[static_cast<size_t>(i)].asRef<Model>();
        rt::checkNotNull(m.get());
        Model* root = m->getRoot();
        // From infinitely far only the viewer-independent modes 1 and 3 stay.
        if (!root || root->visible >= 4 || !MyChunkRenderer::isVisible(root, farAway, 0, 0)) continue;
        if (m->bounds_dirty) m->updateBounds();
        if (!MyChunkRenderer::inView(area, trans.get(), m->bounds.get(), 0, 0, 0, 0)) continue;
        if (m->animation) {
            skinned->items.emplace_back(m);
            continue;
        }
        if (first) {
            first = false;
            bindObjectShader(g)->uniformMatrix4(g, transform, trans.get());
        }
        m->render(objectShader.get(), g, nullptr, true, true);
    }
    if (!skinned->items.empty()) {
        const rt::Ref<Shader> shader = bindAnimatedObjectShader(g);
        shader->uniformMatrix4(g, transform, trans.get());
        for (size_t i = 0; i < skinned->items.size(); ++i) {
            Model* a = rt::checkNotNull(skinned->items[i].as<Model>());
            auto* matrices = rt::checkNotNull(rt::checkNotNull(a->animation.get())->matrices.get());
            a->render(shader.get(), g, matrices->getImage().get(), true, true);
        }
    }
    skinned->items.clear();
}

rt::Ref<Shader> MyShadowRenderer::bindObjectShader(platform::graphics4::Graphics* g) {
    return bindDepthOnly(g, objectShader, "object_shadow.vert", false);
}

rt::Ref<Shader> MyShadowRenderer::bindAnimatedObjectShader(platform::graphics4::Graphics* g) {
    return bindDepthOnly(g, animatedObjectShader, "animated_object_shadow.vert", true);
}

void MyShadowRenderer::reflect(rt::ClassBuilder<MyShadowRenderer>& c) {
    c.name("render.MyShadowRenderer")
        .parent<quonda::voxels::renderer::ShadowRenderer>()
        .ctor<rt::Dynamic>()
        .field("area", &MyShadowRenderer::area)
        .method("getTransformedBounds", &MyShadowRenderer::getTransformedBounds)
        .method("renderResult", &MyShadowRenderer::renderResult)
        .staticField("objectShader", &MyShadowRenderer::objectShader)
        .staticField("animatedObjectShader", &MyShadowRenderer::animatedObjectShader)
        .staticMethod("bindObjectShader", &MyShadowRenderer::bindObjectShader)
        .staticMethod("bindAnimatedObjectShader", &MyShadowRenderer::bindAnimatedObjectShader);
}

}  // namespace render
