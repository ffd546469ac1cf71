/*
 * Stores one named index range of a mesh and moves it to and from a byte stream; read takes name,
 * start and end in the order write puts them, so the two must change together.
 */
#include "quonda/voxels/world/MeshSubsetInfo.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/animation/ModelStream.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

using animation::ModelStream;

MeshSubsetInfo::MeshSubsetInfo(rt::String name, int32_t start, int32_t end)
    : name(std::move(name)), start(start), end(end) {}

// The end is exclusive: start 12 and end 48 give 36 indices. An end below the start gives a
// negative count, not 0.
int32_t MeshSubsetInfo::indexCount() const {
    return rt::wrapSub(end, start);
}

rt::Ref<MeshSubsetInfo> MeshSubsetInfo::read(common::BytesInput* in) {
    common::BytesInput& input = *rt::checkNotNull(in);
    rt::String subsetName = ModelStream::readString(input, "subset name length");
    // Read in separate statements because C++ does not fix the order in which call arguments are
    // evaluated.
    const int32_t first = input.readInt32();
    const int32_t last = input.readInt32();
    return rt::make<MeshSubsetInfo>(std::move(subsetName), first, last);
}

void MeshSubsetInfo::write(common::BytesOutput* out) const {
    rt::checkNotNull(out);
    ModelStream::writeString(*out, name);
    out->writeInt32(start);
    out->writeInt32(end);
}

void MeshSubsetInfo::reflect(rt::ClassBuilder<MeshSubsetInfo>& c) {
    c.name("com.brellwick.quonda.voxels.world.MeshSubsetInfo")
        .ctor<rt::String, int32_t, int32_t>()
        .field("name", &MeshSubsetInfo::name)
        .field("start", &MeshSubsetInfo::start)
        .field("end", &MeshSubsetInfo::end)
        .method("indexCount", &MeshSubsetInfo::indexCount)
        .method("write", &MeshSubsetInfo::write)
        .staticMethod("read", &MeshSubsetInfo::read);
}

}  // namespace quonda::voxels::world
