/*
 * Pairs a convex form with a compound holding it.
 */
#include "physics/GeometryForm.h"

#include <btBulletCollisionCommon.h>

namespace physics {

GeometryForm::GeometryForm(std::unique_ptr<btCollisionShape> shape) : shape_(std::move(shape)) {
    if (!shape_ || !shape_->isConvex()) return;
    alone_ = std::make_unique<btCompoundShape>(true);
    // The compound only borrows the form, which shape_ owns.
    alone_->addChildShape(btTransform::getIdentity(), shape_.get());
}

GeometryForm::~GeometryForm() = default;

}  // namespace physics
