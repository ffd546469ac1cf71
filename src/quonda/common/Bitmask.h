#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::common {

// A plain 32-bit integer used as 32 flags. Masks are values: every operation returns the
// new mask. Only the low five bits of a bit index count.
class Bitmask : public rt::RefObj {
    RT_CLASS(Bitmask)
public:
    Bitmask() = delete;

    static int32_t create(bool value);
    static bool get(int32_t mask, int32_t bit);
    static int32_t setTrue(int32_t mask, int32_t bit);
    static int32_t setFalse(int32_t mask, int32_t bit);
    static int32_t set(int32_t mask, int32_t bit, bool value);
};

}  // namespace quonda::common
