#include "quonda/display/GradientDisplayable.h"

#include "platform/Framebuffer.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/GradColorShader2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

using renderer::Matrix2D;

GradientDisplayable::GradientDisplayable(int32_t top, int32_t bottom, Rectangle2D* rect)
    : FilledDisplayable(rect), from(top), to(bottom) {}

bool GradientDisplayable::canRender() {
    return hasArea();
}

void GradientDisplayable::render(platform::Framebuffer* g, Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                                 renderer::BlendMode* blend) {
    Matrix2D* m = drawMatrix(transform);
    auto& g4 = rt::checkNotNull(g)->g4();
    renderer::shader::GradColorShader2D::get(&g4, m, colorTransform, blend)->setColor(&g4, from, to);
    BitmapDisplayable::drawQuad(g);
}

void GradientDisplayable::reflect(rt::ClassBuilder<GradientDisplayable>& c) {
    using G = GradientDisplayable;
    c.name("com.brellwick.quonda.display.GradientDisplayable")
        .ctor<int32_t, int32_t, Rectangle2D*>({rt::Dynamic()})
        .field("from", &G::from)
        .field("to", &G::to)
        .field("matrix", &G::matrix)
        .field("bounds", &G::bounds)
        .method("setRectangle", &G::setRectangle)
        .method("setSize", &G::setSize)
        .method("canRender", &G::canRender)
        .method("render", &G::render)
        .method("getBounds", &G::getBounds)
        .method("incRef", &G::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &G::decRef, {rt::Dynamic::fromInt(1)});
}

}  // namespace quonda::display
