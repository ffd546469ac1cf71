/*
 * Stores, loads and joins clips, handing the key data itself to AnimationTrack. append and write
 * first go through the tracks with trackAt, which throws on a missing one, and only then start to
 * change or write anything. read mirrors write: name, duration, track count, tracks.
 */
#include "quonda/voxels/animation/Animation.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/ModelStream.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::animation {

namespace {

// The smallest track record: its id and three empty float arrays.
constexpr int64_t kMinTrackBytes = 2 + 3 * 4;

AnimationTrack& trackAt(const rt::ArrayObj& tracks, size_t i) {
    return *rt::checkNotNull(tracks.items[i].as<AnimationTrack>());
}

}  // namespace

Animation::Animation(rt::String name, double duration)
    : name(std::move(name)), duration(duration), tracks(rt::makeArray()) {}

void Animation::append(Animation* other) {
    rt::checkNotNull(other);
    const rt::ArrayObj& mine = *rt::checkNotNull(tracks.get());
    const rt::ArrayObj& theirs = *rt::checkNotNull(other->tracks.get());
    if (mine.items.size() != theirs.items.size()) rt::throwError("Appended animations must have the same tracks!");
    // Every slot is checked before the first change, so a failed join changes nothing.
    for (size_t i = 0; i < mine.items.size(); ++i) {
        trackAt(mine, i);
        trackAt(theirs, i);
    }
    // Tracks are paired by their place in the list; their ids are not compared here. duration must
    // keep its old value until the loop ends, since it is the shift for every track: joining a
    // clip of length 3 to one of length 2 shifts the new keys by 2, and only then does the length
    // become 5.
    const size_t n = mine.items.size();
    for (size_t i = 0; i < n; ++i) trackAt(mine, i).append(&trackAt(theirs, i), duration);
    duration += other->duration;
}

void Animation::write(common::BytesOutput* out) const {
    rt::checkNotNull(out);
    const rt::ArrayObj& list = *rt::checkNotNull(tracks.get());
    // Looks at every track before the first byte goes out, so a missing one does not leave half a
    // clip in the output.
    for (size_t i = 0; i < list.items.size(); ++i) trackAt(list, i);
    ModelStream::writeString(*out, name);
    out->writeFloat(duration);
    out->writeInt32(list.length());
    for (size_t i = 0; i < list.items.size(); ++i) trackAt(list, i).write(out);
}

rt::Ref<Animation> Animation::read(common::BytesInput& in, std::vector<TrackId>* ids) {
    rt::String clipName = ModelStream::readString(in, "animation name length");
    const double length = in.readFloat();
    rt::Ref<Animation> a = rt::make<Animation>(std::move(clipName), length);
    const size_t at = in.position();
    const int32_t count = in.readInt32();
    // A count of zero or less gives a clip with an empty track list, not an error.
    if (count <= 0) return a;
    // Must come before reserve, which would otherwise allocate whatever number the file claims.
    // The offset passed is that of the count, not of the bytes after it.
    ModelStream::checkCount(in, at, "trackCount", count, kMinTrackBytes);
    a->tracks->items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // The id opens the track record, so the position before the read is the id's own offset.
        const size_t idAt = in.position();
        rt::Ref<AnimationTrack> t = AnimationTrack::read(&in);
        if (ids) ids->push_back({t->id, idAt});
        a->tracks->items.emplace_back(std::move(t));
    }
    return a;
}

rt::Ref<Animation> Animation::read(common::BytesInput* in) {
    return read(*rt::checkNotNull(in), nullptr);
}

// read has two overloads; the cast picks the one without the id list, the only one scripts can
// call.
void Animation::reflect(rt::ClassBuilder<Animation>& c) {
    c.name("com.brellwick.quonda.voxels.animation.Animation")
        .ctor<rt::String, double>({rt::Dynamic(0.0)})
        .field("name", &Animation::name)
        .field("duration", &Animation::duration)
        .field("tracks", &Animation::tracks)
        .method("append", &Animation::append)
        .method("write", &Animation::write)
        .staticMethod("read", static_cast<rt::Ref<Animation> (*)(common::BytesInput*)>(&Animation::read));
}

}  // namespace quonda::voxels::animation
