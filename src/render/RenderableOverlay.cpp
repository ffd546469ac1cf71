/*
 * Draws a static model with the overlay program and reports the world box it fills. The
 * constructor sets up the members that drawing needs; scripts may replace them later, so render
 * and getBounds test them again and read the transform anew on each call. A colour change only
 * sets colorDirty, which the next render passes on with the colour and its matrix.
 */
#include "render/RenderableOverlay.h"

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/OverlayDrawing.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace render {

using quonda::common::Bounds3D_Float;
using quonda::voxels::world::ObjectRenderable;
using quonda::voxels::world::TexturedObject;

namespace {

ObjectRenderable* overlayMesh(const TexturedObject* t) {
    return t ? t->renderable.get() : nullptr;
}

// The 16 elements of a matrix whose list scripts may have shortened (missing ones read 0).
void modelMatrix(const quonda::renderer::Mat4& t, double* m) {
    const auto& e = t.elements();
    for (int32_t i = 0; i < 16; ++i) m[i] = quonda::renderer::Mat4base::at(e, i);
}

}  // namespace

RenderableOverlay::RenderableOverlay(rt::Ref<TexturedObject> renderable_, double x, double y, double z,
                                     rt::Ref<quonda::renderer::Color> emit_) {
    const ObjectRenderable* mesh = overlayMesh(rt::checkNotNull(renderable_.get()));
    // Tested before any member is set. A null or empty animations list passes, and so does a model
    // without a mesh, which render then skips.
    if (mesh && mesh->animations && mesh->animations->length() > 0) rt::throwError("Cannot have animated overlays!");
    renderable = std::move(renderable_);
    transform = rt::make<quonda::renderer::Mat4>();
    // Elements 12 to 14 hold the translation, as getBounds reads them.
    transform->_set(12, x);
    transform->_set(13, y);
    transform->_set(14, z);
    emit = emit_ ? rt::make<quonda::renderer::Color>(emit_->r, emit_->g, emit_->b, emit_->a)
                 : rt::make<quonda::renderer::Color>(0, 0, 0, 1);
    // Read through the member because renderable_ has been moved from. The copy lets a script
    // change this overlay's crop without touching the model's.
    const quonda::renderer::Point* crop = renderable->texCrop.get();
    texCrop = crop ? rt::make<quonda::renderer::Point>(crop->x, crop->y, crop->z, crop->w)
                   : rt::make<quonda::renderer::Point>(0, 0, 1, 1);
    color = rt::make<quonda::display::ColorTransform>();
    color_ = rt::make<quonda::renderer::ColorMatrix>();
    color->invalidate = rt::bindMethod(this, &RenderableOverlay::updateColor);
}

void RenderableOverlay::updateColor() {
    colorDirty = true;
}

void RenderableOverlay::render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                               quonda::renderer::Camera* camera) {
    ObjectRenderable* mesh = overlayMesh(renderable.get());
    // Leaves before the first uniform is set, so a skipped overlay changes no shader state.
    if (!mesh || !mesh->renderable || !transform || !emit || !texCrop || !color_) return;
    double m[16];
    modelMatrix(*transform, m);
    OverlayDrawing::setTransform(g, shader, camera, m);
    OverlayDrawing::setColor(g, shader, color.get(), color_.get(), colorDirty);
    // Built on the first draw and never freed, so later draws reuse the one string.
    static const rt::String& texture = *new rt::String("colorTexture");
    const rt::ArrayObj* textures = renderable->textures.get();
    // Only the first texture is used; with no textures, or a first entry that is not an image,
    // null goes to uniformImage.
    auto* image = textures && textures->length() > 0 ? textures->items[0].as<platform::Image>() : nullptr;
    rt::checkNotNull(shader)->uniformImage(g, texture, image, clampTextures, true, false);
    OverlayDrawing::setVector(g, shader, OverlayDrawing::EMIT, emit->r, emit->g, emit->b, emit->a);
    OverlayDrawing::setVector(g, shader, OverlayDrawing::CROP, texCrop->x, texCrop->y, texCrop->z, texCrop->w);
    mesh->renderable->render(g);
}

Bounds3D_Float* RenderableOverlay::getBounds() {
    Bounds3D_Float& box = OverlayDrawing::startBox();
    const ObjectRenderable* mesh = overlayMesh(renderable.get());
    if (!mesh || !mesh->bounds || !transform) return &box;
    const Bounds3D_Float& b = *mesh->bounds;
    double m[16];
    modelMatrix(*transform, m);
    // The bits of `corner` pick max or min per axis: 5 is binary 101, so max_x, min_y, max_z. All
    // eight are needed because a turn can swap the extremes: a quarter turn about z carries x
    // 0..2, y 0..1 to x -1..0, y 0..2.
    for (int corner = 0; corner < 8; ++corner) {
        const double x = corner & 1 ? b.max_x : b.min_x, y = corner & 2 ? b.max_y : b.min_y,
                     z = corner & 4 ? b.max_z : b.min_z;
        // Elements 3, 7, 11 and 15 are not read: the transform is taken as affine, with no
        // division by w.
        OverlayDrawing::grow(box, x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                             x * m[2] + y * m[6] + z * m[10] + m[14]);
    }
    return &box;
}

// The four defaults belong to the last four constructor parameters, x, y, z and the emission
// colour; the model has none.
void RenderableOverlay::reflect(rt::ClassBuilder<RenderableOverlay>& c) {
    c.name("render.RenderableOverlay")
        .parent<Overlay>()
        .ctor<rt::Ref<TexturedObject>, double, double, double, rt::Ref<quonda::renderer::Color>>(
            {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic()})
        .field("renderable", &RenderableOverlay::renderable)
        .field("transform", &RenderableOverlay::transform)
        .field("color", &RenderableOverlay::color)
        .field("clampTextures", &RenderableOverlay::clampTextures)
        .field("emit", &RenderableOverlay::emit)
        .field("texCrop", &RenderableOverlay::texCrop)
        .field("__color", &RenderableOverlay::color_)
        .field("colorDirty", &RenderableOverlay::colorDirty)
        .method("updateColor", &RenderableOverlay::updateColor)
        .method("render", &RenderableOverlay::render)
        .method("getBounds", &RenderableOverlay::getBounds);
}

}  // namespace render
