/*
 * Helpers the area queries share: they run a caller's filter, tell added blocks from the ground
 * itself and gather hits without duplicates.
 */
#include "world/QueryFilter.h"

#include <algorithm>

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "world/Area.h"

namespace world {

bool QueryFilter::accepts(const rt::Dynamic& filter, const rt::Dynamic& value) {
    return rt::toInt(rt::call(filter, {value})) != 0;
}

bool QueryFilter::isWorldBlock(const physics::Shape* shape) {
    if (shape->getCollisionGroup() != Area::GROUND_GROUP) return false;
    const physics::RigidBody* body = shape->getBody();
    // Area::build gives the ground body its own shape first, so index 0 is the ground.
    return body && body->getNumShapes() > 0 && body->getShape(0) != shape;
}

void QueryFilter::addOnce(rt::Ref<rt::ArrayObj>& list, const rt::Dynamic& v, const rt::Dynamic& filter) {
    if (!list) list = rt::makeArray();
    auto& items = list->items;
    if (std::any_of(items.begin(), items.end(), [&v](const rt::Dynamic& d) { return d.asObject() == v.asObject(); }))
        return;
    // Runs after the duplicate test, so an object already listed is not filtered again.
    if (!filter.isNull() && !accepts(filter, v)) return;
    list->items.push_back(v);
}

}  // namespace world
