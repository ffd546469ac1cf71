/*
 * Keeps items in a grid of slot objects that stay in place while their info, count and storage
 * change. Searches and transfers walk a snapshot of the grid, and additions fill matching stacks
 * before taking an empty slot. Each slot made here reports its "updated" event to change_item,
 * which passes it on to the inventory's listeners and then corrects the running totals kept per
 * id. Saving writes the filled slots with their positions, and loading clears the grid before
 * putting them back.
 */
#include "world/items/Inventory.h"

#include <string>

#include "quonda/common/Array2D.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Storage.h"
#include "quonda/common/VectorIterator.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/items/Item.h"
#include "world/items/ItemEvent.h"
#include "world/items/ItemInfo.h"

namespace world {

using quonda::common::Array2D;
using quonda::common::mutable_::Mutable;

Inventory::Inventory(int32_t width, int32_t height) {
    checkSize(width, height);
    array_ = rt::make<Array2D>(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) array_->set(x, y, rt::Dynamic(newSlot()));
    insertItem = rt::bindMethod(this, &Inventory::addItem);
}

// Zero is allowed. The limits follow from the saved record: 255 columns end at column 254, which
// leaves 0xFF free as the end mark, and 256 rows end at row 255, which still fits a byte.
void Inventory::checkSize(int32_t width, int32_t height) {
    if (width < 0 || width > MAX_WIDTH || height < 0 || height > MAX_HEIGHT)
        rt::throwError("Invalid inventory size: " + std::to_string(width) + " x " + std::to_string(height));
}

rt::Ref<Item> Inventory::newSlot() {
    auto slot = rt::make<Item>(nullptr, 0);
    slot->addEventListener(rt::String("updated"), rt::bindMethod(this, &Inventory::change_item));
    return slot;
}

// The references are copied out so that a loop can go on when an event listener changes a slot or
// replaces the grid meanwhile. Cells that hold no Item are left out.
std::vector<rt::Ref<Item>> Inventory::slots() const {
    std::vector<rt::Ref<Item>> out;
    if (!array_ || !array_->array) return out;
    const int32_t n = array_->array->length();
    out.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        if (auto* item = array_->array->get(i).as<Item>()) out.emplace_back(item);
    return out;
}

bool Inventory::hasId(const Item* item, const rt::String& id) {
    return item->info_ && item->info_->id == id;
}

int32_t Inventory::getWidth() const {
    return rt::checkNotNull(array_.get())->width;
}

int32_t Inventory::getHeight() const {
    return rt::checkNotNull(array_.get())->height;
}

// Grows the grid but does not shrink it, since each side keeps the larger value: a 4 x 3 grid
// asked for 2 x 5 becomes 4 x 5. Existing slot objects move over as they are, so their contents,
// listeners and outside references stay valid.
void Inventory::setSize(int32_t width, int32_t height) {
    checkSize(width, height);
    Array2D& old = *rt::checkNotNull(array_.get());
    const int32_t w = width > old.width ? width : old.width;
    const int32_t h = height > old.height ? height : old.height;
    if (w == old.width && h == old.height) return;
    // The old grid can be one a script put in, so the combined size is checked again even though
    // the requested one passed.
    checkSize(w, h);
    auto grown = rt::make<Array2D>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            rt::Dynamic kept = (x < old.width && y < old.height) ? old.get(x, y) : rt::Dynamic();
            grown->set(x, y, kept.isNull() ? rt::Dynamic(newSlot()) : kept);
        }
    array_ = grown;
}

bool Inventory::addItem(Item* item) {
    return _addItem(item, false);
}

bool Inventory::addItemEnd(Item* item) {
    return _addItem(item, true);
}

// Tops up matching stacks on the way and remembers an empty slot, the first one or, with atEnd,
// the last. If a stack has room for 2 and the item holds 5, add moves 2 and returns false, and the
// loop goes on with 3. A false result can therefore mean that part of the item was moved, with the
// rest still in it.
bool Inventory::_addItem(Item* item, bool atEnd) {
    if (!item || !item->info_ || item->count_ < 1) return false;
    Item* target = nullptr;
    for (const rt::Ref<Item>& slot : slots()) {
        // The item may itself be a slot of this grid, and must not be stacked onto itself.
        if (slot.get() == item) continue;
        if (slot->is(item)) {
            if (slot->add(item, true)) return true;
        } else if (!slot->info_ && (atEnd || !target)) {
            target = slot.get();
        }
    }
    if (!target) return false;
    target->copy(item);
    item->clear();
    return true;
}

// Changes nothing. A matching stack counts when it can take the item's whole count, and otherwise
// one empty slot is enough.
bool Inventory::canAddItem(Item* item) {
    if (!item || !item->info_ || item->count_ < 1) return false;
    bool empty = false;
    for (const rt::Ref<Item>& slot : slots()) {
        if (slot->is(item) && slot->canAdd(item)) return true;
        if (!slot->info_) empty = true;
    }
    return empty;
}

// What does not fit stays behind in the other inventory's slot.
void Inventory::addAll(Inventory* other) {
    rt::checkNotNull(other);
    for (const rt::Ref<Item>& slot : other->slots())
        if (_addItem(slot.get(), false)) slot->clear();
}

rt::Ref<Item> Inventory::getItem(int32_t x, int32_t y) {
    Array2D& a = *rt::checkNotNull(array_.get());
    if (x < 0 || y < 0 || x >= a.width || y >= a.height) return nullptr;
    return rt::Ref<Item>(a.get(x, y).as<Item>());
}

// Copies the content into the slot, so the caller's item remains separate and unchanged. A null
// item empties the slot.
bool Inventory::setItem(int32_t x, int32_t y, Item* item) {
    rt::Ref<Item> slot = getItem(x, y);
    if (!slot) return false;
    slot->copy(item);
    return true;
}

// Counts stacks with the same definition and equal storage, whereas getCountById ignores storage.
// The unsigned sum wraps on overflow instead of being undefined.
int32_t Inventory::getCount(Item* item) {
    rt::checkNotNull(item);
    uint32_t total = 0;
    for (const rt::Ref<Item>& slot : slots())
        if (slot->is(item)) total += uint32_t(slot->count_);
    return int32_t(total);
}

int32_t Inventory::getCountById(const rt::String& id) {
    uint32_t total = 0;
    for (const rt::Ref<Item>& slot : slots())
        if (hasId(slot.get(), id)) total += uint32_t(slot->count_);
    return int32_t(total);
}

// The first request for an id counts the slots. Later requests get the same object, which
// change_item keeps current by adding differences, so listeners on it see each change.
rt::Ref<Mutable> Inventory::getMutableCountById(const rt::String& id) {
    if (!mutableCounts) mutableCounts = rt::make<rt::StringMap>();
    const rt::Dynamic key(id);
    if (auto* found = mutableCounts->get(rt::StringMap::keyOf(key)).as<Mutable>()) return rt::Ref<Mutable>(found);
    auto total = rt::make<Mutable>();
    total->set(rt::Dynamic(getCountById(id)));
    mutableCounts->set(rt::StringMap::keyOf(key), rt::Dynamic(total));
    return total;
}

rt::Ref<Item> Inventory::getById(const rt::String& id) {
    for (const rt::Ref<Item>& slot : slots())
        if (hasId(slot.get(), id)) return slot;
    return nullptr;
}

rt::Ref<rt::ArrayObj> Inventory::getAllById(const rt::String& id, const rt::Ref<rt::ArrayObj>& list) {
    rt::Ref<rt::ArrayObj> out = list ? list : rt::makeArray();
    for (const rt::Ref<Item>& slot : slots())
        if (hasId(slot.get(), id)) out->items.push_back(rt::Dynamic(slot));
    return out;
}

// Returns the amount that could not be taken. From stacks of 5 and 2, a count of 4 empties the 2,
// leaves 3 of the 5 and returns 0, while a count of 10 takes all 7 and returns 3.
int32_t Inventory::removeById(const rt::String& id, int32_t count) {
    // A count of none or below takes nothing (a negative one would raise a slot's count).
    // The smallest stacks go first; a loop, since a script can ask for any amount.
    while (count > 0) {
        Item* smallest = nullptr;
        for (const rt::Ref<Item>& slot : slots())
            if (hasId(slot.get(), id) && (!smallest || slot->count_ < smallest->count_)) smallest = slot.get();
        if (!smallest) return count;
        const int32_t n = count < smallest->count_ ? count : smallest->count_;
        if (n <= 0) return count;  // a stack of count 0 holds nothing to take
        // At 0 set_count also clears the slot's info, so the emptied slot no longer matches the id
        // and the next round finds another stack.
        smallest->set_count(smallest->count_ - n);
        count -= n;
    }
    return 0;
}

void Inventory::clear() {
    for (const rt::Ref<Item>& slot : slots()) slot->copy(nullptr);
}

bool Inventory::isEmpty() {
    for (const rt::Ref<Item>& slot : slots())
        if (Item::exists(slot.get())) return false;
    return true;
}

// Full means that no slot is free, even if stacks still have room. A grid without slots is both
// empty and full.
bool Inventory::isFull() {
    for (const rt::Ref<Item>& slot : slots())
        if (!Item::exists(slot.get())) return false;
    return true;
}

namespace {

void addToTotal(Mutable* total, int32_t delta) {
    total->set(rt::Dynamic(rt::wrapAdd(rt::toInt(total->get()), delta)));
}

}  // namespace

void Inventory::change_item(ItemEvent* event) {
    rt::checkNotNull(event);
    dispatchEvent(event);
    // Held here: the listeners above and the totals' own listeners may clear the field.
    const rt::Ref<rt::StringMap> counts = mutableCounts;
    if (!counts) return;
    Item* item = event->item.get();
    if (item && item->info_) {
        if (const rt::Ref<Mutable> total =
                counts->get(rt::StringMap::keyOf(rt::Dynamic(item->info_->id))).asRef<Mutable>()) {
            // With the definition unchanged the difference is enough: going from 5 to 8 adds 3. If
            // 5 of one id become 3 of another, the new id's total gains 3 here and the old id's
            // loses 5 below.
            if (event->oldInfo == item->info_) {
                addToTotal(total.get(), rt::wrapSub(item->count_, event->oldCount));
                return;
            }
            addToTotal(total.get(), item->count_);
        }
    }
    if (event->oldInfo)
        if (const rt::Ref<Mutable> total =
                counts->get(rt::StringMap::keyOf(rt::Dynamic(event->oldInfo->id))).asRef<Mutable>())
            addToTotal(total.get(), rt::wrapNegate(event->oldCount));
}

void Inventory::write(quonda::common::BytesOutput* out) {
    rt::checkNotNull(out);
    Array2D& a = *rt::checkNotNull(array_.get());
    const int32_t n = a.array ? a.array->length() : 0;
    // The width test keeps the division below from dividing by zero. Cells are stored row by row:
    // with width 4, index 6 is column 2, row 1.
    for (int32_t i = 0; i < n && a.width > 0; ++i) {
        auto* slot = a.array->get(i).as<Item>();
        if (!slot || !slot->info_) continue;
        // A grid a script put in may be wider than the record's bytes: such slots cannot be
        // written without ending the record early or landing in another slot.
        const int32_t column = i % a.width, row = i / a.width;
        if (column >= MAX_WIDTH || row >= MAX_HEIGHT) continue;
        out->writeByte(column);
        out->writeByte(row);
        slot->write(out);
    }
    out->writeByte(0xFF);
}

void Inventory::read(quonda::common::BytesInput* in) {
    rt::checkNotNull(in);
    clear();
    for (int32_t column = in->readByte(); column != 0xFF; column = in->readByte()) {
        const int32_t row = in->readByte();
        // The item is read before the position is checked, so the input has moved past it even
        // when it is dropped for an unknown definition or a smaller grid.
        rt::Ref<Item> item = Item::read(in);
        if (!item || column >= getWidth() || row >= getHeight()) continue;
        setItem(column, row, item.get());
    }
}

rt::Ref<quonda::common::VectorIterator> Inventory::iterator() {
    return rt::checkNotNull(array_.get())->iterator();
}

void Inventory::reflect(rt::ClassBuilder<Inventory>& c) {
    using I = Inventory;
    c.name("world.Inventory")
        .parent<quonda::event::EventDispatcher>()
        .ctor<int32_t, int32_t>()
        .field("__array", &I::array_)
        .functionField("insertItem", &I::insertItem)
        .field("mutableCounts", &I::mutableCounts)
        .method("setSize", &I::setSize)
        .method("getHeight", &I::getHeight)
        .method("getWidth", &I::getWidth)
        .method("addItem", &I::addItem)
        .method("addItemEnd", &I::addItemEnd)
        .method("canAddItem", &I::canAddItem)
        .method("_addItem", &I::_addItem, rt::Defaults{rt::Dynamic(false)})
        .method("addAll", &I::addAll)
        .method("getItem", &I::getItem)
        .method("setItem", &I::setItem)
        .method("getCount", &I::getCount)
        .method("getCountById", &I::getCountById)
        .method("change_item", &I::change_item)
        .method("getMutableCountById", &I::getMutableCountById)
        .method("getById", &I::getById)
        .method("getAllById", &I::getAllById, rt::Defaults{rt::Dynamic()})
        .method("removeById", &I::removeById)
        .method("clear", &I::clear)
        .method("isEmpty", &I::isEmpty)
        .method("isFull", &I::isFull)
        .method("write", &I::write)
        .method("read", &I::read)
        .method("iterator", &I::iterator);
}

}  // namespace world
