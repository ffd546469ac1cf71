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
    // The state at the frame: a stored keyframe, or a blend of the two around the frame (a
    // new keyframe, which the caller may keep).
    rt::Ref<keyframe::Keyframe> getKeyframe(double frame);
    // Nothing of the track is used once the keyframe's apply has begun: a pass may call this
    // without holding the track.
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

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::ArrayObj& list();
    // The keyframe at an index known to be in the list; an entry written by name that is
    // no keyframe raises "Invalid Cast".
    keyframe::Keyframe& at(int32_t index);
    // The entry as a keyframe; a null entry or one of another class is a script error.
    static keyframe::Keyframe& keyOf(const rt::Dynamic& v);
    // The entry as a keyframe, or null.
    [[gnu::always_inline]] inline keyframe::Keyframe* keyframeIn(const rt::Dynamic& v) const;
    // The entry as a keyframe, as keyOf, remembering the class of one told the long way.
    keyframe::Keyframe& keyAt(const rt::Dynamic& v);
    void announce();
    // The state at the frame; a blend into blend_ when `reuse`.
    rt::Ref<keyframe::Keyframe> stateAt(double frame, bool reuse);

    // Where a frame belongs: the index of the first keyframe not before it. A place found
    // over the copy of the frames comes with the keyframes around it that proved it, and
    // their frames as read then, so that a lookup reads each only once.
    struct Place {
        int32_t index = 0;
        keyframe::Keyframe* at = nullptr;      // the keyframe at index, if checked
        keyframe::Keyframe* before = nullptr;  // the one before it, if checked
        double atFrame = 0;
        double beforeFrame = 0;
    };
    // The steps of a lookup marked always_inline are a few instructions each between loads
    // that wait on memory; as calls they cost about a third of a lookup on a long track.
    [[gnu::always_inline]] inline Place placeOf(const rt::ArrayObj& l, double frame);
    // The search over the keyframes themselves.
    int32_t searchKeys(double frame);
    // The same over a short list, with the keyframes around the place that it read.
    Place searchShort(const rt::ArrayObj& l, double frame);
    // The search over the copy of the frames: the first place whose frame is not before.
    [[gnu::always_inline]] inline int32_t searchFrames(double frame, const rt::Dynamic* keys) const;
    // Fetches the entries that the check of a place among kBlock frames from first reads.
    void prefetchKeys(const rt::Dynamic* keys, size_t first) const;
    // How many frames of the block are before the one sought.
    static size_t countBefore(const double* block, double frame);
    struct Level;
    // Builds the levels of the search above the lowest one.
    void buildLevels();
    // Cuts the range of the copy in slices when its frames are spread evenly enough.
    void buildSlices();
    // The slice of the frame: 0 before the first, the last one after the last.
    [[gnu::always_inline]] inline size_t sliceOf(double frame) const;
    // Takes the copy of the frames when every entry is a keyframe and they are in order.
    void copyFrames(const rt::ArrayObj& l);
    // Whether the place is where the frame belongs in the list as it is now: no keyframe
    // before it at or after the frame, none at it before the frame. Fills in the keyframes.
    [[gnu::always_inline]] inline bool proves(const rt::ArrayObj& l, Place& p, double frame) const;

    // Read by every lookup, beside the list in the same cache line of the track.
    // A class of keyframe met (the keyframes' when the copy was taken): an entry of that
    // class is a keyframe without asking its ancestors.
    const rt::ClassInfo* kind_ = nullptr;
    // The blend that apply made last. Only the track sees it (the kind's apply takes it for
    // the call), so while nobody else holds it the next blend is made in it in place rather
    // than in a new keyframe every frame.
    rt::Ref<keyframe::Keyframe> blend_;

    // A copy of the keyframes' frames that a lookup searches, without reaching every
    // keyframe on its way; the place it gives is checked against the keyframes themselves,
    // since scripts may write frames or the list by name.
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
        // Room for count frames, all kPast.
        explicit Level(size_t count);
        double* blocks() { return store.data() + start; }
        const double* blocks() const { return store.data() + start; }
    };
    std::vector<Level> levels_;
    // The range of the copy cut in equal slices, with the index of the first frame of each
    // and, last, the count: a lookup counts the frames of its slice when they fit a block.
    // Empty when the range has no finite width or the copy no more than a block.
    // Half a block on average, so that frames spread about evenly fit a block in each slice.
    static constexpr size_t kFramesPerSlice = kBlock / 2;
    std::vector<int32_t> sliceFirst_;
    double sliceLow_ = 0;
    double sliceScale_ = 0;
    const rt::ArrayObj* framesList_ = nullptr;  // the list the copy was taken of; null: none
    // Searches made without the copy since it was last taken: the copy is taken again once
    // they have cost about as much as taking it, so a list that keeps changing is not
    // copied at every lookup.
    int64_t plainSearches_ = 0;
};

}  // namespace quonda::lerp
