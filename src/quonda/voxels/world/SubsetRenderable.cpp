/*
 * Builds an index buffer from the selected runs of a source mesh and draws it with the source's
 * vertices. The constructor walks the subsets twice, first to size the buffer and then to fill it,
 * so both walks must select and clip in the same way. The indices are copied at construction, and
 * later changes to the source's indices or to the subset list do not reach this view.
 */
#include "quonda/voxels/world/SubsetRenderable.h"

#include <algorithm>

#include "platform/graphics4/Graphics.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

namespace {

// The part of a subset's run that lies inside n source indices.
struct IndexRun {
    int64_t from, to;
};

// With 100 indices, a run of 90 to 120 becomes 90 to 100. A reversed run of 50 to 20 becomes 50 to
// 50, which is empty, so no run has a negative length.
IndexRun clipped(const MeshSubsetInfo& s, size_t n) {
    const int64_t limit = static_cast<int64_t>(n);
    const int64_t from = std::clamp<int64_t>(s.start, 0, limit);
    const int64_t to = std::clamp<int64_t>(s.end, from, limit);
    return {from, to};
}

// The mask has 32 bits and wraps around, so subset 32 shares bit 0 with subset 0.
bool selected(int32_t mask, size_t i) {
    return ((static_cast<uint32_t>(mask) >> (i % 32)) & 1u) != 0;
}

}  // namespace

SubsetRenderable::SubsetRenderable(quonda::renderer::IndexedRenderable* source, rt::ArrayObj* subsets, int32_t mask,
                                   int32_t usage) {
    rt::checkNotNull(source);
    rt::checkNotNull(subsets);
    vertices = source->vertices;
    const quonda::renderer::CachedIndices& from = *rt::checkNotNull(source->indices.get());
    const std::vector<uint32_t>& values = rt::checkNotNull(from.data.get())->data;
    // Takes the smaller of the stored values and the declared count, with a negative count read as
    // zero, so the copy below never reads past the values.
    const size_t n = std::min(values.size(), static_cast<size_t>(std::max(from.indexCount, 0)));
    int64_t count = 0;
    for (size_t i = 0; i < subsets->items.size(); ++i) {
        const MeshSubsetInfo* s = subsets->items[i].as<MeshSubsetInfo>();
        if (!s || !selected(mask, i)) continue;
        const IndexRun r = clipped(*s, n);
        count += r.to - r.from;
    }
    // Overlapping subsets can repeat indices, but never beyond what fits a count.
    if (count <= 0 || count > INT32_MAX) return;
    indices = rt::make<quonda::renderer::CachedIndices>(static_cast<int32_t>(count), usage);
    std::vector<uint32_t>& out = indices->lock()->data;
    size_t at = 0;
    for (size_t i = 0; i < subsets->items.size(); ++i) {
        const MeshSubsetInfo* s = subsets->items[i].as<MeshSubsetInfo>();
        if (!s || !selected(mask, i)) continue;
        const IndexRun r = clipped(*s, n);
        // The write position carries on from one subset to the next. With runs 0-6, 6-12 and 12-18
        // and mask 5, the buffer gets indices 0 to 5 followed by 12 to 17.
        for (int64_t k = r.from; k < r.to && at < out.size(); ++k) out[at++] = values[static_cast<size_t>(k)];
    }
    indices->unlock();
}

bool SubsetRenderable::canRender() {
    // True even for an empty selection, since render then simply returns.
    return true;
}

void SubsetRenderable::render(platform::graphics4::Graphics* g) {
    if (!indices) return;
    rt::checkNotNull(g);
    g->setVertexBuffer(rt::checkNotNull(vertices.get())->get().get());
    g->setIndexBuffer(indices->get().get());
    g->drawIndexedVertices(0, std::max(indices->indexCount, 0));
}

void SubsetRenderable::dispose() {
    // Only the own index buffer: the vertices belong to the source mesh.
    if (indices) indices->delete_();
}

void SubsetRenderable::reflect(rt::ClassBuilder<SubsetRenderable>& c) {
    c.name("com.brellwick.quonda.voxels.world.SubsetRenderable")
        .parent<quonda::renderer::IRenderable>()
        .ctor<quonda::renderer::IndexedRenderable*, rt::ArrayObj*, int32_t, int32_t>({rt::Dynamic(int32_t(0))})
        .fieldReadOnly("vertices", &SubsetRenderable::vertices)
        .fieldReadOnly("indices", &SubsetRenderable::indices)
        .method("canRender", &SubsetRenderable::canRender)
        .method("render", &SubsetRenderable::render)
        .method("dispose", &SubsetRenderable::dispose);
}

}  // namespace quonda::voxels::world
