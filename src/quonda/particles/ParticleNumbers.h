#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::particles {

// A number read by name from a sheet, frame or animation; anything else (a script may
// store anything there) gives the fallback.
inline double numberOr(const rt::Dynamic& v, double fallback) {
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) return v.asFloat();
    return fallback;
}

// The quads a particle buffer holds for n particles: the smallest power of two that is at
// least n, and at least 16, so that a count going up and down does not resize it each time.
inline int32_t quadCapacity(int32_t n) {
    int32_t c = 16;
    while (c < n && c < (1 << 30)) c <<= 1;
    return c;
}

}  // namespace quonda::particles
