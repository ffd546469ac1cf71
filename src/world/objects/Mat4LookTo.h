#pragma once

#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "runtime/Class.h"

namespace world {

// Writes a look-at orientation at a fixed uniform scale, with a position, into a matrix
// that belongs to someone else, then tells the owner. World objects hand one out for their
// model and one for their held tool; scripts turn them with lookTo.
class Mat4LookTo : public rt::RefObj {
    RT_CLASS(Mat4LookTo)
public:
    rt::Ref<quonda::renderer::Mat4> matrix;  // shared with its owner
    double scale = 1;
    rt::Dynamic onUpdate;  // function without arguments, or null

    Mat4LookTo(rt::Ref<quonda::renderer::Mat4> matrix = nullptr, double scale = 1, rt::Dynamic onUpdate = {});

    // Stands the matrix at (x, y, z) looking at (tx, ty, tz), then calls onUpdate. A target
    // on the position or straight below it leaves the matrix as it was; onUpdate still runs.
    void lookTo(double x, double y, double z, double tx, double ty, double tz);
    // Overwrites both points with the look the matrix holds, the target as far from the
    // position as the points were apart when passed in.
    void getLookTo(quonda::renderer::Point* position, quonda::renderer::Point* target);
};

}  // namespace world
