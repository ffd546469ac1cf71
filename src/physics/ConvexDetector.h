#pragma once

#include "physics/Detector.h"

namespace physics {

// The kit's detector for two of its own geometries (types 0 to 5): the deepest point of the
// pair, or the nearest one while they are apart by less than a contact's reach. A detector
// that keeps its manifold between steps gathers the points of a resting face over a few steps.
class ConvexDetector : public Detector {
    RT_CLASS(ConvexDetector)
public:
    // How far apart two shapes still count as touching.
    static constexpr double REACH = 0.02;

    ConvexDetector();
    void detectImpl(DetectorResult* result, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2) override;
};

}  // namespace physics
