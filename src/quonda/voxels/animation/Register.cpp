#include "quonda/voxels/animation/Register.h"

#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/ClassBuilder.h"

namespace quonda::voxels::animation {

void registerClasses() {
    rt::registerClass<AnimationData>();
}

}  // namespace quonda::voxels::animation
