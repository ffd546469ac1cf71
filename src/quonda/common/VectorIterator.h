#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace quonda::common {

// Walks a vector from its first element to its last; the vector is shared, so changes
// made during the walk are seen.
class VectorIterator : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(VectorIterator)
public:
    rt::Ref<rt::ArrayObj> vector;
    int32_t i = 0;

    explicit VectorIterator(rt::Ref<rt::ArrayObj> vector = {});

    bool hasNext() override;
    rt::Dynamic next();
    rt::Dynamic nextValue() override { return next(); }
};

// Reads and writes of the grids: a linear index outside the vector reads as null and
// stores nothing, so a grid never writes outside its storage.
rt::Dynamic vectorRead(const rt::ArrayObj* vector, int32_t index);
void vectorWrite(rt::ArrayObj* vector, int32_t index, const rt::Dynamic& value);
void vectorFill(rt::ArrayObj* vector, const rt::Dynamic& value);

}  // namespace quonda::common
