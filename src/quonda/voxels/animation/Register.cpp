/*
 * Makes the animation classes known to the runtime and fills the two static objects that their
 * code shares.
 */
#include "quonda/voxels/animation/Register.h"

#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "runtime/ClassBuilder.h"

namespace quonda::voxels::animation {

void registerClasses() {
    rt::registerClass<AnimTreeNode>();
    rt::registerClass<AnimCache>();
    rt::registerClass<AnimationTrack>();
    rt::registerClass<Animation>();
    rt::registerClass<AnimationPose>();
    rt::registerClass<AnimationData>();
    rt::registerClass<AnimationHandler>();
    // Created only when still empty, so a repeated call keeps the objects already in use and
    // whatever refers to them. Code that reads either static needs this function to have run
    // first.
    if (!AnimationTrack::DEFAULT) AnimationTrack::DEFAULT = rt::make<AnimCache>();
    if (!AnimationHandler::TRAVERSE) AnimationHandler::TRAVERSE = rt::makeArray();
}

}  // namespace quonda::voxels::animation
