#pragma once

#include "runtime/ArrayBase.h"
#include "runtime/Class.h"
#include "runtime/NativeIterator.h"

namespace rt {

// Iterator over an array's elements, or (keyValue) over {key, value} records of them.
class ArrayIterator final : public RefObj, public NativeIterator {
    RT_CLASS(ArrayIterator)
public:
    ArrayIterator() = default;
    ArrayIterator(Ref<ArrayBase> array, bool keyValue) : array_(std::move(array)), keyValue_(keyValue) {}
    bool hasNext() override;
    Dynamic next();
    Dynamic nextValue() override { return next(); }
    // A second iterator over the same array, at the same position.
    Ref<ArrayIterator> copy() const;
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    Ref<ArrayBase> array_;
    int32_t index_ = 0;
    bool keyValue_ = false;
};

}  // namespace rt
