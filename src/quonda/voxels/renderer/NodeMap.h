#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Ref.h"

namespace quonda::voxels::renderer {

class ChunkNode;

// The visited map of a chunk walk: Int key -> node, where a key may also be present with
// no node (a closed position). Open addressing in one flat table that keeps its size when
// cleared, so a walk after the first allocates nothing for it.
class NodeMap : public rt::RefObj {
    RT_CLASS(NodeMap)
public:
    NodeMap();

    bool exists(int32_t key) const;
    // The node stored under key; null when absent or closed.
    ChunkNode* get(int32_t key) const;
    // Stores node (null closes the position).
    void set(int32_t key, ChunkNode* node);
    void clear();
    int32_t size() const { return static_cast<int32_t>(used_.size()); }

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    struct Slot {
        int32_t key = 0;
        bool used = false;
        rt::Ref<ChunkNode> node;
    };
    size_t find(int32_t key) const;  // the key's slot, or the free slot where it belongs
    void grow();

    std::vector<Slot> slots_;
    std::vector<uint32_t> used_;  // slots in use, so clear touches only those
};

}  // namespace quonda::voxels::renderer
