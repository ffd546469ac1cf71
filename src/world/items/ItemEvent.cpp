/*
 * Carries a stack together with its previous definition and count, and registers the event's
 * class, constructor and three fields with the runtime as world.ItemEvent.
 */
#include "world/items/ItemEvent.h"

#include "runtime/ClassBuilder.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace world {

ItemEvent::ItemEvent(rt::String type_, rt::Ref<Item> item_, rt::Ref<ItemInfo> oldInfo_, int32_t oldCount_)
    : Event(std::move(type_)), item(std::move(item_)), oldInfo(std::move(oldInfo_)), oldCount(oldCount_) {}

// The constructor defaults repeat those of the C++ declaration: null for type, stack and
// definition, 0 for the count.
void ItemEvent::reflect(rt::ClassBuilder<ItemEvent>& c) {
    c.name("world.ItemEvent")
        .parent<quonda::event::Event>()
        .ctor<rt::String, rt::Ref<Item>, rt::Ref<ItemInfo>, int32_t>(
            rt::Defaults{rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0)})
        .field("item", &ItemEvent::item)
        .field("oldInfo", &ItemEvent::oldInfo)
        .field("oldCount", &ItemEvent::oldCount);
}

}  // namespace world
