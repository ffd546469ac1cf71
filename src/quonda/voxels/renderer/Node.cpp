/*
 * Stores a view cone on a walk position and merges further cones into it, with min and max helpers
 * that carry NaN through so that a merge cannot hide one.
 */
#include "quonda/voxels/renderer/Node.h"

#include <cmath>
#include <limits>

#include "runtime/ClassBuilder.h"

namespace quonda::voxels::renderer {

double nanMin(double a, double b) {
    // Without this test a NaN would fail the comparison below, and a NaN in b would be lost.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return b < a ? b : a;
}

double nanMax(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return b > a ? b : a;
}

Node::Node(int32_t x_, int32_t y_, int32_t z_, int32_t depth_) : ChunkNode(x_, y_, z_, depth_) {}

void Node::setAngle(int32_t entrances_, double minX, double maxX, double minY, double maxY) {
    entrances = entrances_;
    minXangle = minX;
    maxXangle = maxX;
    minYangle = minY;
    maxYangle = maxY;
}

void Node::modifyAngle(int32_t entrance, double minX, double maxX, double minY, double maxY) {
    entrances |= entrance;
    // The result is the rectangle around both cones, gap included: -0.5..0 and 0.25..0.5 become
    // -0.5..0.5. It may admit too much, but drops no part of either.
    minXangle = nanMin(minXangle, minX);
    maxXangle = nanMax(maxXangle, maxX);
    minYangle = nanMin(minYangle, minY);
    maxYangle = nanMax(maxYangle, maxY);
}

void Node::reflect(rt::ClassBuilder<Node>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.Node")
        .parent<ChunkNode>()
        .ctor<int32_t, int32_t, int32_t, int32_t>()
        .field("minXangle", &Node::minXangle)
        .field("maxXangle", &Node::maxXangle)
        .field("minYangle", &Node::minYangle)
        .field("maxYangle", &Node::maxYangle)
        .method("setAngle", &Node::setAngle)
        .method("modifyAngle", &Node::modifyAngle);
}

}  // namespace quonda::voxels::renderer
