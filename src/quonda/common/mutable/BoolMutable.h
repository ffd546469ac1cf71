#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {

// One of two values chosen by a condition (a label that reads "On" or "Off"). Either
// choice may itself be an observable value, which is then followed and read.
class BoolMutable : public DerivedMutable {
    RT_CLASS(BoolMutable)
public:
    rt::Ref<Mutable> cond;
    rt::Dynamic _true;
    rt::Dynamic _false;

    BoolMutable(rt::Ref<Mutable> cond, rt::Dynamic whenTrue, rt::Dynamic whenFalse);

    rt::Dynamic getValue() override;

    // The condition's truth: its integer form is not 0 (texts by their leading decimal
    // integer, floats cut toward zero, null and other objects false).
    static bool isTrue(const rt::Dynamic& v);

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
