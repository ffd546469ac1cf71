#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::text {

// Text sizes and styles. For now the default size, which the built-in button skin's height
// is made from.
class TextFormat : public rt::RefObj {
    RT_CLASS(TextFormat)
public:
    static int32_t SIZE;

private:
    TextFormat() = default;
};

}  // namespace quonda::text
