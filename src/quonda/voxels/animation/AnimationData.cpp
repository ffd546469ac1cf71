/*
 * Plays one clip for one model: it keeps the current frame, an optional pose to fade from, and the
 * callback for the clip's end. set picks the clip, step moves the fade or the frame along, and
 * load writes the resulting matrices into the nodes' local transforms; absolute matrices are not
 * touched here. End callbacks are not called from step but put in a shared list, which
 * runStepFuncs empties.
 */
#include "quonda/voxels/animation/AnimationData.h"

#include <cmath>
#include <mutex>

#include "platform/Mutex.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/ExactCast.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::animation {

namespace {

// No clip, or one without a track list, counts as 0 tracks.
int32_t trackCountOf(const Animation* clip) {
    return clip && clip->tracks ? clip->tracks->length() : 0;
}

void warnTrackCounts() {
    common::TraceOutput::trace(
        rt::Dynamic("WARNING: cannot interpolate between animations with different number of tracks"),
        common::TraceOutput::position("AnimationData.cpp", 0, "AnimationData", "set"));
}

}  // namespace

void AnimationData::set(Animation* clip, bool loopIt, const rt::Dynamic& callback, double speed, double blendLength) {
    if (blendLength > 0) {
        // Without a clip playing there is nothing to fade from: the blend is ignored.
        if (!animation)
            pose = nullptr;
        else if (!pose || pose->frame > 1.0)
            pose = rt::make<AnimationPose>(animation.get(), currentFrame, blendLength);
    } else {
        pose = nullptr;
    }
    if (clip != animation.get()) {
        animation = clip;
        // Not 0, so that the owner's following setFrame(0) reports a change.
        currentFrame = -0.0001;
    }
    // All bits set: every track plays until a mask is given.
    tracks = -1;
    loop = loopIt;
    animationSpeed = speed;
    onComplete = callback;
    // Blending pairs tracks by list position, so with unequal counts the fade is dropped and the
    // new clip starts at once.
    if (pose && pose->getTracks() != trackCountOf(clip)) {
        warnTrackCounts();
        pose = nullptr;
    }
}

bool AnimationData::setFrame(double frame, bool clearPose) {
    if (clearPose) pose = nullptr;
    if (frame != currentFrame || std::isnan(frame) || std::isnan(currentFrame)) {
        currentFrame = frame;
        return true;
    }
    // While a pose is kept, the result is true even at an unchanged frame.
    return pose != nullptr;
}

// The fade uses up time first, while the clip's own frame stands still. With a blend length of 10,
// a pose at 8 and an amount of 3, the pose reaches 11, is dropped, and the remaining 1 moves the
// clip.
bool AnimationData::step(double amount) {
    if (pose) {
        pose->frame += amount;
        if (pose->duration > pose->frame) return true;
        amount = pose->frame - pose->duration;
        pose = nullptr;
    }
    if (animationSpeed == 0) return false;
    const double duration = animation ? animation->duration : 0.0;
    const double old = currentFrame;
    double f = old + amount * animationSpeed;
    if (loop) {
        // A clip without a positive length has nowhere to wrap to (and would divide by 0).
        if (!(duration > 0))
            f = 0;
        else if (f > duration || f < 0)
            f -= duration * rt::doubleToInt(std::floor(f / duration));
    } else {
        f = f > 0 ? std::min(f, duration) : 0.0;
        if (!onComplete.isNull()) {
            // Asks for a move onto the end, not for standing on it, so the callback is queued once
            // and not again on later steps. Playing backwards, the end is frame 0.
            const bool ended = animationSpeed > 0 ? old < duration && f == duration : old > 0 && f == 0;
            if (ended) queue({onComplete});
        }
    }
    return setFrame(f, true);
}

void AnimationData::load(const AnimTreeNode::Walk& tree, AnimCache& cache) const {
    if (!animation || !animation->tracks) return;
    const std::vector<rt::Dynamic>& list = animation->tracks->items;
    // Cannot divide by zero for a pose made by set, which needs a positive blend length.
    const double blend = pose ? pose->frame / pose->duration : 0.0;
    for (size_t j = 0; j < list.size(); ++j) {
        const AnimationTrack* t = exactAs<AnimationTrack>(list[j]);
        if (!t) continue;
        // The mask has 32 bits, so ids 32 apart share one: tracks 1 and 33 both follow bit 1. The
        // unsigned casts keep the shift defined for a negative id, which the next line then skips.
        if (((static_cast<uint32_t>(tracks) >> (static_cast<uint32_t>(t->id) & 31u)) & 1u) == 0) continue;
        if (t->id < 0 || static_cast<size_t>(t->id) >= tree.nodes.size()) continue;
        double* m = tree.nodes[static_cast<size_t>(t->id)].local;
        if (!m) continue;
        if (pose)
            t->matrixFromPose(*pose, static_cast<int32_t>(j), blend, m, animationSpeed, cache);
        else
            t->matrixAt(currentFrame, m, cache);
    }
}

void AnimationData::loadTree(rt::ArrayObj* tree, AnimCache* cache) {
    rt::checkNotNull(tree);
    if (!rt::checkNotNull(cache)->complete()) rt::nullObjectReference();
    AnimTreeNode::Walk prepared;
    // Completes the transforms, so load finds 16 values to write to in each node. No bone array is
    // given, so bone matrices stay as they are.
    AnimTreeNode::prepare(*tree, nullptr, prepared);
    load(prepared, *cache);
}

rt::Ref<rt::ArrayObj>& AnimationData::STEP_FUNCS() {
    static rt::Ref<rt::ArrayObj> funcs = rt::makeArray();
    if (!funcs) funcs = rt::makeArray();  // a script may have set it to null
    return funcs;
}

// Appends under the lock of GenerateChunk, so callers on several threads can queue at the same
// time.
void AnimationData::queue(std::initializer_list<rt::Dynamic> functions) {
    std::lock_guard<platform::Mutex> guard(world::GenerateChunk::mutex());
    auto& items = STEP_FUNCS()->items;
    items.insert(items.end(), functions.begin(), functions.end());
}

void AnimationData::runStepFuncs() {
    // Holding the reference keeps this list alive even if a function sets STEP_FUNCS to another
    // one. Functions appended to it during the run are called in the same pass, as the size is
    // read again each time.
    rt::Ref<rt::ArrayObj> list = STEP_FUNCS();
    size_t i = 0;
    try {
        // By index: a function may append, and the vector may move under a held reference.
        for (; i < list->items.size(); ++i) {
            const rt::Dynamic f = list->items[i];
            rt::call(f, {});
        }
    } catch (...) {
        // Drops the functions already called and the one that threw: if the third throws, i is 2
        // and three entries go. The rest wait for the next call, and the failing one is not
        // repeated.
        list->items.erase(list->items.begin(), list->items.begin() + std::ptrdiff_t(i + 1));
        throw;
    }
    list->items.clear();
}

// The defaults let a script pass just a clip to set: no loop, no callback, speed 1 and no blend.
void AnimationData::reflect(rt::ClassBuilder<AnimationData>& c) {
    c.name("com.brellwick.quonda.voxels.animation.AnimationData")
        .field("animation", &AnimationData::animation)
        .field("currentFrame", &AnimationData::currentFrame)
        .field("tracks", &AnimationData::tracks)
        .field("loop", &AnimationData::loop)
        .field("animationSpeed", &AnimationData::animationSpeed)
        .functionField("onComplete", &AnimationData::onComplete)
        .field("pose", &AnimationData::pose)
        .method("set", &AnimationData::set, {rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(0.0)})
        .method("setFrame", &AnimationData::setFrame, {rt::Dynamic(true)})
        .method("loadTree", &AnimationData::loadTree)
        .method("step", &AnimationData::step)
        .staticProperty(
            "STEP_FUNCS", +[]() { return AnimationData::STEP_FUNCS(); },
            +[](rt::Ref<rt::ArrayObj> list) { AnimationData::STEP_FUNCS() = std::move(list); });
}

}  // namespace quonda::voxels::animation
