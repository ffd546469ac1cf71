#include "quonda/common/BytesInput.h"

#include <utility>

#include "runtime/ScriptException.h"

namespace quonda::common {

BytesInput::BytesInput(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

int32_t BytesInput::readInt32() {
    if (bytes_.size() - pos_ < 4) rt::throwError("Eof");
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= static_cast<uint32_t>(bytes_[pos_ + k]) << (8 * k);
    pos_ += 4;
    return static_cast<int32_t>(bits);
}

}  // namespace quonda::common
