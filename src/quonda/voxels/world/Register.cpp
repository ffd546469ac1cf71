/*
 * Makes the classes of this namespace known to the runtime and then creates shared statics, so
 * that later code finds them in place. The class entries come from the reflect functions of the
 * classes, while the statics belong to the classes themselves.
 */
#include "quonda/voxels/world/Register.h"

#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "quonda/voxels/world/ExpandableChunkList.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectData.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/Quads.h"
#include "quonda/voxels/world/SubsetRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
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
    rt::registerClass<MeshSubsetInfo>();
    rt::registerClass<SubsetRenderable>();
    rt::registerClass<ObjectRenderable>();
    rt::registerClass<ObjectData>();
    rt::registerClass<TexturedObject>();
    rt::registerClass<Model>();
    // An existing cache is kept, so a repeated call does not drop meshes that are already loaded.
    if (!ObjectRenderable::objectCache) ObjectRenderable::objectCache = rt::make<rt::StringMap>();
    // Called for its side effect: it fills NAMES, which scripts can read directly as a static
    // field and would otherwise find null until the first slot lookup.
    TexturedObject::names();
    Model::scratchMatrix();
    Model::scratchPoint();
}

}  // namespace quonda::voxels::world
