/*
 * Makes the four scratch objects up front, so a new cache is complete until a script clears one of
 * the fields exposed here.
 */
#include "quonda/voxels/animation/AnimCache.h"

#include "runtime/ClassBuilder.h"

namespace quonda::voxels::animation {

AnimCache::AnimCache()
    : point1(rt::make<quonda::renderer::Point>()),
      point2(rt::make<quonda::renderer::Point>()),
      quat1(rt::make<quonda::renderer::Quaternion>()),
      quat2(rt::make<quonda::renderer::Quaternion>()) {}

// Only the fields are registered; complete() stays on the C++ side.
void AnimCache::reflect(rt::ClassBuilder<AnimCache>& c) {
    c.name("com.brellwick.quonda.voxels.animation.AnimCache")
        .field("point1", &AnimCache::point1)
        .field("point2", &AnimCache::point2)
        .field("quat1", &AnimCache::quat1)
        .field("quat2", &AnimCache::quat2);
}

}  // namespace quonda::voxels::animation
