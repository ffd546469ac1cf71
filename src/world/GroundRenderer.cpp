/*
 * Converts between movement vectors, directions and cell sides, and registers the ground's flag
 * and direction constants with the static helpers for scripts. The directions returned here index
 * the side table below.
 */
#include "world/GroundRenderer.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace world {

// Picks the axis with the larger magnitude, then its sign: (3, -2) gives RIGHT and (2, -3) gives
// DOWN.
int32_t GroundRenderer::getDirFromXY(double dx, double dy) {
    // A tie goes to the y axis.
    if (std::abs(dx) > std::abs(dy)) return dx > 0 ? RIGHT : LEFT;
    // A zero vector ends here too and gives DOWN, because 0 is not greater than 0.
    return dy > 0 ? UP : DOWN;
}

// The sides are numbered as in the ground generator: direction 0 gives 3 (right), 1 gives 5
// (front), 2 gives 2 (left) and 3 gives 4 (back). The mask keeps the index inside the table, so 4
// counts as 0 and -1 as 3.
int32_t GroundRenderer::dirToSide(int32_t dir) {
    static constexpr int32_t sides[] = {3, 5, 2, 4};
    return sides[dir & 3];
}

void GroundRenderer::reflect(rt::ClassBuilder<GroundRenderer>& c) {
    c.name("world.GroundRenderer")
        .ctor()
        .field("dirty", &GroundRenderer::dirty)
        .constant("POWERED", POWERED)
        .constant("CABLE", CABLE)
        .constant("BELT", BELT)
        .constant("SWITCH", SWITCH)
        .constant("SPLITTER", SPLITTER)
        .constant("POWSTRUC", POWSTRUC)
        .constant("DRAIN", DRAIN)
        .constant("LADDER_R", LADDER_R)
        .constant("LADDER_U", LADDER_U)
        .constant("LADDER_L", LADDER_L)
        .constant("LADDER_D", LADDER_D)
        .constant("WATER", WATER)
        .constant("HAS_WATER", HAS_WATER)
        .constant("LADDER", LADDER)
        .constant("CABLE_SWITCH", CABLE_SWITCH)
        .constant("BELT_DIR", BELT_DIR)
        .constant("RIGHT", RIGHT)
        .constant("UP", UP)
        .constant("LEFT", LEFT)
        .constant("DOWN", DOWN)
        .constant("GROUND_DIRTY", GROUND_DIRTY)
        .constant("WATER_DIRTY", WATER_DIRTY)
        .constant("INF", INF)
        .staticMethod("getDir", &GroundRenderer::getDir)
        .staticMethod("setDir", &GroundRenderer::setDir)
        .staticMethod("hasWater", &GroundRenderer::hasWater)
        .staticMethod("getWaterLevel", &GroundRenderer::getWaterLevel)
        .staticMethod("setWaterLevel", &GroundRenderer::setWaterLevel)
        .staticMethod("oppositeDir", &GroundRenderer::oppositeDir)
        .staticMethod("getLadderFlag", &GroundRenderer::getLadderFlag)
        .staticMethod("getBeltDir", &GroundRenderer::getBeltDir)
        .staticMethod("isBeltDir", &GroundRenderer::isBeltDir)
        .staticMethod("getDirFromXY", &GroundRenderer::getDirFromXY)
        .staticMethod("dirToSide", &GroundRenderer::dirToSide);
}

}  // namespace world
