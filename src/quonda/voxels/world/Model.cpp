/*
 * Places a renderable in the world with its own transform, tints, texture crop and animation
 * playback, and hands all of it to a shader for drawing. Choosing a renderable that has clips
 * builds an animation handler; setAnimation selects a clip, step advances it, and getMatrices
 * gives an image that render can bind. Code that writes to the transform has to call
 * updateTransform, which marks the bounds for getBounds to recompute. The scratch matrix and point
 * are shared by all models, so their contents hold only until the next use.
 */
#include "quonda/voxels/world/Model.h"

#include <algorithm>

#include "quonda/common/Assets.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

using animation::Animation;
using animation::AnimationData;
using animation::AnimationHandler;
using quonda::renderer::Mat4;

rt::Ref<Mat4> Model::tmp;
rt::Ref<quonda::renderer::Point> Model::point;

namespace {

// A null name matches another null name but not an empty one.
bool sameName(const rt::String& a, const rt::String& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.view() == b.view();
}

const rt::ArrayObj* clipsOf(const TexturedObject* r) {
    if (!r || !r->renderable) return nullptr;
    return r->renderable->animations.get();
}

// The only playback state of the handler, or null when it holds none or several.
AnimationData* onlyState(const AnimationHandler* h) {
    if (!h || !h->animations || h->animations->items.size() != 1) return nullptr;
    return h->animations->items[0].as<AnimationData>();
}

double element(const Mat4& m, int32_t k) {
    return quonda::renderer::Mat4base::at(m.elements(), k);
}

}  // namespace

// The tint is copied, so later changes to the caller's colour do not reach this model; without one
// it is opaque white.
Model::Model(rt::Ref<TexturedObject> r, double x, double y, double z, quonda::renderer::Color* tintColor,
             const rt::Dynamic& infoValue)
    : info(infoValue),
      renderable(std::move(r)),
      transform(rt::make<Mat4>()),
      bounds(rt::make<common::Bounds3D_Float>(0, 0, 0, 0, 0, 0)),
      tint(tintColor ? rt::make<quonda::renderer::Color>(tintColor->r, tintColor->g, tintColor->b, tintColor->a)
                     : rt::make<quonda::renderer::Color>(1, 1, 1, 1)),
      emissionTint(rt::make<quonda::renderer::Color>(1, 1, 1, 1)),
      texCrop(rt::make<quonda::renderer::Point>(0, 0, 0, 1)) {
    // Elements 12 to 14 are the translation, as addPoint reads them.
    transform->_set(12, x);
    transform->_set(13, y);
    transform->_set(14, z);
    animation = handlerFor(renderable.get());
    // Copied and not shared, so changing this model's crop leaves the renderable and its other
    // users alone.
    if (renderable && renderable->texCrop) texCrop->copy(renderable->texCrop.get());
}

// Without clips there is no handler, and its absence is what isAnimated reports. The handler gets
// its own copy of the tree and starts with the first clip.
rt::Ref<AnimationHandler> Model::handlerFor(const TexturedObject* r) {
    const rt::ArrayObj* clips = clipsOf(r);
    if (!clips || clips->items.empty()) return nullptr;
    return rt::make<AnimationHandler>(r->renderable->copyTree(), clips->items[0].as<Animation>());
}

Model* Model::getRoot() {
    Model* m = this;
    // Scripts can set parent, so a chain may form a cycle. The hop limit ends the walk there, and
    // the result is then simply the model reached last.
    for (int32_t hops = 0; m->parent && hops < MAX_PARENTS; ++hops) m = m->parent.get();
    return m;
}

void Model::setRenderable(rt::Ref<TexturedObject> r) {
    // Setting the same object again keeps the running animation, which the last line would
    // otherwise replace.
    if (r == renderable) return;
    renderable = std::move(r);
    // A renderable without a crop leaves the current one as it is.
    if (renderable && renderable->texCrop) rt::checkNotNull(texCrop.get())->copy(renderable->texCrop.get());
    bounds_dirty = true;
    animation = handlerFor(renderable.get());
}

// If several clips share a name, the first in the list wins.
rt::Ref<Animation> Model::getAnimationByName(const rt::String& name) const {
    if (!renderable || !animation) return nullptr;
    const rt::ArrayObj* clips = clipsOf(renderable.get());
    if (!clips) return nullptr;
    for (const rt::Dynamic& v : clips->items)
        if (Animation* a = v.as<Animation>(); a && sameName(a->name, name)) return a;
    return nullptr;
}

// False means that playback was left untouched, because there is no handler or no clip of that
// name.
bool Model::setAnimation(const rt::String& name, bool loop, const rt::Dynamic& onComplete, double speed,
                         double blendTime, bool restart) {
    if (!renderable || !animation) return false;
    AnimationData* only = onlyState(animation.get());
    // Continuing needs exactly one playback state. With several, or with restart set, the clip is
    // started through the handler, and blendTime counts only on that path.
    if (!restart && only && only->animation && sameName(only->animation->name, name)) {
        // The same clip goes on from where it is, with the new settings.
        only->set(only->animation.get(), loop, onComplete, speed, 0.0);
        // Looping clears this flag, so isAnimating() then answers false although the clip keeps
        // its state.
        animation->isAnimating = !loop;
        return true;
    }
    rt::Ref<Animation> clip = getAnimationByName(name);
    if (!clip) return false;
    animation->setAnimation(clip.get(), loop, onComplete, speed, blendTime);
    return true;
}

// With several states there is no single name to give, so the result is the same default string as
// for no clip.
rt::String Model::getAnimationName() const {
    const AnimationData* only = onlyState(animation.get());
    return only && only->animation ? only->animation->name : rt::String();
}

void Model::step(double dt) {
    if (animation) animation->step(dt);
}

bool Model::isAnimating() const {
    if (!animation || !animation->isAnimating || !animation->animations || animation->animations->items.empty())
        return false;
    const AnimationData* d = animation->animations->items[0].as<AnimationData>();
    if (!d) return false;
    const double duration = d->animation ? d->animation->duration : 0.0;
    // Forward playback is over at the duration, backward playback at 0: with duration 20, frame 20
    // is finished at speed 1 but still running at speed -1. Speed 0 follows the backward rule.
    return d->animationSpeed > 0 ? d->currentFrame < duration : d->currentFrame > 0;
}

bool Model::isAnimated() const {
    return animation != nullptr;
}

// Changes the image in place and returns the same one, so other models that use it get the mipmaps
// too and the work is not repeated. Null and images one texel wide pass through unchanged.
rt::Ref<platform::Image> Model::setupTex(rt::Ref<platform::Image> image) {
    if (image && mipmapTextures && image->get_width() > 1 && !image->hasMipmaps())
        image->generateMipmaps(common::Assets::getLevels(image));
    return image;
}

// Null for a model without animation, which render accepts and then binds no matrices.
rt::Ref<platform::Image> Model::getMatrices() {
    if (!animation) return nullptr;
    return rt::checkNotNull(animation->matrices.get())->getImage();
}

void Model::bindMatrices(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g,
                         platform::Image* image) {
    rt::checkNotNull(shader);
    rt::checkNotNull(image);
    shader->uniformImage(g, "matrices", image, true, false, false);
    // The size of one texel in texture coordinates: a real size of 64 by 32 gives 0.015625 and
    // 0.03125.
    shader->uniform2f(g, "matrix_array_texture_scale", 1.0 / image->get_realWidth(), 1.0 / image->get_realHeight());
}

Mat4& Model::scratchMatrix() {
    if (!tmp) tmp = rt::make<Mat4>();
    return *tmp;
}

quonda::renderer::Point& Model::scratchPoint() {
    if (!point) point = rt::make<quonda::renderer::Point>();
    return *point;
}

// Uniforms and textures are set first, since the draw call at the end uses them. colorOnly leaves
// out emission and normals and takes one texture at most; shadowPass sends maxZ in place of the
// tint.
void Model::render(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g,
                   platform::Image* matrices, bool colorOnly, bool shadowPass) {
    rt::checkNotNull(shader);
    const TexturedObject& look = *rt::checkNotNull(renderable.get());
    const Mat4& world = *rt::checkNotNull(transform.get());
    if (!colorOnly) {
        const quonda::renderer::Color& e = *rt::checkNotNull(emissionTint.get());
        // With emissionAlpha the colour is scaled by its alpha: red 0.8 at alpha 0.5 is sent as
        // 0.4. The fourth component carries max_z, not the alpha.
        const double k = emissionAlpha ? e.a : 1.0;
        shader->uniform4f(g, "emissionTint", k * e.r, k * e.g, k * e.b, max_z);
        // The normal matrix: the inverse transpose of the rotation and scale part.
        Mat4& n = scratchMatrix();
        // Works on a copy, because the inversion below would otherwise destroy the model's
        // transform.
        quonda::renderer::Mat4base::setMatrix(n.matrix, world.matrix);
        // Clears the translation and the bottom row, so that the inverse depends on the 3x3 part
        // alone.
        for (int32_t k2 : {3, 7, 11, 12, 13, 14}) n._set(k2, 0);
        n._set(15, 1);
        n.invert();
        // The three swaps exchange elements mirrored across the diagonal, which transposes the 3x3
        // part. A stretch of 2 along x ends as 0.5, which keeps normals perpendicular to the
        // stretched surface.
        n.swap(1, 4);
        n.swap(2, 8);
        n.swap(6, 9);
        shader->uniformMatrix3(g, "normalTransform", &n);
    }
    const quonda::renderer::Point& crop = *rt::checkNotNull(texCrop.get());
    shader->uniform4f(g, "crop", crop.x, crop.y, crop.z, crop.w);
    shader->uniformMatrix4(g, "objectTransform", transform.get());
    if (shadowPass) {
        shader->uniform1f(g, "maxZ", max_z);
    } else {
        const quonda::renderer::Color& t = *rt::checkNotNull(tint.get());
        shader->uniform4f(g, "tint", t.r, t.g, t.b, t.a);
    }
    const rt::ArrayObj& images = *rt::checkNotNull(look.textures.get());
    const size_t slots = colorOnly ? std::min<size_t>(images.items.size(), 1) : images.items.size();
    // A pass of its own, so the mipmaps exist before the binding below asks for them.
    for (size_t i = 0; i < slots; ++i) setupTex(images.items[i].asRef<platform::Image>());
    if (matrices) bindMatrices(shader, g, matrices);
    const rt::ArrayObj& units = TexturedObject::names();
    // Texture i goes to the uniform named by entry i. Textures beyond the name list are not bound,
    // and a slot without an image leaves its uniform untouched.
    for (size_t i = 0; i < slots && i < units.items.size(); ++i) {
        platform::Image* image = images.items[i].as<platform::Image>();
        if (!image) continue;
        shader->uniformImage(g, rt::toText(units.items[i]), image, clampTextures, true, mipmapTextures);
    }
    rt::checkNotNull(rt::checkNotNull(look.renderable.get())->renderable.get())->render(g);
}

void Model::updateTransform() {
    bounds_dirty = true;
}

// Returns the model's own box, which the next update overwrites in place; copy it to keep the
// values.
rt::Ref<common::Bounds3D_Float> Model::getBounds() {
    if (bounds_dirty) updateBounds();
    return bounds;
}

void Model::addPoint(double x, double y, double z) {
    const Mat4& m = *rt::checkNotNull(transform.get());
    // Every box corner of every model each frame passes here: read the matrix once, each
    // missing element as 0 (scripts can shorten the array).
    double e[16];
    const std::vector<double>& v = m.elements().items;
    if (v.size() >= 16)
        std::copy(v.begin(), v.begin() + 16, e);
    else
        for (int32_t k = 0; k < 16; ++k) e[k] = element(m, k);
    quonda::renderer::Point& p = scratchPoint();
    // The matrix is stored by columns, so x uses elements 0, 4, 8 and 12. With a pure translation
    // of (5, 0, 0), point (1, 2, 3) becomes (6, 2, 3).
    p.set(e[0] * x + e[4] * y + e[8] * z + e[12], e[1] * x + e[5] * y + e[9] * z + e[13],
          e[2] * x + e[6] * y + e[10] * z + e[14], e[3] * x + e[7] * y + e[11] * z + e[15]);
    common::Bounds3D_Float& b = *rt::checkNotNull(bounds.get());
    // Minimum and maximum are tested separately because the first corner has to set both.
    // Comparisons with NaN are false, so such a coordinate leaves the box as it was.
    b.min_x = p.x < b.min_x ? p.x : b.min_x;
    b.min_y = p.y < b.min_y ? p.y : b.min_y;
    b.min_z = p.z < b.min_z ? p.z : b.min_z;
    b.max_x = p.x > b.max_x ? p.x : b.max_x;
    b.max_y = p.y > b.max_y ? p.y : b.max_y;
    b.max_z = p.z > b.max_z ? p.z : b.max_z;
}

void Model::updateBounds() {
    common::Bounds3D_Float& b = *rt::checkNotNull(bounds.get());
    // Starts with the limits inside out, so the first corner replaces both, given coordinates
    // within 100000 of the origin.
    b.min_x = b.min_y = b.min_z = 100000;
    b.max_x = b.max_y = b.max_z = -100000;
    // Without a renderable the box stays inside out, with each minimum above its maximum.
    if (!renderable) return;
    const common::Bounds3D_Float& box = *rt::checkNotNull(rt::checkNotNull(renderable->renderable.get())->bounds.get());
    // Bits 0, 1 and 2 choose the maximum for x, y and z: corner 5, binary 101, is max x, min y,
    // max z. All eight are needed, since after a rotation any corner can be the outermost.
    for (int corner = 0; corner < 8; ++corner)
        addPoint(corner & 1 ? box.max_x : box.min_x, corner & 2 ? box.max_y : box.min_y,
                 corner & 4 ? box.max_z : box.min_z);
}

void Model::reflect(rt::ClassBuilder<Model>& c) {
    // Default lists belong to the last parameters: setAnimation has five for six parameters, so
    // name is required, and the one of render is for shadowPass.
    c.name("com.brellwick.quonda.voxels.world.Model")
        .ctor<rt::Ref<TexturedObject>, double, double, double, quonda::renderer::Color*, rt::Dynamic>(
            {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(), rt::Dynamic()})
        .field("info", &Model::info)
        .field("renderable", &Model::renderable)
        .field("transform", &Model::transform)
        .field("bounds", &Model::bounds)
        .field("animation", &Model::animation)
        .field("bounds_dirty", &Model::bounds_dirty)
        .field("parent", &Model::parent)
        .field("visible", &Model::visible)
        .field("max_z", &Model::max_z)
        .field("tint", &Model::tint)
        .field("emissionTint", &Model::emissionTint)
        .field("texCrop", &Model::texCrop)
        .field("clampTextures", &Model::clampTextures)
        .field("mipmapTextures", &Model::mipmapTextures)
        .field("emissionAlpha", &Model::emissionAlpha)
        .field("userData", &Model::userData)
        .field("cutoffSq", &Model::cutoffSq)
        .method("getRoot", &Model::getRoot)
        .method("setRenderable", &Model::setRenderable)
        .method("setAnimation", &Model::setAnimation,
                {rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(0.0), rt::Dynamic(false)})
        .method("getAnimationByName", &Model::getAnimationByName)
        .method("getAnimationName", &Model::getAnimationName)
        .method("step", &Model::step)
        .method("isAnimating", &Model::isAnimating)
        .method("isAnimated", &Model::isAnimated)
        .method("setupTex", &Model::setupTex)
        .method("getMatrices", &Model::getMatrices)
        .method("bindMatrices", &Model::bindMatrices)
        .method("render", &Model::render, {rt::Dynamic(false)})
        .method("updateTransform", &Model::updateTransform)
        .method("getBounds", &Model::getBounds)
        .method("addPoint", &Model::addPoint)
        .method("__updateBounds", &Model::updateBounds)
        .staticField("tmp", &tmp)
        .staticField("point", &point);
}

}  // namespace quonda::voxels::world
