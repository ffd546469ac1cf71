#pragma once

#include "quonda/renderer/Point.h"
#include "quonda/renderer/Quaternion.h"
#include "runtime/Class.h"

namespace quonda::voxels::animation {

// The scratch values that track evaluation writes its intermediates into, so evaluation
// makes no objects. Each thread that evaluates animations owns one.
class AnimCache : public rt::RefObj {
    RT_CLASS(AnimCache)
public:
    rt::Ref<quonda::renderer::Point> point1, point2;
    rt::Ref<quonda::renderer::Quaternion> quat1, quat2;

    AnimCache();

    // All four members present (scripts may have cleared one by name).
    bool complete() const { return point1 && point2 && quat1 && quat2; }
};

}  // namespace quonda::voxels::animation
