#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quonda/renderer/ElementArray.h"
#include "runtime/Class.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::renderer {

// A 4x4 matrix stored as a flat element list, with the element access, comparison and
// in-place product that every renderer uses to refill its matrices without allocating.
// Reads outside the list give 0; writes past its end grow it; negative writes do nothing.
class Mat4base : public rt::RefObj {
    RT_CLASS(Mat4base)
public:
    rt::Ref<ElementArray> matrix;

    explicit Mat4base(rt::Ref<ElementArray> values = {}, bool copy = true);

    void set(int32_t i, int32_t j, double value);
    double get(int32_t i, int32_t j) const;
    void _set(int32_t k, double value);
    double _get(int32_t k) const;
    void setAr(const rt::Ref<ElementArray>& values);
    void identity();
    bool isIdentity() const;
    void copy(const Mat4base* other);
    bool equals(const Mat4base* other) const;
    void multiplyThis(const rt::Ref<ElementArray>& o, bool before = false);
    rt::String toString() const;

    // Class-wide values; scripts may replace both, so every use reads them afresh.
    static rt::Ref<ElementArray>& IDENTITY_MATRIX();
    static int32_t& LENGTH();

    static rt::Ref<ElementArray> createIdentity();
    static void setMatrix(const rt::Ref<ElementArray>& d, const rt::Ref<ElementArray>& s);
    static void readMatrix(const rt::Ref<ElementArray>& d, const Mat4base* m);
    static void writeMatrix(Mat4base* m, const rt::Ref<ElementArray>& s);
    static bool matrixEquals(const rt::Ref<ElementArray>& a, const rt::Ref<ElementArray>& b);
    static rt::Ref<ElementArray> multiplyCopy(const rt::Ref<ElementArray>& a, const rt::Ref<ElementArray>& b);

    // Native helpers for the math classes.
    static double at(const ElementArray& a, int32_t k);
    static void put(ElementArray& a, int32_t k, double value);
    static rt::Ref<ElementArray> newElements(const double* values, std::size_t n);
    // setMatrix from a native list: the same LENGTH rule, reading 0 past n.
    static void setMatrixFrom(const rt::Ref<ElementArray>& d, const double* s, std::size_t n);
    // multiplyThis with a native 16-element operand, which cannot alias the receiver.
    void multiplyThisNative(const double* o, bool before = false);
    // The receiver's element list, or "Null Object Reference" when it has none.
    ElementArray& elements() const;
};

}  // namespace quonda::renderer
