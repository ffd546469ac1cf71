#pragma once

#include <cstdint>
#include <vector>

#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
class Array2D;
class BytesInput;
class BytesOutput;
class VectorIterator;
namespace mutable_ {
class Mutable;
}
}  // namespace quonda::common
namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace world {

class Item;
class ItemEvent;

// A fixed grid of item slots owned by a world object. A slot keeps its Item for the life of
// the grid and only its content changes; every slot change is passed on as the slot's own
// "updated" event, and observable totals per item id follow the changes.
class Inventory : public quonda::event::EventDispatcher {
    RT_CLASS(Inventory)
public:
    // The record keeps a slot's column and row in one byte each and ends at column 255.
    static constexpr int32_t MAX_WIDTH = 255;
    static constexpr int32_t MAX_HEIGHT = 256;

    rt::Ref<quonda::common::Array2D> array_;
    rt::Dynamic insertItem;  // (Item) -> Bool; addItem unless a script sets another
    rt::Ref<rt::StringMap> mutableCounts;

    Inventory(int32_t width = 0, int32_t height = 0);

    void setSize(int32_t width, int32_t height);
    int32_t getWidth() const;
    int32_t getHeight() const;
    bool addItem(Item* item);
    bool addItemEnd(Item* item);
    bool _addItem(Item* item, bool atEnd = false);
    bool canAddItem(Item* item);
    void addAll(Inventory* other);
    rt::Ref<Item> getItem(int32_t x, int32_t y);
    bool setItem(int32_t x, int32_t y, Item* item);
    int32_t getCount(Item* item);
    int32_t getCountById(const rt::String& id);
    rt::Ref<quonda::common::mutable_::Mutable> getMutableCountById(const rt::String& id);
    rt::Ref<Item> getById(const rt::String& id);
    rt::Ref<rt::ArrayObj> getAllById(const rt::String& id, const rt::Ref<rt::ArrayObj>& list = nullptr);
    int32_t removeById(const rt::String& id, int32_t count);
    void clear();
    bool isEmpty();
    bool isFull();
    void change_item(ItemEvent* event);
    void write(quonda::common::BytesOutput* out);
    void read(quonda::common::BytesInput* in);
    rt::Ref<quonda::common::VectorIterator> iterator();

private:
    static void checkSize(int32_t width, int32_t height);
    rt::Ref<Item> newSlot();
    // The slot items in slot order (scripts may have replaced the grid: only items count).
    std::vector<rt::Ref<Item>> slots() const;
    static bool hasId(const Item* item, const rt::String& id);
};

}  // namespace world
