#pragma once

#include <array>

#include "runtime/Class.h"

namespace platform::math {

// A 4x4 single-precision matrix as the graphics interface takes it. Field _cr is column
// c, row r; values() lists them column by column, the order GL reads.
class FastMatrix4 : public rt::RefObj {
    RT_CLASS(FastMatrix4)
public:
    float _00 = 0.0f;
    float _01 = 0.0f;
    float _02 = 0.0f;
    float _03 = 0.0f;
    float _10 = 0.0f;
    float _11 = 0.0f;
    float _12 = 0.0f;
    float _13 = 0.0f;
    float _20 = 0.0f;
    float _21 = 0.0f;
    float _22 = 0.0f;
    float _23 = 0.0f;
    float _30 = 0.0f;
    float _31 = 0.0f;
    float _32 = 0.0f;
    float _33 = 0.0f;

    std::array<float, 16> values() const {
        return {_00, _01, _02, _03, _10, _11, _12, _13, _20, _21, _22, _23, _30, _31, _32, _33};
    }
};

}  // namespace platform::math
