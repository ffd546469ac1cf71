#pragma once

#include <cstdint>

#include "quonda/renderer/CachedIndices.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "runtime/ArrayObj.h"

namespace quonda::voxels::world {

// A view of some named subsets of an indexed mesh: it draws the mesh's own vertex buffer
// with an index buffer of its own, made of the selected subsets' index runs in list order.
class SubsetRenderable : public quonda::renderer::IRenderable {
    RT_CLASS(SubsetRenderable)
public:
    rt::Ref<quonda::renderer::CachedVertices> vertices;  // the source's, never freed here
    rt::Ref<quonda::renderer::CachedIndices> indices;    // owned; null when nothing is selected

    // Each subset's run is clipped to the source's indices, since scripts can rebuild the
    // subsets by name.
    SubsetRenderable(quonda::renderer::IndexedRenderable* source, rt::ArrayObj* subsets, int32_t mask,
                     int32_t usage = 0);

    bool canRender() override;
    void render(platform::graphics4::Graphics* g) override;
    void dispose() override;
};

}  // namespace quonda::voxels::world
