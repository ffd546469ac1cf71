#pragma once

#include "runtime/Class.h"

namespace quonda::common {

// An interval of a segment's parameter; empty when tmin > tmax. Box segment tests
// answer with the one shared instance kept in SBounds3D::range.
class Range : public rt::RefObj {
    RT_CLASS(Range)
public:
    double tmin = 0, tmax = 0;

    Range(double tmin = 0, double tmax = 0);
    void set(double tmin, double tmax);
    bool isEmpty() const;
};

}  // namespace quonda::common
