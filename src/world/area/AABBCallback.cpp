/*
 * Gathers the objects of one box query: init resets the state, process then runs for each reported
 * shape, and the results stay in objects and hasWorldBlock until the next init.
 */
#include "world/area/AABBCallback.h"

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"
#include "world/objects/BaseObject.h"
#include "world/area/QueryFilter.h"

namespace world {

AABBCallback::AABBCallback() : objects(rt::makeArray()) {}

void AABBCallback::init(const rt::Dynamic& f, const rt::Dynamic& fs) {
    if (!objects) objects = rt::makeArray();
    // Empties the array in place, so a caller still holding an earlier answer sees it emptied too.
    objects->items.clear();
    filter = f;
    filterShape = fs;
    hasWorldBlock = false;
}

void AABBCallback::process(physics::Shape* shape) {
    physics::RigidBody* body = QueryFilter::bodyToCollect(shape, filterShape, hasWorldBlock);
    if (!body) return;
    // Bodies whose userData is no BaseObject are passed over; a body with several shapes is added
    // once.
    if (body->userData.as<BaseObject>()) QueryFilter::addOnce(objects, body->userData, filter);
}

void AABBCallback::reflect(rt::ClassBuilder<AABBCallback>& c) {
    c.name("world._Area.AABBCallback")
        .parent<physics::AabbTestCallback>()
        .ctor<>()
        .field("objects", &AABBCallback::objects)
        .functionField("filter", &AABBCallback::filter)
        .functionField("filterShape", &AABBCallback::filterShape)
        .field("hasWorldBlock", &AABBCallback::hasWorldBlock)
        .method("init", &AABBCallback::init)
        .method("process", &AABBCallback::process);
}

}  // namespace world
