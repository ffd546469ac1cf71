/*
 * Samples every track of a clip at one time and stores the results as flat arrays, from which a
 * cross-fade later reads its starting transforms. The constructor has each AnimationTrack write
 * its own slot through getPose, and the getters read the slots back by the same index. Scripts can
 * replace or shorten the arrays, so reads are range-checked and give 0 for what is absent.
 */
#include "quonda/voxels/animation/AnimationPose.h"

#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::animation {

using quonda::renderer::ElementArray;
using quonda::renderer::Point;
using quonda::renderer::Quaternion;

namespace {

double poseValue(const rt::Ref<ElementArray>& a, int64_t i) {
    if (!a || i < 0 || static_cast<uint64_t>(i) >= a->items.size()) return 0.0;
    return a->items[static_cast<size_t>(i)];
}

rt::Ref<Point> posePoint(const rt::Ref<ElementArray>& a, int32_t index, Point* out) {
    rt::Ref<Point> p = out ? rt::Ref<Point>(out) : rt::make<Point>();
    // Three values per track and no time: index 2 reads items 6, 7 and 8. The 64-bit product keeps
    // a large index from wrapping back into range.
    const int64_t at = int64_t{index} * 3;
    p->set(poseValue(a, at), poseValue(a, at + 1), poseValue(a, at + 2), 1);
    return p;
}

}  // namespace

AnimationPose::AnimationPose(Animation* clip, double frame, double blendLength)
    : duration(blendLength),
      positions(rt::make<ElementArray>()),
      rotations(rt::make<ElementArray>()),
      scales(rt::make<ElementArray>()) {
    // The arrays already exist at this point, so a pose without tracks is empty but usable.
    if (!clip || !clip->tracks) return;
    if (!AnimationTrack::DEFAULT) AnimationTrack::DEFAULT = rt::make<AnimCache>();
    AnimCache* cache = AnimationTrack::DEFAULT.get();
    const std::vector<rt::Dynamic>& tracks = clip->tracks->items;
    rt::Ref<AnimationTrack> empty;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack* t = tracks[i].as<AnimationTrack>();
        // A slot a script left without a track captures as an empty track would.
        if (!t) {
            // Made at most once and shared by all such slots. Having no keys, it writes zeros,
            // which keeps the later tracks at their own indices.
            if (!empty) empty = rt::make<AnimationTrack>(0);
            t = empty.get();
        }
        // The slot is the track's place in the clip's list, not its id. The frame argument is the
        // clip time sampled; the member frame stays 0.
        t->getPose(frame, this, static_cast<int32_t>(i), cache);
    }
}

int32_t AnimationPose::getTracks() const {
    // Four rotation values make one track, so 12 values count as 3 tracks; an incomplete last
    // group is not counted.
    return rotations ? static_cast<int32_t>(rotations->items.size() / 4) : 0;
}

rt::Ref<Point> AnimationPose::getPosition(int32_t index, Point* out) const {
    return posePoint(positions, index, out);
}

rt::Ref<Point> AnimationPose::getScale(int32_t index, Point* out) const {
    return posePoint(scales, index, out);
}

rt::Ref<Quaternion> AnimationPose::getRotation(int32_t index, Quaternion* out) const {
    rt::Ref<Quaternion> q = out ? rt::Ref<Quaternion>(out) : rt::make<Quaternion>();
    const int64_t at = int64_t{index} * 4;
    // The order is w, x, y, z, as getPose stores it. An index outside the pose gives four zeros,
    // not the identity rotation.
    q->set(poseValue(rotations, at), poseValue(rotations, at + 1), poseValue(rotations, at + 2),
           poseValue(rotations, at + 3));
    return q;
}

void AnimationPose::reflect(rt::ClassBuilder<AnimationPose>& c) {
    c.name("com.brellwick.quonda.voxels.animation.AnimationPose")
        .ctor<Animation*, double, double>({rt::Dynamic(0.0), rt::Dynamic(0.0)})
        .field("frame", &AnimationPose::frame)
        .field("duration", &AnimationPose::duration)
        .field("positions", &AnimationPose::positions)
        .field("rotations", &AnimationPose::rotations)
        .field("scales", &AnimationPose::scales)
        .method("getTracks", &AnimationPose::getTracks)
        .method("getPosition", &AnimationPose::getPosition)
        .method("getRotation", &AnimationPose::getRotation)
        .method("getScale", &AnimationPose::getScale);
}

}  // namespace quonda::voxels::animation
