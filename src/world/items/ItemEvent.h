#pragma once

#include <cstdint>

#include "quonda/event/Event.h"

namespace world {

class Item;
class ItemInfo;

// What a stack held before a change: sent as "updated" by the stack and passed on by the
// inventory that holds it.
class ItemEvent : public quonda::event::Event {
    RT_CLASS(ItemEvent)
public:
    rt::Ref<Item> item;
    rt::Ref<ItemInfo> oldInfo;
    int32_t oldCount = 0;

    explicit ItemEvent(rt::String type = rt::String(), rt::Ref<Item> item = nullptr,
                       rt::Ref<ItemInfo> oldInfo = nullptr, int32_t oldCount = 0);
};

}  // namespace world
