#pragma once

#include <array>

#include "runtime/Class.h"

namespace platform::math {

// A 3x3 single-precision matrix as the graphics interface takes it. Field _cr is column
// c, row r; values() lists them column by column, the order GL reads.
class FastMatrix3 : public rt::RefObj {
    RT_CLASS(FastMatrix3)
public:
    float _00 = 0.0f;
    float _01 = 0.0f;
    float _02 = 0.0f;
    float _10 = 0.0f;
    float _11 = 0.0f;
    float _12 = 0.0f;
    float _20 = 0.0f;
    float _21 = 0.0f;
    float _22 = 0.0f;

    std::array<float, 9> values() const { return {_00, _01, _02, _10, _11, _12, _20, _21, _22}; }
};

}  // namespace platform::math
