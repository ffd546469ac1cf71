#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/world/ObjectRenderable.h"

namespace quonda::voxels::world::test {

// Little-endian model file fields written one by one, valid or not, independent of the
// writer under test.
struct ModelBytes {
    std::vector<uint8_t> b;

    ModelBytes& u8(int32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    ModelBytes& u16(int32_t v) { return u8(v).u8(v >> 8); }
    ModelBytes& i32(int32_t v) { return u16(v & 0xFFFF).u16(static_cast<int32_t>(static_cast<uint32_t>(v) >> 16)); }
    ModelBytes& f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return i32(static_cast<int32_t>(bits));
    }
    ModelBytes& floats(int n, float f = 0) {
        for (int i = 0; i < n; ++i) f32(f);
        return *this;
    }
    ModelBytes& text(const std::string& s) {
        u16(static_cast<int32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A matrix: the identity.
    ModelBytes& identity() {
        for (int k = 0; k < 16; ++k) f32(k % 5 == 0 ? 1.0f : 0.0f);
        return *this;
    }
    // A node record.
    ModelBytes& node(int32_t childCount, int32_t childIdx, int32_t bone) {
        u8(childCount);
        if (childCount != 0) u16(childIdx & 0xFFFF);
        identity();
        u16(bone & 0xFFFF);
        if (bone >= 0) identity();
        return *this;
    }
    // The start of a skinned file: one vertex, no index, the box, then clipCount clips.
    ModelBytes& skinnedHead(int32_t clipCount) { return i32(1).i32(0).u16(clipCount).floats(16).floats(6); }
    // A clip of one track on node id with no keys.
    ModelBytes& clipOnNode(int32_t id) { return text("c").f32(10).i32(1).u16(id & 0xFFFF).i32(0).i32(0).i32(0); }
};

inline rt::Ref<ObjectRenderable> readModel(const std::vector<uint8_t>& bytes) {
    auto in = rt::make<common::BytesInput>(bytes);
    return ObjectRenderable::read(in.get());
}

inline std::vector<uint8_t> writeModel(ObjectRenderable& mesh) {
    auto out = rt::make<common::BytesOutput>();
    mesh.write(out.get());
    return out->getBytes();
}

}  // namespace quonda::voxels::world::test
