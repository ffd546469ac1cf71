/*
 * Builds element lists for the matrix tests and compares matrices and points with expected values,
 * within 1e-12 unless the caller gives another tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Point.h"

namespace quonda::renderer::test {

inline rt::Ref<ElementArray> elems(std::initializer_list<double> values) {
    return Mat4base::newElements(values.begin(), values.size());
}

// Yields 16 values even for a shorter list, because _get() reads missing elements as 0.
inline std::vector<double> valuesOf(const Mat4base& m) {
    std::vector<double> v;
    for (int32_t k = 0; k < 16; ++k) v.push_back(m._get(k));
    return v;
}

// Checks only as many leading elements as are given; it does not check the length of the matrix
// list.
inline void expectElements(const Mat4base& m, std::initializer_list<double> expected, double eps = 1e-12) {
    int32_t k = 0;
    for (double e : expected) {
        EXPECT_NEAR(m._get(k), e, eps) << "element " << k;
        ++k;
    }
}

// A transformed point's components, each within eps.
inline void expectXYZ(const Point& p, double x, double y, double z, double eps = 1e-12) {
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
    EXPECT_NEAR(p.z, z, eps);
}
inline void expectPoint(const Point& p, double x, double y, double z, double w, double eps = 1e-12) {
    expectXYZ(p, x, y, z, eps);
    EXPECT_NEAR(p.w, w, eps);
}

}  // namespace quonda::renderer::test
