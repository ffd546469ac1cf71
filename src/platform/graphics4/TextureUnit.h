#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace platform::graphics4 {

// The texture unit a sampler of a pipeline reads; -1 when its programs declare no
// sampler of that name, and then binding to it does nothing.
class TextureUnit final : public rt::RefObj {
    RT_CLASS(TextureUnit)
public:
    explicit TextureUnit(int32_t unit = -1) : unit_(unit) {}
    int32_t unit() const { return unit_; }

private:
    int32_t unit_;
};

}  // namespace platform::graphics4
