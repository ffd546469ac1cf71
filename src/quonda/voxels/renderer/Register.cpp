/*
 * Hands the renderer's script-visible classes to the runtime's class registry in one fixed
 * sequence, which makes their reflected members reachable by name.
 */
#include "quonda/voxels/renderer/Register.h"

#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/AChunkRenderer.h"
#include "quonda/voxels/renderer/BlockCollisionBounds.h"
#include "quonda/voxels/renderer/ChunkNode.h"
#include "quonda/voxels/renderer/ChunkRenderer.h"
#include "quonda/voxels/renderer/Node.h"
#include "quonda/voxels/renderer/NodeMap.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/SelectionRenderable.h"
#include "quonda/voxels/renderer/ShaderManager.h"
#include "quonda/voxels/renderer/ShadowRenderer.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "runtime/ClassBuilder.h"

namespace quonda::voxels::renderer {

void registerClasses() {
    rt::registerClass<Vec2>();
    rt::registerClass<Vec3>();
    rt::registerClass<BlockCollisionBounds>();
    rt::registerClass<ChunkNode>();
    rt::registerClass<Node>();
    rt::registerClass<NodeMap>();
    // Registered ahead of ShadowRenderer, whose reflect names this class as its parent.
    rt::registerClass<AChunkRenderer>();
    rt::registerClass<ChunkRenderer>();
    // Registration also runs this class's onRegister hook, which makes the shared shader binder
    // before the first renderer exists.
    rt::registerClass<ShadowRenderer>();
    rt::registerClass<PSSMShadowMap>();
    rt::registerClass<ShaderManager>();
    rt::registerClass<SelectionRenderable>();
}

}  // namespace quonda::voxels::renderer
