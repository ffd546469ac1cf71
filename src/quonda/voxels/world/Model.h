#pragma once

#include <cstdint>

#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::renderer::shader {
class Shader;
}

namespace quonda::voxels::animation {
class Animation;
}

namespace quonda::voxels::world {

// One drawable instance of a textured object: its own model-to-world matrix (column
// order, translation in elements 12 to 14), tints, texture crop, world box and, for
// skinned meshes, its own animation state over a private copy of the bone tree.
// Main thread; the statics tmp and point are scratch shared by all models.
class Model : public rt::RefObj {
    RT_CLASS(Model)
public:
    rt::Dynamic info;
    rt::Ref<TexturedObject> renderable;
    rt::Ref<quonda::renderer::Mat4> transform;
    rt::Ref<common::Bounds3D_Float> bounds;
    rt::Ref<animation::AnimationHandler> animation;
    bool bounds_dirty = true;
    rt::Ref<Model> parent;
    int32_t visible = 1;
    double max_z = 99999.0;
    rt::Ref<quonda::renderer::Color> tint;
    rt::Ref<quonda::renderer::Color> emissionTint;
    rt::Ref<quonda::renderer::Point> texCrop;
    bool clampTextures = false;
    bool mipmapTextures = true;
    bool emissionAlpha = true;
    rt::Dynamic userData;
    double cutoffSq = 1.0;

    static rt::Ref<quonda::renderer::Mat4> tmp;
    static rt::Ref<quonda::renderer::Point> point;

    // getRoot follows at most this many parents: scripts can link models into a ring.
    static constexpr int32_t MAX_PARENTS = 4096;

    Model(rt::Ref<TexturedObject> renderable = nullptr, double x = 0, double y = 0, double z = 0,
          quonda::renderer::Color* tint = nullptr, const rt::Dynamic& info = rt::Dynamic());

    Model* getRoot();
    void setRenderable(rt::Ref<TexturedObject> r);
    bool setAnimation(const rt::String& name, bool loop = false, const rt::Dynamic& onComplete = rt::Dynamic(),
                      double speed = 1.0, double blendTime = 0.0, bool restart = false);
    rt::Ref<animation::Animation> getAnimationByName(const rt::String& name) const;
    rt::String getAnimationName() const;
    void step(double dt);
    bool isAnimating() const;
    bool isAnimated() const;
    rt::Ref<platform::Image> setupTex(rt::Ref<platform::Image> image);
    rt::Ref<platform::Image> getMatrices();
    void bindMatrices(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g,
                      platform::Image* image);
    void render(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g, platform::Image* matrices,
                bool colorOnly, bool shadowPass = false);
    void updateTransform();
    rt::Ref<common::Bounds3D_Float> getBounds();
    void addPoint(double x, double y, double z);
    void updateBounds();

    // The scratch statics, made when missing.
    static quonda::renderer::Mat4& scratchMatrix();
    static quonda::renderer::Point& scratchPoint();

private:
    // The handler over a copy of r's tree with r's first clip, or null without clips.
    static rt::Ref<animation::AnimationHandler> handlerFor(const TexturedObject* r);
};

}  // namespace quonda::voxels::world
