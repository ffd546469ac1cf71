#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// One bucket of a HashMap: the keys that share one hash code, in the order they were first
// stored, with their values at the same positions.
class Values : public rt::RefObj {
    RT_CLASS(Values)
public:
    rt::Ref<rt::ArrayObj> keys;
    rt::Ref<rt::ArrayObj> values;

    Values();

    void set(const rt::Dynamic& key, const rt::Dynamic& value);
    rt::Dynamic get(const rt::Dynamic& key);
    // True exactly when a pair was removed and the bucket is now empty.
    bool remove(const rt::Dynamic& key);
    rt::Dynamic getKey(const rt::Dynamic& value);
    rt::Ref<Values> clone();

private:
    // Position of the first stored key that the probe's equals accepts, or -1.
    int32_t find(const rt::Dynamic& key);
};

}  // namespace quonda::common
