/*
 * Converts a flat list of tile entries into one vertex buffer, so that many cells of an image draw
 * together. The constructor writes positions and texture coordinates and gathers the bounds;
 * render only binds the shader and draws, so later changes to the entries have no effect on the
 * batch.
 */
#include "quonda/tile/TileBatch.h"

#include <algorithm>
#include <utility>

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/UVBitmapShader2D.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileRead.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::tile {

using read::num;

TileBatch::TileBatch(platform::Image* image_, rt::ArrayObj* entries, int32_t count, double delta) : image(image_) {
    // Never more quads than the list holds values for.
    const int32_t values = std::clamp(count, 0, entries ? entries->length() : 0);
    // An incomplete last group is dropped: 10 values make 2 quads.
    const int32_t n = values / 4;
    renderable = rt::make<renderer::QuadRenderable>(n, renderer::shader::UVBitmapShader2D::getStructure(), 0);
    // A missing or empty image counts as size 1, which keeps the divisions below defined.
    const double rw = image_ && image_->get_realWidth() > 0 ? image_->get_realWidth() : 1;
    const double rh = image_ && image_->get_realHeight() > 0 ? image_->get_realHeight() : 1;
    const double iw = 1 / rw, ih = 1 / rh;
    // All vertex writes happen between this lock and the unlock at the end.
    rt::Ref<rt::Float32Array> out = renderable->lock();
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto& e = entries->items;
        const size_t at = size_t(i) * 4;
        const double x = num(e[at]), y = num(e[at + 1]);
        const auto* r = e[at + 2].as<display::Rectangle2D>();
        const auto* args = e[at + 3].as<TileArgs>();
        const double sx = TileArgs::getScaleX(args), sy = TileArgs::getScaleY(args);
        const double rx = r ? num(r->x) : 0, ry = r ? num(r->y) : 0, rwid = r ? num(r->width) : 0,
                     rhei = r ? num(r->height) : 0;
        const double qr = x + rwid * sx, qb = y + rhei * sy;
        // The first quad seeds the bounds. Starting from the zeros would stretch them to the
        // origin, so a lone quad from 10 to 20 would report 0 to 20.
        if (i == 0) {
            left = x, top = y, right = qr, bottom = qb;
        } else {
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, qr), bottom = std::max(bottom, qb);
        }
        // Positions go in at offset 0 of each vertex's four floats, texture coordinates at offset
        // 2 below.
        renderer::QuadRenderable::setQuadVerts(out.get(), i, x, y, qr, y, x, qb, qr, qb, 4, 0);
        // For an image 256 wide, a rectangle at x=64 and 32 wide spans 0.25 to 0.375. A flip swaps
        // those two ends and leaves the quad's position alone.
        double uL = rx * iw, vT = ry * ih, uR = (rx + rwid) * iw, vB = (ry + rhei) * ih;
        if (TileArgs::isFlipX(args)) std::swap(uL, uR);
        if (TileArgs::isFlipY(args)) std::swap(vT, vB);
        // delta is given in image pixels, so it is scaled like the rectangle.
        const double du = delta * iw, dv = delta * ih;
        renderer::QuadRenderable::setQuadVerts(out.get(), i, uL + du, vT + dv, uR - du, vT + dv, uL + du, vB - dv,
                                               uR - du, vB - dv, 4, 2);
    }
    bounds = rt::make<display::Rectangle2D>(left, top, right - left, bottom - top);
    renderable->unlock();
}

void TileBatch::render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                       renderer::BlendMode* blend) {
    auto& g4 = rt::checkNotNull(g)->g4();
    if (!renderable || !image) return;
    // Called for its effect on g4, so it has to come before the draw.
    renderer::shader::UVBitmapShader2D::get(&g4, transform, colorTransform, blend, image.get());
    renderable->render(&g4);
}

rt::Ref<display::Rectangle2D> TileBatch::getBounds() {
    return bounds;
}

// Releases through the renderable but keeps the reference to it.
void TileBatch::destroy() {
    if (renderable) renderable->dispose();
}

TileBatch::~TileBatch() = default;

void TileBatch::reflect(rt::ClassBuilder<TileBatch>& c) {
    using T = TileBatch;
    c.name("com.brellwick.quonda.tile.TileBatch")
        .parent<display::ManagedDisplayable>()
        .ctor<platform::Image*, rt::ArrayObj*, int32_t, double>()
        .field("renderable", &T::renderable)
        .field("image", &T::image)
        .field("bounds", &T::bounds)
        .method("canRender", &T::canRender)
        .method("render", &T::render)
        .method("getBounds", &T::getBounds)
        .method("destroy", &T::destroy);
}

}  // namespace quonda::tile
