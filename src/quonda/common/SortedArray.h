#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// Elements kept in ascending order of a numeric sort value computed from each element;
// positions are found by binary search.
class SortedArray : public rt::RefObj {
    RT_CLASS(SortedArray)
public:
    rt::Ref<rt::ArrayObj> array;
    rt::Dynamic getSortValue;

    explicit SortedArray(rt::Dynamic getSortValue = {});

    bool isEmpty();
    int32_t length();
    rt::Dynamic get(int32_t i);
    rt::Dynamic getByValue(double x);
    bool remove(const rt::Dynamic& e);
    void insert(const rt::Dynamic& e);
    rt::Dynamic iterator();

    static int32_t lower_bound(rt::ArrayObj* array, double x, const rt::Dynamic& f);
    static double sortableValue(const rt::Dynamic& o);
};

}  // namespace quonda::common
