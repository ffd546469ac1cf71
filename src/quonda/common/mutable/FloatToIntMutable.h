#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {

// A number shown as a whole number: rounded half up, or turned by a given function.
class FloatToIntMutable : public DerivedMutable {
    RT_CLASS(FloatToIntMutable)
public:
    rt::Ref<Mutable> first;
    rt::Dynamic transform;

    FloatToIntMutable(rt::Ref<Mutable> first, rt::Dynamic transform = rt::Dynamic());

    rt::Dynamic getValue() override;

    // floor(x + 0.5) as a 32-bit integer; beyond the 32-bit range the low 32 bits of the
    // 64-bit truncation, and NaN gives -2147483648.
    static int32_t round(double x);
    // A value read as a float: null 0, booleans 1 and 0, a text as the decimal number it
    // begins with (0 when none), other objects NaN.
    static double toFloat(const rt::Dynamic& v);

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
