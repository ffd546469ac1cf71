#pragma once

#include <cstdint>

namespace quonda::renderer {

// The little-endian byte sink a mesh data block is written to; the model writer supplies
// one over its file.
class MeshOutput {
public:
    virtual ~MeshOutput() = default;
    // The low 8 bits.
    virtual void writeByte(int32_t value) = 0;
    // 0 to 65535.
    virtual void writeUInt16(int32_t value) = 0;
    virtual void writeInt32(int32_t value) = 0;
    // Rounded to a 4-byte float.
    virtual void writeFloat(double value) = 0;
};

}  // namespace quonda::renderer
