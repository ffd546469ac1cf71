/*
 * Draws a cropped image through the shared textured shader. The setters only write numbers, either
 * the quad matrix or the four crop fractions, and nothing reaches the graphics context until
 * render composes the matrices, binds the shader, sets the crop and draws the quad, in that order.
 * The quad matrix is first made by setTexture, so placing, measuring or drawing relies on an image
 * having been set. The composed matrix lives in one static scratch object and holds its value only
 * until the next compose.
 */
#include "quonda/display/BitmapDisplayable.h"

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

using renderer::Matrix2D;
using renderer::shader::BitmapShader2D;

rt::Ref<Matrix2D> BitmapDisplayable::cache;

// Repeated calls keep the matrix that is there. compose calls this too, so a draw does not depend
// on registration having run first.
void BitmapDisplayable::initStatics() {
    if (!cache) cache = rt::make<Matrix2D>();
}

// The screen quad is two units wide and high, hence the half sizes as scale and the rectangle's
// centre as translation. For (10, 20, 100, 50) this gives a = 50, d = 25, tx = 60, ty = 45, so x
// runs from 60 - 50 = 10 to 60 + 50 = 110.
void BitmapDisplayable::setQuad(Matrix2D* m, double x, double y, double width, double height) {
    rt::checkNotNull(m)->set(width / 2, 0, 0, height / 2, x + width / 2, y + height / 2);
}

// The transform must not be cache itself, because the copy overwrites cache before concat reads
// the transform.
Matrix2D* BitmapDisplayable::compose(const Matrix2D* matrix, const Matrix2D* transform) {
    initStatics();
    cache->copy(rt::checkNotNull(matrix));
    cache->concat(rt::checkNotNull(transform));
    return cache.get();
}

void BitmapDisplayable::drawQuad(platform::Framebuffer* g) {
    renderer::QuadRenderable::screenQuad()->render(&rt::checkNotNull(g)->g4());
}

// Without an image the matrix stays null and the scale has no effect.
BitmapDisplayable::BitmapDisplayable(platform::Image* image, double scale, bool clampEdges) : clamp(clampEdges) {
    if (image) setTexture(image, scale);
}

// The matrix is null before the first setTexture and scripts can write the field by name, so each
// use of it as a quad passes this check.
Matrix2D& BitmapDisplayable::quad() const {
    return *rt::checkNotNull(matrix.get());
}

// Puts the rectangle back at the origin, dropping an earlier setBounds, while the crop stays
// because it is in fractions. A 200 by 100 image at scale 0.5 covers (0, 0, 100, 50).
void BitmapDisplayable::setTexture(platform::Image* image, double scale) {
    texture = image;
    rt::checkNotNull(image);
    if (!matrix) matrix = rt::make<Matrix2D>();
    setQuad(matrix.get(), 0, 0, image->get_width() * scale, image->get_height() * scale);
}

void BitmapDisplayable::setBounds(double x, double y, double width, double height) {
    setQuad(&quad(), x, y, width, height);
}

// Unlike setBounds, this also moves the rectangle back to the origin.
void BitmapDisplayable::setSize(double width, double height) {
    setQuad(&quad(), 0, 0, width, height);
}

void BitmapDisplayable::setCrop(double x, double y, double width, double height) {
    offX = x;
    offY = y;
    scaleX = width;
    scaleY = height;
}

namespace {

BitmapShader2D* bindImage(platform::Framebuffer* g, Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                          renderer::BlendMode* blend, platform::Image* image, bool clamp) {
    rt::checkNotNull(g);
    rt::checkNotNull(image);
    // Mipmaps only with linear filtering.
    const bool linear = BitmapShader2D::linearDefault;
    const bool mipmap = linear && image->hasMipmaps();
    return BitmapShader2D::get(&g->g4(), transform, colorTransform, blend, image, clamp, linear, mipmap);
}

}  // namespace

// The stored crop is not applied here. Values passed to the returned setter go straight to the
// shader, without the scaling from content to allocated size that bindCropped does.
rt::Dynamic BitmapDisplayable::getShader(platform::Framebuffer* g, Matrix2D* transform,
                                         renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    BitmapShader2D* shader = bindImage(g, transform, colorTransform, blend, texture.get(), clamp);
    return rt::bindMethod(shader, &BitmapShader2D::setCrop);
}

void BitmapDisplayable::bindCropped(platform::Framebuffer* g, Matrix2D* transform,
                                    renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    platform::Image* image = rt::checkNotNull(texture.get());
    BitmapShader2D* shader = bindImage(g, transform, colorTransform, blend, image, clamp);
    // The crop addresses the content; a larger allocated texture keeps its padding out of
    // view.
    const double fx = static_cast<double>(image->get_width()) / image->get_realWidth();
    // A 100 by 60 image in a 128 by 64 texture gives fx = 0.78125 and fy = 0.9375, so the full
    // crop (0, 0, 1, 1) ends where the content ends.
    const double fy = static_cast<double>(image->get_height()) / image->get_realHeight();
    shader->setCrop(&g->g4(), fx * offX, fy * offY, fx * scaleX, fy * scaleY);
}

void BitmapDisplayable::render(platform::Framebuffer* g, Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                               renderer::BlendMode* blend) {
    // The crop setter is called directly rather than through getShader's function value,
    // which a draw would have to allocate.
    bindCropped(g, compose(&quad(), transform), colorTransform, blend);
    // Has to follow bindCropped, since drawQuad uses whatever shader is bound at that moment.
    drawQuad(g);
}

// Undoes setQuad: a = 50, d = 25, tx = 60, ty = 45 gives back (10, 20, 100, 50). It reads only
// scale and translation, so it expects a quad without rotation or skew.
rt::Ref<Rectangle2D> BitmapDisplayable::getBounds() {
    const Matrix2D& m = quad();
    return rt::make<Rectangle2D>(m.tx - m.a, m.ty - m.d, 2 * m.a, 2 * m.d);
}

void BitmapDisplayable::reflect(rt::ClassBuilder<BitmapDisplayable>& c) {
    using B = BitmapDisplayable;
    // The braced lists are the defaults scripts get for trailing arguments. They repeat the
    // defaults in the header and have to be changed together with them.
    c.name("com.brellwick.quonda.display.BitmapDisplayable")
        .ctor<platform::Image*, double, bool>({rt::Dynamic::fromInt(1), rt::Dynamic(true)})
        .field("texture", &B::texture)
        .field("matrix", &B::matrix)
        .field("clamp", &B::clamp)
        .field("offX", &B::offX)
        .field("offY", &B::offY)
        .field("scaleX", &B::scaleX)
        .field("scaleY", &B::scaleY)
        .method("getTexture", &B::getTexture)
        .method("setTexture", &B::setTexture, {rt::Dynamic::fromInt(1)})
        .method("setBounds", &B::setBounds)
        .method("setSize", &B::setSize)
        .method("canRender", &B::canRender)
        .method("incRef", &B::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &B::decRef, {rt::Dynamic::fromInt(1)})
        .method("setCrop", &B::setCrop)
        .method("getShader", &B::getShader)
        .method("render", &B::render)
        .method("getBounds", &B::getBounds)
        .staticField("cache", &B::cache);
}

}  // namespace quonda::display
