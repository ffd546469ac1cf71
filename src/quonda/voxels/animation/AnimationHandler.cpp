/*
 * Moves a model's playback states first and rebuilds its bone matrices later, in one batch per
 * drain. setAnimation, setFrame and step change the states; when one reports a change, queue sets
 * need_traverse and puts the handler in TRAVERSE. drainTraverse gathers the distinct handlers in a
 * shared list, each worker runs its slice of that list with its own cache, and the main thread
 * completes those whose run stopped with mainThreadDue_. The flag need_traverse links both halves:
 * queue sets it, and run clears it only once the tree has been refreshed.
 */
#include "quonda/voxels/animation/AnimationHandler.h"

#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/ExactCast.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::voxels::animation {

rt::Ref<rt::ArrayObj> AnimationHandler::TRAVERSE;

namespace {

// The handlers of the running drain, each once, held for the workers.
std::vector<rt::Ref<AnimationHandler>>& handedOut() {
    // Allocated once and not freed, so no static destructor can pull the list from under a thread
    // at exit.
    static auto* list = new std::vector<rt::Ref<AnimationHandler>>();
    return *list;
}

// Number of the current drain. It is raised before it is compared, so a new handler, whose stamp
// is 0, does not match the first drain, which is 1.
uint64_t gDrainStamp = 0;

AnimationData* stateAt(const rt::ArrayObj& list, size_t i) {
    return exactAs<AnimationData>(list.items[i]);
}

// The worker's own cache, kept in its params; a missing or broken one is replaced.
AnimCache& workerCache(world::GenThread& t) {
    rt::StringMap* params = t.params.as<rt::StringMap>();
    if (!params) {
        t.params = rt::Dynamic(rt::make<rt::StringMap>());
        params = t.params.as<rt::StringMap>();
    }
    const rt::String key(AnimationHandler::CACHE_KEY);
    AnimCache* cache = params->get(key).as<AnimCache>();
    if (!cache || !cache->complete()) {
        params->set(key, rt::Dynamic(rt::make<AnimCache>()));
        cache = params->get(key).as<AnimCache>();
    }
    return *cache;
}

}  // namespace

AnimationHandler::AnimationHandler(rt::Ref<rt::ArrayObj> nodes, Animation* clip)
    : animations(rt::makeArray()),
      tree(nodes ? std::move(nodes) : rt::makeArray()),
      matrices(rt::make<quonda::renderer::Matrix3DArray>()) {
    setAnimation(clip);
}

void AnimationHandler::setAnimation(Animation* clip, bool loop, const rt::Dynamic& onComplete, double speed,
                                    double blendLength) {
    // Reduces the handler to one state; further states are dropped together with their playback.
    setAnimationCount(1);
    rt::checkNotNull(stateAt(*animations, 0))->set(clip, loop, onComplete, speed, blendLength);
    isAnimating = !loop;
    // Backwards playback begins at the clip's end: speed -1 on a clip of duration 40 starts at 40.
    // Without a clip the start is 0 for either direction.
    const double start = speed < 0 && clip ? clip->duration : 0.0;
    // The captured cross-fade pose must survive the move to the start.
    setFrame(start, false);
}

void AnimationHandler::setAnimationCount(int32_t count) {
    std::vector<rt::Dynamic>& list = rt::checkNotNull(animations.get())->items;
    // A negative count empties the list. Otherwise the first n states keep their playback and the
    // missing ones are added without a clip.
    const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    if (list.size() > n) list.resize(n);
    while (list.size() < n) list.emplace_back(rt::make<AnimationData>());
}

void AnimationHandler::setAnimationSpeed(double speed) {
    // Nothing is queued here, since a new speed leaves the current position and so the matrices as
    // they are.
    for (const rt::Dynamic& v : rt::checkNotNull(animations.get())->items)
        if (AnimationData* d = v.as<AnimationData>()) d->animationSpeed = speed;
}

void AnimationHandler::setFrame(double frame, bool clearPose) {
    bool changed = false;
    // Held, so a state cannot go while it moves.
    rt::Ref<rt::ArrayObj> list = animations;
    // The state's call stands before the ||, so a change already found does not short-circuit the
    // remaining states. The size is read again on each pass.
    for (size_t i = 0; i < rt::checkNotNull(list.get())->items.size(); ++i)
        if (AnimationData* d = stateAt(*list, i)) changed = d->setFrame(frame, clearPose) || changed;
    if (changed) queue();
}

void AnimationHandler::step(double amount) {
    bool changed = false;
    rt::Ref<rt::ArrayObj> list = animations;
    for (size_t i = 0; i < rt::checkNotNull(list.get())->items.size(); ++i)
        if (AnimationData* d = stateAt(*list, i)) changed = d->step(amount) || changed;
    if (changed) queue();
}

void AnimationHandler::queue() {
    // One entry is enough until the matrices are rebuilt, however many steps happen before that.
    if (need_traverse) return;
    need_traverse = true;
    if (!TRAVERSE) TRAVERSE = rt::makeArray();
    TRAVERSE->items.emplace_back(this);
    // Sized once per tree: the workers check the rest again and leave what a script changed
    // to the main thread.
    if (!tree || !matrices || walk_.nodes.size() != tree->items.size() || walk_.nodes.empty()) prepare();
}

void AnimationHandler::prepare() {
    if (!tree) tree = rt::makeArray();
    if (!matrices) matrices = rt::make<quonda::renderer::Matrix3DArray>();
    if (!animations) animations = rt::makeArray();
    AnimTreeNode::prepare(*tree, matrices.get(), walk_);
}

void AnimationHandler::run(AnimCache& cache) {
    if (!need_traverse) return;
    // On failure need_traverse stays set; the main thread's second run would otherwise return at
    // once and leave the old matrices.
    if (!tree || !animations || !matrices || !AnimTreeNode::refresh(*tree, *matrices, walk_)) {
        mainThreadDue_ = true;
        return;
    }
    need_traverse = false;
    const rt::ArrayObj& states = *animations;
    // All states write their node transforms before the walk from the root, which combines them
    // into the final matrices.
    for (size_t i = 0; i < states.items.size(); ++i)
        if (const AnimationData* d = stateAt(states, i)) d->load(walk_, cache);
    // An empty tree has nothing to walk.
    if (!walk_.nodes.empty()) AnimTreeNode::walkFrom(walk_.nodes[0], nullptr, walk_);
}

void AnimationHandler::traverse(AnimCache* cache) {
    if (!rt::checkNotNull(cache)->complete()) rt::nullObjectReference();
    // A traverse by name clears the flag but leaves the handler's entry in TRAVERSE. The next
    // drain then finds nothing to do for it, or, if it was queued again meanwhile, meets it twice
    // and drops the duplicate.
    if (!need_traverse) return;
    prepare();
    run(*cache);
}

int32_t AnimationHandler::sliceStart(int32_t n, int32_t slice) {
    // With 40 handlers, slice 0 covers indices 2 and 3 (40 / 17 = 2, 80 / 17 = 4). Slice -1 starts
    // at 0 and slice 15 ends at n, so slices -1 to 15 cover the list without gap or overlap. The
    // 64-bit product cannot overflow.
    return static_cast<int32_t>(int64_t{n} * (slice + 1) / WORKERS);
}

void AnimationHandler::handleAnimated(world::GenThread* thread) {
    world::GenThread& t = *rt::checkNotNull(thread);
    const std::vector<rt::Ref<AnimationHandler>>& list = handedOut();
    const int32_t n = static_cast<int32_t>(list.size());
    const int32_t from = sliceStart(n, t.slice), to = sliceStart(n, t.slice + 1);
    // With fewer handlers than workers some slices are empty, and those workers need no cache.
    if (from >= to) return;
    AnimCache& cache = workerCache(t);
    for (int32_t i = from; i < to; ++i) list[static_cast<size_t>(i)]->run(cache);
}

void AnimationHandler::drainTraverse() {
    rt::Ref<rt::ArrayObj> queued = TRAVERSE;
    if (!queued) {
        TRAVERSE = rt::makeArray();
        return;
    }
    if (queued->items.empty()) return;
    std::vector<rt::Ref<AnimationHandler>>& list = handedOut();
    list.clear();
    ++gDrainStamp;
    // Scripts may write TRAVERSE: each handler goes to exactly one worker, once.
    for (const rt::Dynamic& v : queued->items) {
        AnimationHandler* h = v.as<AnimationHandler>();
        // The stamp finds duplicates without a search; two workers on one handler would write the
        // same matrices at once.
        if (!h || h->drainStamp_ == gDrainStamp) continue;
        h->drainStamp_ = gDrainStamp;
        h->mainThreadDue_ = false;
        list.emplace_back(h);
    }
    if (!list.empty()) {
        const world::GenerateChunk::Job job = &AnimationHandler::handleAnimated;
        if (world::GenerateChunk::inTurn) {
            world::GenerateChunk::runInTurn(job);
        } else {
            world::GenerateChunk::beginThreads(job);
            // The workers read the shared list and write into its handlers, so nothing below may
            // run before they have finished.
            world::GenerateChunk::waitThreads();
        }
    }
    for (const rt::Ref<AnimationHandler>& h : list) {
        if (!h->mainThreadDue_) continue;
        h->mainThreadDue_ = false;
        // prepare may allocate, which run avoids, so it comes first and lets the second run find
        // its scratch.
        h->prepare();
        if (!AnimationTrack::DEFAULT || !AnimationTrack::DEFAULT->complete())
            AnimationTrack::DEFAULT = rt::make<AnimCache>();
        h->run(*AnimationTrack::DEFAULT);
    }
    queued->items.clear();
    // Lets go of the handlers, which the static list would otherwise keep alive until the next
    // drain.
    list.clear();
}

void AnimationHandler::reflect(rt::ClassBuilder<AnimationHandler>& c) {
    c.name("com.brellwick.quonda.voxels.animation.AnimationHandler")
        .ctor<rt::Ref<rt::ArrayObj>, Animation*>()
        .field("animations", &AnimationHandler::animations)
        .field("tree", &AnimationHandler::tree)
        .field("matrices", &AnimationHandler::matrices)
        .field("isAnimating", &AnimationHandler::isAnimating)
        .field("need_traverse", &AnimationHandler::need_traverse)
        .method("setAnimation", &AnimationHandler::setAnimation,
                {rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(0.0)})
        .method("setAnimationCount", &AnimationHandler::setAnimationCount)
        .method("setAnimationSpeed", &AnimationHandler::setAnimationSpeed)
        .method("setFrame", &AnimationHandler::setFrame, {rt::Dynamic(true)})
        .method("step", &AnimationHandler::step)
        .method("traverse", static_cast<void (AnimationHandler::*)(AnimCache*)>(&AnimationHandler::traverse))
        .staticField("TRAVERSE", &TRAVERSE);
}

}  // namespace quonda::voxels::animation
