/*
 * Draws a flat textured rectangle attached to a physics body. Its bounds are relative to the body;
 * on each call, render and getBounds read the body's current place, so the decal follows it
 * without being updated. One unit quad is shared by all such overlays and stretched to size by the
 * model matrix. Colour edits only raise a flag, which the next draw settles.
 */
#include "render/QuadOverlay.h"

#include <algorithm>

#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/OverlayDrawing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/TypedArray.h"

namespace render {

using quonda::common::Bounds3D_Float;

// Shared GPU resources live as long as the program, never destroyed on exit: the graphics
// context is gone by then and a destroyed holder would warn of a buffer not cleaned up.
rt::Ref<quonda::renderer::QuadRenderable>& QuadOverlay::face = *new rt::Ref<quonda::renderer::QuadRenderable>();

// The tile and parent may be script objects; neither is checked here, only when drawing or
// measuring.
QuadOverlay::QuadOverlay(rt::Ref<Bounds3D_Float> bounds_, rt::Dynamic tile_, rt::Dynamic parent_, bool rotate_)
    : bounds(std::move(bounds_)),
      tile(std::move(tile_)),
      color(rt::make<quonda::display::ColorTransform>()),
      emit(rt::make<quonda::renderer::Color>(0, 0, 0, 1)),
      color_(rt::make<quonda::renderer::ColorMatrix>()),
      parent(std::move(parent_)),
      rotate(rotate_) {
    // Links the colour transform to this overlay: when it reports a change, updateColor raises
    // colorDirty.
    color->invalidate = rt::bindMethod(this, &QuadOverlay::updateColor);
}

// Only marks the matrix as stale, so several changes between two draws cost a single rebuild.
void QuadOverlay::updateColor() {
    colorDirty = true;
}

// Expects the overlay program to be bound already. A missing body or bounds skips the draw
// silently, whereas a tile that cannot be resolved is reported once.
void QuadOverlay::render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                         quonda::renderer::Camera* camera) {
    double body[16];
    if (!bounds || !color_ || !OverlayDrawing::bodyMatrix(parent, body)) return;
    OverlayDrawing::Cell cell;
    std::string_view why;
    if (!OverlayDrawing::tileCell(tile, 0, 0, cell, why)) {
        OverlayDrawing::warnOnce(warned_, "a ground decal", why);
        return;
    }
    const Bounds3D_Float& b = *bounds;
    // Maps the unit square onto the rectangle: with x from 2 to 4 and y from 3 to 6, corner (1, 1)
    // goes to (4, 6). The quad lies at min_z, and max_z plays no part in the drawing.
    double m[16] = {b.max_x - b.min_x, 0, 0, 0, 0, b.max_y - b.min_y, 0, 0, 0, 0, 1, 0, b.min_x, b.min_y, b.min_z, 1};
    if (rotate) {
        // body × m: the rectangle placed in body space, then carried into the world.
        double placed[16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                double s = 0;
                // Element (r, c) sits at 4 * c + r, so this sums row r of body times column c of
                // m.
                for (int k = 0; k < 4; ++k) s += body[4 * k + r] * m[4 * c + k];
                placed[4 * c + r] = s;
            }
        std::copy(placed, placed + 16, m);
    } else {
        // Without rotate, just the body's position is added, so the decal keeps its alignment to
        // the world axes while the body turns.
        m[12] += body[12], m[13] += body[13], m[14] += body[14];
    }
    OverlayDrawing::setTransform(g, shader, camera, m);
    OverlayDrawing::setColor(g, shader, color.get(), color_.get(), colorDirty);
    static const rt::String& texture = *new rt::String("colorTexture");
    shader->uniformImage(g, texture, cell.image.get(), true, true, false);
    const quonda::renderer::Color* e = emit.get();
    // The fourth component carries dist beside the emitted colour; a null emit counts as black.
    OverlayDrawing::setVector(g, shader, OverlayDrawing::EMIT, e ? e->r : 0, e ? e->g : 0, e ? e->b : 0, dist);
    OverlayDrawing::setVector(g, shader, OverlayDrawing::CROP, cell.crop[0], cell.crop[1], cell.crop[2], cell.crop[3]);
    getFace()->render(g);
}

// Returns the shared scratch box, so read it before another overlay is measured. Without bounds or
// a body it stays inside out, from 100000 down to -100000, and overlaps no ordinary box.
Bounds3D_Float* QuadOverlay::getBounds() {
    double body[16];
    Bounds3D_Float& box = OverlayDrawing::startBox();
    if (!bounds || !OverlayDrawing::bodyMatrix(parent, body)) return &box;
    const Bounds3D_Float& b = *bounds;
    if (!rotate) {
        box.min_x = b.min_x + body[12], box.min_y = b.min_y + body[13], box.min_z = b.min_z + body[14];
        box.max_x = b.max_x + body[12], box.max_y = b.max_y + body[13], box.max_z = b.max_z + body[14];
        return &box;
    }
    // Four corners at min_z suffice because the quad is flat. After a quarter turn about z, a
    // rectangle from (0, 0) to (2, 1) covers x from -1 to 0 and y from 0 to 2, plus the body's
    // position.
    const double corners[4][2] = {{b.min_x, b.min_y}, {b.max_x, b.min_y}, {b.max_x, b.max_y}, {b.min_x, b.max_y}};
    for (const auto& c : corners) {
        const double x = c[0], y = c[1], z = b.min_z;
        OverlayDrawing::grow(box, body[0] * x + body[4] * y + body[8] * z + body[12],
                             body[1] * x + body[5] * y + body[9] * z + body[13],
                             body[2] * x + body[6] * y + body[10] * z + body[14]);
    }
    return &box;
}

// The quad is built on the first request, normally the first decal drawn, and then reused.
rt::Ref<quonda::renderer::QuadRenderable> QuadOverlay::getFace() {
    if (!face) makeFace();
    return face;
}

void QuadOverlay::makeFace() {
    auto quad =
        rt::make<quonda::renderer::QuadRenderable>(1, quonda::voxels::world::ObjectRenderable::getFormat(false));
    rt::Ref<rt::Float32Array> v = quad->lock();
    // Corners (x, y) in the order the shared quad indices wind upward; u, v equal x, y.
    const float xy[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        // The height of 0.0015 lifts the decal off the surface it lies on. The model matrix leaves
        // z unscaled, so the lift is the same for every size.
        const float vertex[8] = {xy[i][0], xy[i][1], 0.0015f, 0, 0, 1, xy[i][0], xy[i][1]};
        std::copy(vertex, vertex + 8, v->data.begin() + std::ptrdiff_t(8 * i));
    }
    quad->unlock();
    // Stored only once the vertices are written and unlocked, so face never refers to a
    // half-filled quad.
    face = quad;
}

// The colour matrix is known to scripts as "__color", apart from the transform "color" it is built
// from.
void QuadOverlay::reflect(rt::ClassBuilder<QuadOverlay>& c) {
    c.name("render.QuadOverlay")
        .parent<Overlay>()
        .ctor<rt::Ref<Bounds3D_Float>, rt::Dynamic, rt::Dynamic, bool>()
        .field("bounds", &QuadOverlay::bounds)
        .field("tile", &QuadOverlay::tile)
        .field("color", &QuadOverlay::color)
        .field("dist", &QuadOverlay::dist)
        .field("emit", &QuadOverlay::emit)
        .field("__color", &QuadOverlay::color_)
        .field("colorDirty", &QuadOverlay::colorDirty)
        .field("parent", &QuadOverlay::parent)
        .field("rotate", &QuadOverlay::rotate)
        .method("updateColor", &QuadOverlay::updateColor)
        .method("render", &QuadOverlay::render)
        .method("getBounds", &QuadOverlay::getBounds)
        .staticField("face", &QuadOverlay::face)
        .staticMethod("getFace", &QuadOverlay::getFace)
        .staticMethod("makeFace", &QuadOverlay::makeFace);
}

}  // namespace render
