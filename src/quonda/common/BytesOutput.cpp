#include "quonda/common/BytesOutput.h"

namespace quonda::common {

void BytesOutput::writeInt32(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(bits >> shift));
}

}  // namespace quonda::common
