#pragma once

#include <cmath>
#include <cstdint>

namespace quonda::renderer::detail {

// Number-to-integer rule of the packed forms (hash codes, packed colours): truncate
// toward zero to 64 bits, keep the low 32. Values that fit no 64-bit integer (and NaN)
// give 0, which is what the hardware's own 64-bit truncation leaves in the low word.
inline int32_t truncateToInt32(double v) {
    if (!(std::fabs(v) < 9223372036854775808.0)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

}  // namespace quonda::renderer::detail
