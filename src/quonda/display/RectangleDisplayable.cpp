/*
 * Paints a rectangle in a single colour by preparing a matrix, setting up the solid colour shader
 * and drawing the quad that BitmapDisplayable provides. The bounds and the matrix come from the
 * filled base class; only the colour is added here. render does not consult canRender itself.
 */
#include "quonda/display/RectangleDisplayable.h"

#include "platform/Framebuffer.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

using renderer::Matrix2D;

RectangleDisplayable::RectangleDisplayable(int32_t c, Rectangle2D* rect) : FilledDisplayable(rect), color(c) {}

bool RectangleDisplayable::canRender() {
    // Only the alpha byte decides about the colour: 0x00FF0000 is skipped, 0x01FF0000 is drawn.
    // The cast to unsigned keeps the mask test clear of the sign bit.
    return (static_cast<uint32_t>(color) & 0xFF000000u) != 0 && hasArea();
}

void RectangleDisplayable::render(platform::Framebuffer* g, Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                                  renderer::BlendMode* blend) {
    Matrix2D* m = drawMatrix(transform);
    auto& g4 = rt::checkNotNull(g)->g4();
    // The colour is set on the shader that get returns, and both calls must come before drawQuad,
    // which is not handed any colour or matrix.
    renderer::shader::SolidColorShader2D::get(&g4, m, colorTransform, blend)->setColor(&g4, color);
    BitmapDisplayable::drawQuad(g);
}

void RectangleDisplayable::reflect(rt::ClassBuilder<RectangleDisplayable>& c) {
    using R = RectangleDisplayable;
    c.name("com.brellwick.quonda.display.RectangleDisplayable")
        .ctor<int32_t, Rectangle2D*>({rt::Dynamic()})
        .field("color", &R::color)
        .field("matrix", &R::matrix)
        .field("bounds", &R::bounds)
        .method("setRectangle", &R::setRectangle)
        .method("setSize", &R::setSize)
        .method("canRender", &R::canRender)
        .method("render", &R::render)
        .method("getBounds", &R::getBounds)
        .method("incRef", &R::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &R::decRef, {rt::Dynamic::fromInt(1)});
}

}  // namespace quonda::display
