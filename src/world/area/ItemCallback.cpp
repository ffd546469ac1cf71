/*
 * Each shape the box query reports passes QueryFilter::bodyToCollect first, then may feed either
 * list: its own user data when that is an item, its body's when that is a world object. The init
 * method must run before each query, because process only appends and never sets hasWorldBlock
 * back to false.
 */
#include "world/area/ItemCallback.h"

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"
#include "world/objects/BaseObject.h"
#include "world/items/ItemParticle.h"
#include "world/area/QueryFilter.h"

namespace world {

ItemCallback::ItemCallback() : objects(rt::makeArray()), items(rt::makeArray()) {}

// The arrays are emptied in place, so one kept from an earlier query loses its contents here.
void ItemCallback::init(const rt::Dynamic& fo, const rt::Dynamic& fi, const rt::Dynamic& fs) {
    if (!objects) objects = rt::makeArray();
    if (!items) items = rt::makeArray();
    objects->items.clear();
    items->items.clear();
    filterObjects = fo;
    filterItems = fi;
    filterShape = fs;
    hasWorldBlock = false;
}

void ItemCallback::process(physics::Shape* shape) {
    // The flag goes in by reference and is set before the shape filter runs, so a refused block
    // still counts.
    physics::RigidBody* body = QueryFilter::bodyToCollect(shape, filterShape, hasWorldBlock);
    if (!body) return;
    // This test and the next are independent: one shape can add to both lists.
    if (shape->getCollisionGroup() == 4 && shape->userData.as<ItemParticle>())
        QueryFilter::addOnce(items, shape->userData, filterItems);
    if (body->userData.as<BaseObject>()) QueryFilter::addOnce(objects, body->userData, filterObjects);
}

void ItemCallback::reflect(rt::ClassBuilder<ItemCallback>& c) {
    c.name("world._Area.ItemCallback")
        .parent<physics::AabbTestCallback>()
        .ctor<>()
        .field("objects", &ItemCallback::objects)
        .field("items", &ItemCallback::items)
        .functionField("filterObjects", &ItemCallback::filterObjects)
        .functionField("filterItems", &ItemCallback::filterItems)
        .functionField("filterShape", &ItemCallback::filterShape)
        .field("hasWorldBlock", &ItemCallback::hasWorldBlock)
        .method("init", &ItemCallback::init)
        .method("process", &ItemCallback::process);
}

}  // namespace world
