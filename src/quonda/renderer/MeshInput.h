#pragma once

#include <cstdint>

namespace quonda::renderer {

// The little-endian byte source a mesh data block is read from; the model reader supplies
// one over its file. Reading past the end raises the stream's end-of-input error.
class MeshInput {
public:
    virtual ~MeshInput() = default;
    // 0 to 255.
    virtual int32_t readByte() = 0;
    // 0 to 65535.
    virtual int32_t readUInt16() = 0;
    virtual int32_t readInt32() = 0;
    // A 4-byte float, widened.
    virtual double readFloat() = 0;
};

}  // namespace quonda::renderer
