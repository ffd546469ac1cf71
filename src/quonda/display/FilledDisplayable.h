#pragma once

#include "quonda/display/SizedDisplayable.h"
#include "runtime/Class.h"

namespace quonda::renderer {
class Matrix2D;
}

namespace quonda::display {

class Rectangle2D;

// What the plain and the gradient rectangle share: a bounds rectangle held by reference
// and the quad matrix that stretches the screen quad over it, recomputed only when the
// bounds are set. Owns no GPU resources, so one instance may serve any number of nodes.
class FilledDisplayable : public rt::RefObj, public SizedDisplayable {
public:
    rt::Ref<renderer::Matrix2D> matrix;
    rt::Ref<Rectangle2D> bounds;

    // bounds = rect itself (a new empty rectangle for null), then the quad matrix.
    void setRectangle(Rectangle2D* rect);
    // Writes the size into the current bounds object, then setRectangle(bounds).
    void setSize(double width, double height) override;
    // The live bounds object.
    rt::Ref<Rectangle2D> getBounds() override;
    void incRef(int32_t = 1) override {}
    void decRef(int32_t = 1) override {}

protected:
    explicit FilledDisplayable(Rectangle2D* bounds);
    // Both sides of the bounds positive.
    bool hasArea() const;
    // The draw matrix: the quad matrix followed by transform, in the shared scratch matrix.
    renderer::Matrix2D* drawMatrix(renderer::Matrix2D* transform) const;
};

}  // namespace quonda::display
