#pragma once

#include <array>
#include <vector>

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

    // The kit's own: while a detector runs it may replace itself (or another running one);
    // the detectors replaced meanwhile stay alive until none runs.
    void detectionBegins() { ++detecting_; }
    void detectionEnds();

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

private:
    std::array<rt::Ref<Detector>, Geometry::TYPE_COUNT * Geometry::TYPE_COUNT> table_;
    int detecting_ = 0;
    std::vector<rt::Ref<Detector>> replacedInUse_;
};

}  // namespace physics
