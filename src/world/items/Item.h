#pragma once

#include <cstdint>

#include "quonda/event/EventDispatcher.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "world/items/ItemInfo.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
class Storage;
}  // namespace quonda::common
namespace quonda::renderer {
class Color;
}

namespace world {

class ItemInfo;

// One stack of items: a definition, a count and a small per-stack store. Holders never
// replace a stack; its content changes in place, and every change is announced: a
// "changing_info" event just before the definition changes, an "updated" ItemEvent after
// the definition or the count changed.
class Item : public quonda::event::EventDispatcher {
    RT_CLASS(Item)
public:
    static constexpr int32_t MAX_STACK = 99;
    static constexpr const char* CHANGING_INFO = "changing_info";
    static rt::Ref<quonda::eventscript::IXml>& defaultItemInfo;  // null at start and after a reload

    rt::Ref<ItemInfo> info_;
    int32_t count_ = 0;
    rt::Ref<quonda::common::Storage> storage;
    rt::Dynamic params;  // an anonymous object; "accept" is the slot's filter

    explicit Item(rt::Ref<ItemInfo> info = nullptr, int32_t count = 1);

    int32_t getMax() const;
    rt::Ref<ItemInfo> get_info() const { return info_; }
    rt::Ref<ItemInfo> set_info(const rt::Ref<ItemInfo>& value);
    int32_t get_count() const { return count_; }
    int32_t set_count(int32_t value);
    void copy(Item* other);
    rt::Ref<Item> clone();
    void clear();
    rt::Ref<quonda::renderer::Color> getColor() const;
    bool is(Item* other);
    bool canAdd(Item* other) const;
    bool add(Item* other, bool partial = true);
    rt::Dynamic getName();
    bool accepts(Item* item, const rt::Dynamic& object);
    bool mergeNoSwap(Item* other, const rt::Dynamic& object);
    bool mergeAndSwap(Item* other, const rt::Dynamic& object);
    void write(quonda::common::BytesOutput* output);
    int32_t addInfo(const rt::Dynamic& first, const rt::Dynamic& container, int32_t width, int32_t x, int32_t y);
    void onProjectileHit(const rt::Dynamic& projectile, const rt::Dynamic& projectiles);
    void onProjectileRemove(const rt::Dynamic& projectile, const rt::Dynamic& projectiles);

    static rt::Ref<Item> read(quonda::common::BytesInput* input);
    static bool exists(const Item* item);
    // A count clamped to 0 ... the limit of a stack of that definition.
    static int32_t clampCount(const ItemInfo* info, int32_t count);

private:
    void dispatchChanging();
    void dispatchUpdated(const rt::Ref<ItemInfo>& oldInfo, int32_t oldCount);
    // Same definition, room left, and equal stores: the merges add instead of moving.
    bool stacksOnto(Item* other);
    void queueActionEvent(const char* name, const rt::Dynamic& projectile, const rt::Dynamic& projectiles,
                          bool withData);
};

}  // namespace world
