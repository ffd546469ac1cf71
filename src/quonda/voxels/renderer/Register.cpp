#include "quonda/voxels/renderer/Register.h"

#include "quonda/voxels/renderer/BlockCollisionBounds.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "runtime/ClassBuilder.h"

namespace quonda::voxels::renderer {

void registerClasses() {
    rt::registerClass<Vec2>();
    rt::registerClass<BlockCollisionBounds>();
}

}  // namespace quonda::voxels::renderer
