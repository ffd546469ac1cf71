#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace physics {
class RigidBody;
class Shape;
}  // namespace physics

namespace world {

// What the area's query callbacks share: how a script filter answers, and how a world block
// is told from the voxel ground on the ground body.
class QueryFilter {
public:
    QueryFilter() = delete;

    // A filter accepts when its result converts to a non-zero Int (none counts as false).
    static bool accepts(const rt::Dynamic& filter, const rt::Dynamic& value);
    // A shape of the ground's group that is not the first of its body: a block a script added.
    static bool isWorldBlock(const physics::Shape* shape);
    // What a box query callback does first with a reported shape: notes a world block, then
    // answers the shape's body, or null when it has none or the shape filter refuses it.
    static physics::RigidBody* bodyToCollect(physics::Shape* shape, const rt::Dynamic& filterShape,
                                             bool& hasWorldBlock);
    // Appends v to the list unless the list holds it already or the filter (when set)
    // refuses it; the list is made when missing.
    static void addOnce(rt::Ref<rt::ArrayObj>& list, const rt::Dynamic& v, const rt::Dynamic& filter);
};

}  // namespace world
