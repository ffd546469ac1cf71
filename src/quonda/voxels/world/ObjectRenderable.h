#pragma once

#include <cstdint>

#include "platform/graphics4/VertexStructure.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/IRenderable.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"
#include "runtime/StringMap.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::voxels::world {

// The shared, read-only description of one model: its geometry, box, animation clips, bone
// tree and named subsets. Meshes come from model files through the load cache (one mesh
// per path for the whole run) or from code that builds geometry.
//
// Model files are little-endian and have no header: vertex and index counts, the clip
// count (which also picks the 32-byte static or the 64-byte skinned vertex), vertices,
// indices 1, 2 or 4 bytes wide by vertex count, the box, then for skinned meshes the clips
// and the bone tree, then the named subsets. Mods ship model files, so the reader checks
// every count, index, range and tree link and refuses a file naming the field and byte.
class ObjectRenderable : public rt::RefObj {
    RT_CLASS(ObjectRenderable)
public:
    rt::Ref<quonda::renderer::IRenderable> renderable;
    rt::Ref<common::Bounds3D_Float> bounds;
    rt::Ref<rt::ArrayObj> animations;  // Animation
    rt::Ref<rt::ArrayObj> tree;        // AnimTreeNode
    rt::Ref<rt::ArrayObj> meshes;      // MeshSubsetInfo, or null without subsets
    rt::Ref<rt::IntMap> submeshes;   // effective mask -> subset view

    static rt::Ref<platform::graphics4::VertexStructure> FORMAT;
    static rt::Ref<platform::graphics4::VertexStructure> ANIM_FORMAT;
    static rt::Dynamic cache;                   // a slot for scripts; the engine never uses it
    static rt::Ref<rt::StringMap> objectCache;  // path -> ObjectData

    ObjectRenderable(rt::Ref<quonda::renderer::IRenderable> renderable = nullptr,
                     rt::Ref<common::Bounds3D_Float> bounds = nullptr, rt::Ref<rt::ArrayObj> animations = nullptr,
                     rt::Ref<rt::ArrayObj> tree = nullptr);

    static rt::Ref<ObjectRenderable> read(common::BytesInput* in);
    void write(common::BytesOutput* out) const;
    // Delivers the mesh of a model file (null when it cannot be loaded), loading each path
    // once per run. The path "null" answers null at once.
    static void loadCached(const rt::String& path, const rt::Dynamic& onComplete);

    static rt::Ref<platform::graphics4::VertexStructure> getFormat(bool animated);

    int32_t subsetMask(const rt::Dynamic& filter);
    rt::Ref<ObjectRenderable> makeSubset(int32_t mask);
    rt::Ref<rt::ArrayObj> copyTree() const;

    // The widest bone tree a file may hold below node 0.
    static constexpr int32_t MAX_TREE_DEPTH = 256;
};

}  // namespace quonda::voxels::world
