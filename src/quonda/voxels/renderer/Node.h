#pragma once

#include "quonda/voxels/renderer/ChunkNode.h"

namespace quonda::voxels::renderer {

// A position of the camera walk with its view cone: the rectangle of normalized device
// coordinates (X/W, Y/W after the pass matrix) through which the position can be seen;
// -1..1 on both axes is the whole view.
class Node : public ChunkNode {
    RT_CLASS(Node)
public:
    double minXangle = 0, maxXangle = 0, minYangle = 0, maxYangle = 0;

    Node(int32_t x = 0, int32_t y = 0, int32_t z = 0, int32_t depth = 0);

    void setAngle(int32_t entrances, double minX, double maxX, double minY, double maxY);
    // Adds an entrance and widens the cone to hold the given one too.
    void modifyAngle(int32_t entrance, double minX, double maxX, double minY, double maxY);
};

// min and max that give NaN when either operand is NaN, as the walk's cone arithmetic
// expects (std::min and std::max would pick one side).
double nanMin(double a, double b);
double nanMax(double a, double b);

}  // namespace quonda::voxels::renderer
