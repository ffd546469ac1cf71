#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/RefObj.h"

namespace quonda::common {

// The reading side of BytesOutput: little-endian 32-bit integers from a byte buffer.
// Reading past the end raises the end-of-data error "Eof" and consumes nothing.
class BytesInput : public rt::RefObj {
public:
    explicit BytesInput(std::vector<uint8_t> bytes);

    int32_t readInt32();

    size_t position() const { return pos_; }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace quonda::common
