#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::voxels::animation {

// The animation data of models, and the main thread's queue of deferred work: functions
// without arguments that animation steps on the mesher's workers and the physics contact
// and projectile handlers leave for the game's update to run after the areas have stepped.
class AnimationData : public rt::RefObj {
    RT_CLASS(AnimationData)
public:
    // The queue, made on first use; `STEP_FUNCS` by name.
    static rt::Ref<rt::ArrayObj>& STEP_FUNCS();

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
