#pragma once

#include <array>

#include "physics/Detector.h"

namespace physics {

// The detector of each ordered pair of geometry types (first, second). The kit's own pairs
// (0 to 5) are Bullet's, so only pairs with a custom geometry (type 6) ask this table; a pair
// without a detector makes no contacts.
class CollisionMatrix : public rt::RefObj {
    RT_CLASS(CollisionMatrix)
public:
    CollisionMatrix();

    Detector* getDetector(int32_t type1, int32_t type2) const;
    void setDetector(int32_t type1, int32_t type2, const rt::Ref<Detector>& detector);

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    std::array<rt::Ref<Detector>, Geometry::TYPE_COUNT * Geometry::TYPE_COUNT> table_;
};

}  // namespace physics
