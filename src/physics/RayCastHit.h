#pragma once

#include "physics/Vec3.h"

namespace physics {

// One hit of a ray query: where along the ray (0 at its start, 1 at its end), the point and
// the surface normal there. The kit reuses it between hits; callers copy what they keep.
class RayCastHit : public rt::RefObj {
    RT_CLASS(RayCastHit)
public:
    rt::Ref<Vec3> position;
    rt::Ref<Vec3> normal;
    double fraction = 1;

    RayCastHit();
};

}  // namespace physics
