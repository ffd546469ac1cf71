/*
 * Keeps nodes by key in an open-addressed table whose used slots are also listed by index. find
 * serves lookups and insertions; set adds to the list, grow rebuilds it, and clear and traverse
 * follow it instead of scanning the table.
 */
#include "quonda/voxels/renderer/NodeMap.h"

#include "quonda/voxels/renderer/ChunkNode.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Tracer.h"

namespace quonda::voxels::renderer {

namespace {

// Must be a power of two: find uses size - 1 as a bit mask, and grow only doubles.
constexpr size_t kFirstCapacity = 256;

size_t slotHash(int32_t key, size_t mask) {
    // Fibonacci hashing spreads the packed positions, whose low bits are x alone.
    const uint32_t h = static_cast<uint32_t>(key) * 0x9E3779B1u;
    return static_cast<size_t>(h ^ (h >> 15)) & mask;
}

}  // namespace

NodeMap::NodeMap() : slots_(kFirstCapacity) {}

size_t NodeMap::find(int32_t key) const {
    const size_t mask = slots_.size() - 1;
    // Probing may stop at a free slot because keys are not removed one at a time.
    size_t i = slotHash(key, mask);
    while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

bool NodeMap::exists(int32_t key) const {
    return slots_[find(key)].used;
}

ChunkNode* NodeMap::get(int32_t key) const {
    const Slot& s = slots_[find(key)];
    return s.used ? s.node.get() : nullptr;
}

void NodeMap::set(int32_t key, ChunkNode* node) {
    size_t i = find(key);
    if (!slots_[i].used) {
        // At most half full, so probes stay short.
        if ((used_.size() + 1) * 2 > slots_.size()) {
            // With 256 slots, the 129th key gives 129 * 2 = 258 and doubles the table; the index
            // found before is then stale.
            grow();
            i = find(key);
        }
        slots_[i].used = true;
        slots_[i].key = key;
        used_.push_back(static_cast<uint32_t>(i));
    }
    // A null node leaves the slot used, so a closed key stays present.
    slots_[i].node = rt::Ref<ChunkNode>(node);
}

void NodeMap::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.size() * 2);
    // The listed indices belong to the old table, so the list is refilled as slots move.
    used_.clear();
    for (Slot& s : old) {
        if (!s.used) continue;
        const size_t i = find(s.key);
        slots_[i] = std::move(s);
        used_.push_back(static_cast<uint32_t>(i));
    }
}

void NodeMap::clear() {
    for (uint32_t i : used_) slots_[i] = Slot();
    used_.clear();
}

void NodeMap::traverse(rt::Tracer& t) {
    for (uint32_t i : used_) t(slots_[i].node);
    RefObj::traverse(t);
}

void NodeMap::clearReferences() {
    clear();
    RefObj::clearReferences();
}

void NodeMap::reflect(rt::ClassBuilder<NodeMap>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.NodeMap")
        .method("exists", &NodeMap::exists)
        .method("get", &NodeMap::get)
        .method("set", &NodeMap::set)
        .method("clear", &NodeMap::clear);
}

}  // namespace quonda::voxels::renderer
