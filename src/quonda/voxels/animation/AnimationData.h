#pragma once

#include <cstdint>
#include <initializer_list>

#include "quonda/voxels/animation/AnimTreeNode.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::voxels::animation {

class AnimCache;
class Animation;
class AnimationPose;

// The playback of one clip on one model: position, speed, looping, node mask, completion
// callback and, while a cross-fade runs, the pose it fades from. Main thread, except load,
// which the animation workers run.
// Also home of the main thread's queue of deferred work: functions without arguments that
// ended clips and the physics contact and projectile handlers leave for the game's update
// to run after the areas have stepped.
class AnimationData : public rt::RefObj {
    RT_CLASS(AnimationData)
public:
    rt::Ref<Animation> animation;
    double currentFrame = 0;
    int32_t tracks = 0;  // node mask: bit (track id mod 32)
    bool loop = false;
    double animationSpeed = 0;
    rt::Dynamic onComplete;
    rt::Ref<AnimationPose> pose;

    // The queue, made on first use; `STEP_FUNCS` by name.
    static rt::Ref<rt::ArrayObj>& STEP_FUNCS();

    AnimationData() = default;

    void set(Animation* clip, bool loop = false, const rt::Dynamic& onComplete = rt::Dynamic(), double speed = 1.0,
             double blendLength = 0.0);
    bool setFrame(double frame, bool clearPose = true);
    bool step(double amount);
    // Main thread: prepares the nodes' matrices, then loads.
    void loadTree(rt::ArrayObj* tree, AnimCache* cache);

    // Writes the clip's transforms at the current position into the nodes it drives. Safe
    // on a worker once the list is prepared (AnimTreeNode::prepare) and the cache complete:
    // a state without clip and a track without node are skipped, since scripts may
    // rebuild either by name.
    void load(const AnimTreeNode::Walk& tree, AnimCache& cache) const;

    // Appends under the mesher's lock, which the worker threads that append take too; the
    // functions of one call go in together, in their order.
    static void queue(std::initializer_list<rt::Dynamic> functions);

    // Calls every queued function in queue order, those appended during the pass included,
    // then empties the queue. Main thread, while no worker runs: it takes no lock, so a
    // function may queue more (removing a body queues its end hooks). A function that throws
    // ends the pass; the functions called so far and the one that threw leave the queue, so
    // the next pass does not run them twice.
    static void runStepFuncs();
};

}  // namespace quonda::voxels::animation
