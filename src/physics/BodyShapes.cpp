/*
 * Keeps the list dense: first_ fills before rest_, so a null first_ means an empty list.
 */
#include "physics/BodyShapes.h"

#include <utility>

#include "physics/Shape.h"

namespace physics {

void BodyShapes::push_back(rt::Ref<Shape> shape) {
    if (!first_)
        first_ = std::move(shape);
    else
        rest_.push_back(std::move(shape));
}

// Needs i < size(). Removing 0 from A, B, C leaves C, B.
void BodyShapes::removeAt(size_t i) {
    const size_t last = size() - 1;
    // Copied before pop_back destroys its slot.
    rt::Ref<Shape> moved = last == 0 ? rt::Ref<Shape>() : (*this)[last];
    if (last > 0) rest_.pop_back();
    if (i == last) {
        if (i == 0) first_ = nullptr;
        return;
    }
    if (i == 0)
        first_ = std::move(moved);
    else
        rest_[i - 1] = std::move(moved);
}

}  // namespace physics
