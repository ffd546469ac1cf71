#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::common {

class BytesInput;
class BytesOutput;

// A 64-bit state word: a plain bit pattern with wrapping arithmetic. Scripts see it as a
// number, which is exact up to 2^53 in magnitude.
struct Word64 {
    uint64_t bits = 0;
    Word64(uint64_t b = 0) noexcept : bits(b) {}
    operator uint64_t() const noexcept { return bits; }
};

// Seeded xorshift128+ generator (shift triple 23, 17, 26). The whole state is the two
// words, so a sequence can be reproduced, forked, synchronised and stored.
class Random : public rt::RefObj {
    RT_CLASS(Random)
public:
    static constexpr double MAX_32_PRECISION = 4294967296.0;

    Word64 state0;
    Word64 state1;

    Random(Word64 s0 = 0, Word64 s1 = 0);

    static rt::Ref<Random> createFromInt(int32_t seed);
    static rt::Ref<Random> create();
    static int32_t prng(int32_t x);

    Word64 xorshift128plus();
    double nextFloat();
    int32_t nextInt(int32_t min, int32_t max);
    void write(BytesOutput* output) const;
    void read(BytesInput* input);
    rt::Ref<Random> copy() const;
    void set(const Random* other);
};

}  // namespace quonda::common
