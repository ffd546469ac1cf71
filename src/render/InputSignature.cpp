/*
 * Folds the bytes of each input into a 64-bit FNV-1a hash. The order of the add calls counts, so
 * both digests of a comparison must be built by the same sequence.
 */
#include "render/InputSignature.h"

#include <cstring>

#include "platform/Image.h"

namespace render {

bool InputSignature::reuse = true;
uint64_t InputSignature::unique_ = 0;

void InputSignature::mix(const void* bytes, size_t count) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        hash_ ^= b[i];
        hash_ *= 1099511628211ull;
    }
}

InputSignature& InputSignature::add(double v) {
    if (v == 0) v = 0;  // -0 reads as 0 everywhere a pass uses it
    mix(&v, sizeof v);
    return *this;
}

InputSignature& InputSignature::add(int64_t v) {
    mix(&v, sizeof v);
    return *this;
}

InputSignature& InputSignature::add(std::span<const float> values) {
    // The length goes first, so {1, 2} then {3} differs from {1} then {2, 3}.
    add(int64_t(values.size()));
    mix(values.data(), values.size_bytes());
    return *this;
}

InputSignature& InputSignature::add(const platform::Image* image) {
    const auto id = reinterpret_cast<uintptr_t>(image);
    mix(&id, sizeof id);
    if (!image) return *this;
    // The counter is shared by all signatures, so no two calls get the same number.
    const uint64_t revision = image->isRenderTarget() ? ++unique_ : image->revision();
    mix(&revision, sizeof revision);
    return *this;
}

}  // namespace render
