/*
 * Ties an item, an object and a node together in one result and registers the type under its
 * script name, with its constructor and fields.
 */
#include "world/area/BeltResult.h"

#include "runtime/ClassBuilder.h"
#include "world/objects/BaseObject.h"
#include "world/items/ItemParticle.h"

namespace world {

BeltResult::BeltResult(rt::Ref<ItemParticle> item_, rt::Ref<BaseObject> object_, rt::Ref<quonda::common::Node3D> node_)
    : item(std::move(item_)), object(std::move(object_)), node(std::move(node_)) {}

void BeltResult::reflect(rt::ClassBuilder<BeltResult>& c) {
    using D = rt::Dynamic;
    // The constructor's defaults are null values, one for each argument in order.
    c.name("world.BeltResult")
        .ctor<rt::Ref<ItemParticle>, rt::Ref<BaseObject>, rt::Ref<quonda::common::Node3D>>({D(), D(), D()})
        .field("item", &BeltResult::item)
        .field("object", &BeltResult::object)
        .field("node", &BeltResult::node);
}

}  // namespace world
