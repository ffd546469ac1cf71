#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "quonda/event/EventDispatcher.h"
#include "quonda/lerp/keyframe/Keyframe.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::lerp {

// The keyframes of one kind of a keyframe animation, sorted by frame with at most one per
// frame. The state at any frame is the blend of the two keyframes around it; before the
// first and after the last the state holds. Edits announce themselves with "updated".
class AnimationTrack : public event::EventDispatcher {
    RT_CLASS(AnimationTrack)
public:
    static constexpr const char* UPDATED = "updated";

    rt::Dynamic keyframe_class;
    rt::Ref<rt::ArrayObj> keyframes;

    explicit AnimationTrack(const rt::Dynamic& keyframeClass = rt::Dynamic());

    rt::Dynamic getKeyframeClass() const { return keyframe_class; }
    // A new keyframe of the track's kind, not added.
    rt::Ref<keyframe::Keyframe> newKeyframe();
    int32_t keyframeCount();
    bool hasKeyframes() { return keyframeCount() > 0; }
    // The keyframe at the index; null outside the list.
    rt::Ref<keyframe::Keyframe> get(int32_t index);
    // The index of the keyframe at the frame, else of the first one after it, else the count.
    int32_t lower_bound(double frame);
    bool hasKeyframe(int32_t frame);
    // The state at the frame: a stored keyframe, or a blend of the two around the frame.
    rt::Ref<keyframe::Keyframe> getKeyframe(double frame);
    void apply(double frame, const rt::Dynamic& object);
    // The keyframe at the frame, made (a copy of its neighbour, or a fresh one without
    // copy) and inserted when there is none.
    rt::Ref<keyframe::Keyframe> createKeyframe(int32_t frame, bool copy = true);
    void insertKeyframe(int32_t frame, const rt::Ref<keyframe::Keyframe>& keyframe);
    // Records the object's present state at the frame.
    void updateKeyframe(int32_t frame, const rt::Dynamic& object);
    void shiftKeyframes(int32_t amount);
    // Removes the keyframes from start to end, both included.
    void removeKeyframes(int32_t start, int32_t end);
    // Replaces the keyframes by a tween from the object's present state to the target over
    // `frames`, and with loop back to the start at twice that.
    void setLerp(const rt::Dynamic& object, const rt::Ref<keyframe::Keyframe>& target, double frames,
                 bool loop = false);
    // An independent copy, every keyframe moved by offset.
    rt::Ref<AnimationTrack> copy(int32_t offset = 0);
    // One "key" child per keyframe.
    void save(platform::Xml* element);
    // Merges the "key" children of the element into the track.
    void load(platform::Xml* element);
    rt::String toString();

private:
    rt::ArrayObj& list();
    // The keyframe at an index known to be in the list; an entry written by name that is
    // no keyframe raises "Invalid Cast".
    keyframe::Keyframe& at(int32_t index);
    // The entry as a keyframe; a null entry or one of another class is a script error.
    static keyframe::Keyframe& keyOf(const rt::Dynamic& v);
    void announce();

    // The search over the keyframes themselves.
    int32_t searchKeys(double frame);
    // The search over the copy of the frames: the first place whose frame is not before.
    int32_t searchFrames(double frame, const rt::Dynamic* keys) const;
    void prefetchKeys(const rt::Dynamic* keys, size_t block) const;
    // How many frames of the block are before the one sought.
    static size_t countBefore(const double* block, double frame);
    struct Level;
    // Builds the levels of the search from the copy of the frames.
    void buildLevels();
    static Level levelOf(const std::vector<double>& frames);
    // Takes the copy of the frames when every entry is a keyframe and they are in order.
    void copyFrames(const rt::ArrayObj& l);
    // Whether i is where frame belongs in the list as it is now: no keyframe before i at or
    // after frame, none at i before it.
    static bool isPlaceOf(const rt::ArrayObj& l, int32_t i, double frame);

    // A copy of the keyframes' frames that a lookup searches, without reaching every
    // keyframe on its way; the place it gives is checked against the keyframes themselves,
    // since scripts may write frames or the list by name.
    std::vector<double> frames_;  // where the copy is taken before it becomes the lowest level
    int32_t framesCount_ = 0;
    // The copy searched by blocks of kBlock frames, one cache line each: the lowest level is
    // the copy, each one above holds the last frame of every block of the one below, up to
    // one block.
    static constexpr size_t kLine = 64;
    static constexpr size_t kBlock = kLine / sizeof(double);
    static constexpr double kPast = std::numeric_limits<double>::infinity();
    struct Level {
        std::vector<double> store;  // the blocks from start, filled out with kPast
        size_t start = 0;
        size_t count = 0;  // the frames without the filling
        const double* blocks() const { return store.data() + start; }
    };
    std::vector<Level> levels_;
    const rt::ArrayObj* framesList_ = nullptr;  // the list the copy was taken of; null: none
    // Searches made without the copy since it was last taken: the copy is taken again once
    // they have cost about as much as taking it, so a list that keeps changing is not
    // copied at every lookup.
    int64_t plainSearches_ = 0;
};

}  // namespace quonda::lerp
