#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// A handle on an integer setting between two observable bounds, shown as a row of point
// pips. total is the number of pips, never below the upper bound it was made with.
// Concrete kinds override getValue and setValue; the listener operations here never call
// anybody.
class IntValue : public rt::RefObj {
    RT_CLASS(IntValue)
public:
    rt::String id;
    rt::Ref<common::mutable_::Mutable> min;
    rt::Ref<common::mutable_::Mutable> max;
    int32_t total = 0;

    IntValue(const rt::String& id, int32_t min, int32_t max, int32_t total = 0);

    // Raise an error unless overridden.
    virtual int32_t getValue();
    virtual void setValue(int32_t v);
    virtual void addListener(const rt::Dynamic& listener);
    virtual void removeListener(const rt::Dynamic& listener);

    rt::Ref<common::mutable_::Mutable> getLabel(const rt::String& section);
    // The current bounds; a bound that is missing or holds nothing counts as 0.
    int32_t minValue();
    int32_t maxValue();
};

}  // namespace quonda::ui
