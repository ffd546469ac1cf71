/*
 * Finds the chunk list behind a script value by a checked cast.
 */
#include "quonda/voxels/world/ChunkList.h"

#include "runtime/RefObj.h"

namespace quonda::voxels::world {

ChunkList* ChunkList::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<ChunkList*>(o) : nullptr;
}

}  // namespace quonda::voxels::world
