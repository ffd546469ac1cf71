#pragma once

#include <cstdint>
#include <vector>

#include "runtime/RefObj.h"

namespace quonda::common {

// The smallest byte output the binary records of this module need: a growing buffer
// that takes little-endian 32-bit integers. The engine's full byte streams extend it.
class BytesOutput : public rt::RefObj {
public:
    void writeInt32(int32_t value);

    const std::vector<uint8_t>& getBytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace quonda::common
