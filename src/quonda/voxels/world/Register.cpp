#include "quonda/voxels/world/Register.h"

#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "quonda/voxels/world/ExpandableChunkList.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Quads.h"
#include "runtime/ClassBuilder.h"

namespace quonda::voxels::world {

void registerClasses() {
    rt::registerClass<Chunk>();
    rt::registerClass<ChunkEvent>();
    rt::registerClass<GridChunkList>();
    rt::registerClass<ExpandableChunkList>();
    rt::registerClass<Material>();
    rt::registerClass<Materials>();
    rt::registerClass<Quads>();
    rt::registerClass<GenThread>();
    rt::registerClass<GenerateChunk>();
}

}  // namespace quonda::voxels::world
