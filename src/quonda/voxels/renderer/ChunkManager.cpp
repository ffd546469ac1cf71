#include "quonda/voxels/renderer/ChunkManager.h"

#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "runtime/RefObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

ChunkManager* ChunkManager::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<ChunkManager*>(o) : nullptr;
}

world::ChunkList* ChunkManager::listOf(const rt::Dynamic& manager) {
    if (ChunkManager* native = of(manager)) return rt::checkNotNull(native->getList());
    if (manager.isNull()) rt::nullObjectReference();
    // By name: a chunk renderer's manager field and constructor take any value: one not a
    // ChunkManager is a script's own record.
    return rt::checkNotNull(world::ChunkList::of(rt::callMethod(manager, "getList", rt::Args())));
}

void ChunkManager::notifyLoaded(const rt::Dynamic& manager, world::Chunk* chunk) {
    if (ChunkManager* native = of(manager)) {
        native->chunkLoaded(chunk);
        return;
    }
    if (manager.isNull()) rt::nullObjectReference();
    const rt::Dynamic arg(chunk);
    // By name: a chunk renderer's manager field and constructor take any value: one not a
    // ChunkManager is a script's own record.
    rt::callMethod(manager, "chunkLoaded", rt::Args(&arg, 1));
}

}  // namespace quonda::voxels::renderer
