#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::voxels::world {

// A named run [start, end) of a mesh's index data, selectable through a subset mask whose
// bit i (i mod 32) stands for subset i.
class MeshSubsetInfo : public rt::RefObj {
    RT_CLASS(MeshSubsetInfo)
public:
    rt::String name;
    int32_t start = 0;
    int32_t end = 0;

    explicit MeshSubsetInfo(rt::String name = rt::String(), int32_t start = 0, int32_t end = 0);

    int32_t indexCount() const;

    static rt::Ref<MeshSubsetInfo> read(common::BytesInput* in);
    void write(common::BytesOutput* out) const;
};

}  // namespace quonda::voxels::world
