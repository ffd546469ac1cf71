/*
 * Fits a caller's floats to a uniform's size and registers the class.
 */
#include "platform/graphics4/ConstantLocation.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

void ConstantLocation::fit(std::span<const float> values, std::span<float> out) {
    const size_t n = std::min(values.size(), out.size());
    // Three values for four floats give n = 3 and a zeroed fourth.
    std::copy_n(values.begin(), n, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0.0f);
}

void ConstantLocation::reflect(rt::ClassBuilder<ConstantLocation>& c) {
    c.name("platform.graphics4.ConstantLocation");
}

}  // namespace platform::graphics4
