#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace physics {
class World;
}

namespace world {

// The shapes of world objects that a path search may meet, filed by the blocks of cells
// (kSide a side) that the search enters: each block is asked of the physics world once, so a
// step whose walker column meets none of them needs no box query of its own. What a step
// does meet is still asked of the world, which answers in its own order. The blocks hold
// until forget(): a search forgets them when it starts and whenever a script may have moved
// something (a hook of an object in the way); the storage stays for the next search.
class PathObjects {
public:
    // Every block is asked again when next needed.
    void forget() { ++generation_; }
    // Whether the shape of some world object overlaps the walker column (x, y, z) to
    // (x + 1, y + 1, z + 2), boxes that touch included; false means the world's box query
    // over that column finds no object.
    bool mayMeet(physics::World& world, int32_t x, int32_t y, int32_t z);

    // A shape's box as the physics world reports it.
    struct Box {
        double minX, minY, minZ, maxX, maxY, maxZ;
    };

private:
    struct Key {
        int32_t x, y, z;  // the block's place in blocks
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static constexpr int32_t kShift = 6;  // 64 cells a side
    static constexpr int32_t kSide = 1 << kShift;
    struct Block {
        uint64_t generation = 0;
        std::vector<Box> boxes;  // the object shapes overlapping the block's query box
        // Per column of the block (x + kSide y), whether a box reaches its walker column.
        uint64_t columns[kSide * kSide / 64] = {};
    };
    static void fill(physics::World& world, Block& b, const Key& at);
    static void markColumns(Block& b, const Key& at, const Box& box);

    std::unordered_map<Key, Block, KeyHash> blocks_;
    // The block asked for last: a search's steps mostly stay in one block.
    Key lastKey_{};
    Block* last_ = nullptr;
    uint64_t generation_ = 1;
};

}  // namespace world
