#include "quonda/display/FilledDisplayable.h"

#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::display {

using renderer::Matrix2D;

FilledDisplayable::FilledDisplayable(Rectangle2D* rect) : matrix(rt::make<Matrix2D>()) {
    setRectangle(rect);
}

void FilledDisplayable::setRectangle(Rectangle2D* rect) {
    bounds = rect ? rt::Ref<Rectangle2D>(rect) : rt::make<Rectangle2D>();
    if (!matrix) matrix = rt::make<Matrix2D>();
    BitmapDisplayable::setQuad(matrix.get(), rt::toNumber(bounds->x), rt::toNumber(bounds->y),
                               rt::toNumber(bounds->width), rt::toNumber(bounds->height));
}

void FilledDisplayable::setSize(double width, double height) {
    Rectangle2D* rect = rt::checkNotNull(bounds.get());
    rect->width = rt::Dynamic(width);
    rect->height = rt::Dynamic(height);
    setRectangle(rect);
}

rt::Ref<Rectangle2D> FilledDisplayable::getBounds() {
    return bounds;
}

bool FilledDisplayable::hasArea() const {
    const Rectangle2D* rect = rt::checkNotNull(bounds.get());
    // Written so that NaN (or a text stored by name) counts as no area.
    return rt::toNumber(rect->width) > 0 && rt::toNumber(rect->height) > 0;
}

Matrix2D* FilledDisplayable::drawMatrix(Matrix2D* transform) const {
    return BitmapDisplayable::compose(rt::checkNotNull(matrix.get()), transform);
}

}  // namespace quonda::display
