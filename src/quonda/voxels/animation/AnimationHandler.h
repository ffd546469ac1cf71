#pragma once

#include <cstdint>
#include <vector>

#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::voxels::world {
class GenThread;
}

namespace quonda::voxels::animation {

class AnimCache;
class Animation;

// The skeletal animation state of one model: its playback states over its own copy of the
// bone tree, and the bone matrices the skinning program reads. The main thread steps it;
// a handler whose playback changed queues itself once in TRAVERSE, and the game's update
// has the mesher pool's workers rebuild the queued handlers' matrices (drainTraverse).
class AnimationHandler : public rt::RefObj {
    RT_CLASS(AnimationHandler)
public:
    rt::Ref<rt::ArrayObj> animations;  // AnimationData, applied in order
    rt::Ref<rt::ArrayObj> tree;        // AnimTreeNode, node 0 the root
    rt::Ref<quonda::renderer::Matrix3DArray> matrices;
    bool isAnimating = false;
    bool need_traverse = false;

    static rt::Ref<rt::ArrayObj> TRAVERSE;

    // The workers of the pool and the cache key of their params.
    static constexpr int32_t WORKERS = 17;
    static constexpr const char* CACHE_KEY = "anim_cache";

    AnimationHandler(rt::Ref<rt::ArrayObj> tree = nullptr, Animation* clip = nullptr);

    void setAnimation(Animation* clip, bool loop = false, const rt::Dynamic& onComplete = rt::Dynamic(),
                      double speed = 1.0, double blendLength = 0.0);
    void setAnimationCount(int32_t count);
    void setAnimationSpeed(double speed);
    void setFrame(double frame, bool clearPose = true);
    void step(double amount);
    // When queued, rebuilds the node and bone matrices. By name this runs on the main
    // thread, which prepares the tree first.
    void traverse(AnimCache* cache);
    // The collector's walk over held references keeps its name beside this one.
    using rt::RefObj::traverse;

    // Main thread, when the handler queues itself: completes the tree's matrices and sizes
    // the bone array and the walk's scratch, so that run allocates nothing and grows nothing.
    void prepare();
    // The worker side of traverse: finds the prepared scratch again without allocating and
    // rebuilds the matrices. When a script changed the tree since prepare so that this needs
    // allocation, it leaves the handler to the main thread (mainThreadDue) instead.
    void run(AnimCache& cache);
    bool mainThreadDue() const { return mainThreadDue_; }

    // The first queue index of a worker's slice: floor(n * (slice + 1) / 17).
    static int32_t sliceStart(int32_t n, int32_t slice);
    // The job of one worker: its slice of the handlers handed out by drainTraverse.
    static void handleAnimated(world::GenThread* thread);
    // The game update's drain: when TRAVERSE holds handlers, runs the job on all workers
    // over each distinct one and waits, finishes on the main thread the few a script left
    // needing allocation, then empties TRAVERSE. Entries that are not handlers are dropped.
    static void drainTraverse();

private:
    void queue();

    AnimTreeNode::Walk walk_;
    uint64_t drainStamp_ = 0;
    bool mainThreadDue_ = false;
};

}  // namespace quonda::voxels::animation
