#pragma once

#include "runtime/Dynamic.h"

namespace quonda::sound {

// The frame amount a frame event carries ("value"); 0 for anything else.
class FrameAmount {
public:
    FrameAmount() = delete;
    static double of(const rt::Dynamic& event);
};

}  // namespace quonda::sound
