/*
 * Holds the decisions the area's box and ray callbacks share, so that a script filter's answer is
 * read in the same way for both. A box callback calls bodyToCollect first and addOnce afterwards.
 */
#include "world/area/QueryFilter.h"

#include <algorithm>

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "world/area/Area.h"

namespace world {

bool QueryFilter::accepts(const rt::Dynamic& filter, const rt::Dynamic& value) {
    return rt::toInt(rt::call(filter, {value})) != 0;
}

bool QueryFilter::isWorldBlock(const physics::Shape* shape) {
    if (shape->getCollisionGroup() != Area::GROUND_GROUP) return false;
    const physics::RigidBody* body = shape->getBody();
    // With ground body shapes [s0, s1], s1 is a block and s0 is not; a shape without a body is
    // never one.
    return body && body->getNumShapes() > 0 && body->getShape(0) != shape;
}

physics::RigidBody* QueryFilter::bodyToCollect(physics::Shape* shape, const rt::Dynamic& filterShape,
                                               bool& hasWorldBlock) {
    if (!shape) return nullptr;
    if (isWorldBlock(shape)) hasWorldBlock = true;
    physics::RigidBody* body = shape->getBody();
    if (!body) return nullptr;
    if (!filterShape.isNull() && !accepts(filterShape, rt::Dynamic(rt::Ref<physics::Shape>(shape)))) return nullptr;
    return body;
}

void QueryFilter::addOnce(rt::Ref<rt::ArrayObj>& list, const rt::Dynamic& v, const rt::Dynamic& filter) {
    if (!list) list = rt::makeArray();
    auto& items = list->items;
    // Compares object identity and runs before the filter, so an object with several shapes is
    // asked about only until it is accepted; a refused one is asked again for its next shape.
    if (std::any_of(items.begin(), items.end(), [&v](const rt::Dynamic& d) { return d.asObject() == v.asObject(); }))
        return;
    if (!filter.isNull() && !accepts(filter, v)) return;
    list->items.push_back(v);
}

}  // namespace world
