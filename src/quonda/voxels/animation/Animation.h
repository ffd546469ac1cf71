#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::voxels::animation {

// One clip of a skinned mesh: a name, a length and one track per animated node. Clips are
// shared by every model of the mesh and are not changed while models play them.
class Animation : public rt::RefObj {
    RT_CLASS(Animation)
public:
    rt::String name;
    double duration = 0;
    rt::Ref<rt::ArrayObj> tracks;

    explicit Animation(rt::String name = rt::String(), double duration = 0);

    // Joins other behind this clip: its keys follow, shifted by this clip's old length.
    void append(Animation* other);

    void write(common::BytesOutput* out) const;
    static rt::Ref<Animation> read(common::BytesInput* in);

    // Where a track's node id stands in the file, for the model reader's check that every
    // id names a node.
    struct TrackId {
        int32_t id;
        size_t offset;
    };
    static rt::Ref<Animation> read(common::BytesInput& in, std::vector<TrackId>* ids);
};

}  // namespace quonda::voxels::animation
