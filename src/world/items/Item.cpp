/*
 * Holds one stack: a definition, a count and a storage of extra data. Changes of definition or
 * count made through the setters, clear and copy are announced by an "updated" event carrying the
 * old values, which is how an inventory follows its slots. A change of definition is also
 * announced beforehand, while the old content can still be read. Stacking and swapping are built
 * on these operations, so the Item objects stay where they are and their contents move. The rest
 * covers naming, saving, the info panel and queued projectile events.
 */
#include "world/items/Item.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/renderer/Color.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/items/ItemEvent.h"
#include "world/items/ItemInfo.h"
#include "world/area/ProjectileEvent.h"
#include "world/area/RaytraceCallback.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::common::Storage;

// The reference is bound to a heap object that is not deleted, so it stays usable while other
// static objects are destroyed at exit.
rt::Ref<quonda::eventscript::IXml>& Item::defaultItemInfo = *new rt::Ref<quonda::eventscript::IXml>();

Item::Item(rt::Ref<ItemInfo> info, int32_t count)
    : info_(std::move(info)), storage(rt::make<Storage>()), params(rt::Dynamic(rt::make<rt::AnonObj>())) {
    // Uses info_ because the parameter has already been moved from.
    count_ = clampCount(info_.get(), count);
}

// Anything below 1 becomes 0, and a definition that does not stack allows 1, so a count of 7 is
// cut to 1. Without a definition MAX_STACK applies.
int32_t Item::clampCount(const ItemInfo* info, int32_t count) {
    if (count < 1) return 0;
    const int32_t limit = (info && !info->stackable) ? 1 : MAX_STACK;
    return count < limit ? count : limit;
}

int32_t Item::getMax() const {
    return (info_ && !info_->stackable) ? 1 : MAX_STACK;
}

void Item::dispatchChanging() {
    auto e = rt::make<quonda::event::Event>(rt::String(CHANGING_INFO));
    dispatchEvent(e.get());
}

void Item::dispatchUpdated(const rt::Ref<ItemInfo>& oldInfo, int32_t oldCount) {
    auto e = rt::make<ItemEvent>(rt::String("updated"), rt::Ref<Item>(this), oldInfo, oldCount);
    dispatchEvent(e.get());
}

// An item's storage is a field scripts can clear: a cleared one is made again, empty, where it
// is used.
rt::Ref<ItemInfo> Item::set_info(const rt::Ref<ItemInfo>& value) {
    // Setting the same definition again keeps the storage and sends no event. A different one
    // empties the storage.
    if (value == info_) return info_;
    dispatchChanging();
    rt::Ref<ItemInfo> old = info_;
    info_ = value;
    rt::scratch(storage).clear();
    dispatchUpdated(old, count_);
    return info_;
}

// Compares after clamping, so asking for 5 of an unstackable item that already counts 1 changes
// nothing and sends no event. A result of 0 goes through clear, which drops the definition and
// storage too. The return value is the count actually held.
int32_t Item::set_count(int32_t value) {
    const int32_t c = clampCount(info_.get(), value);
    if (c == count_) return count_;
    if (c == 0) {
        clear();
        return count_;
    }
    const int32_t old = count_;
    count_ = c;
    dispatchUpdated(info_, old);
    return count_;
}

void Item::clear() {
    // The old values are taken before the fields are reset because the event needs them. Clearing
    // an item that is already empty sends no event.
    rt::Ref<ItemInfo> oldInfo = info_;
    const int32_t oldCount = count_;
    if (oldInfo) dispatchChanging();
    info_ = nullptr;
    count_ = 0;
    rt::scratch(storage).clear();
    if (oldInfo || oldCount != 0) dispatchUpdated(oldInfo, oldCount);
}

// Writes both fields directly, so a change of definition and count together gives one "updated"
// event instead of two. That event depends on info and count alone, not on storage.
void Item::copy(Item* other) {
    if (!other) {
        clear();
        return;
    }
    rt::Ref<ItemInfo> oldInfo = info_;
    const int32_t oldCount = count_;
    if (other->info_ != info_) dispatchChanging();
    info_ = other->info_;
    count_ = other->count_;
    if (other != this) rt::scratch(storage).copy(&rt::scratch(other->storage));
    if (info_ != oldInfo || count_ != oldCount) dispatchUpdated(oldInfo, oldCount);
}

// The copy gets the definition, count and storage, but not params or listeners, so an accept rule
// set on this item does not go with it.
rt::Ref<Item> Item::clone() {
    auto c = rt::make<Item>(info_, count_);
    rt::scratch(c->storage).copy(&rt::scratch(storage));
    return c;
}

rt::Ref<quonda::renderer::Color> Item::getColor() const {
    if (info_ && info_->tint) return info_->tint;
    return quonda::renderer::Color::WHITE();
}

bool Item::is(Item* other) {
    rt::checkNotNull(other);
    return info_ == other->info_ && rt::scratch(storage).is(&rt::scratch(other->storage));
}

// Compares counts alone. Whether the two items match is for the caller to test with is, as
// Inventory::canAddItem does.
bool Item::canAdd(Item* other) const {
    rt::checkNotNull(other);
    return rt::wrapAdd(other->count_, count_) <= getMax();
}

// Does not check that the items match; callers do that first. With a limit of 10, adding 5 to 8
// gives 10 here and leaves 3 in other if partial is set, or changes neither if not. Both cases
// return false, since true means that everything was moved.
bool Item::add(Item* other, bool partial) {
    rt::checkNotNull(other);
    // A script may write any count into either stack: the sum wraps as script integers do.
    const int32_t total = rt::wrapAdd(other->count_, count_);
    const int32_t limit = getMax();
    if (total <= limit) {
        set_count(total);
        // Adding an item to itself must not clear the stack that was just set.
        if (other != this) other->clear();
        return true;
    }
    if (partial) {
        set_count(limit);
        other->set_count(total - limit);
    }
    return false;
}

// A name in the storage comes first, then the definition's getName hook, then its own name. A
// stored name is looked up as a title and, if there is no text for it, wrapped and shown as it
// stands.
rt::Dynamic Item::getName() {
    using quonda::common::Lang;
    if (!info_) return Lang::getText(rt::String("common"), rt::String("none"));
    rt::Ref<quonda::common::Data> name = rt::scratch(storage).get(rt::String("name"));
    if (name->isString()) {
        const rt::String value = name->getString();
        if (!value.isNull()) {
            rt::Dynamic text = Lang::getTextFromTitle(value, rt::Dynamic());
            if (!text.isNull()) return text;
            return rt::Dynamic(rt::make<quonda::common::mutable_::Static>(rt::Dynamic(value)));
        }
    }
    // By name: params is the definition's anonymous object, which data and scripts fill.
    const rt::Dynamic hook = info_->params.isNull() ? rt::Dynamic() : rt::readMember(info_->params, "getName", false);
    if (rt::isFunctionValue(hook)) return rt::call(hook, {rt::Dynamic(rt::Ref<Item>(this))});
    return info_->getName();
}

// The rule is the accept function in this item's own params, not in the definition's. It answers
// null to accept; any other value, even false, is a refusal and becomes the start of the warning
// text. An item without a definition is accepted without asking.
bool Item::accepts(Item* item, const rt::Dynamic& object) {
    rt::checkNotNull(item);
    if (!item->info_) return true;
    // By name: params is the definition's anonymous object, which data and scripts fill.
    const rt::Dynamic accept = params.isNull() ? rt::Dynamic() : rt::readMember(params, "accept", false);
    if (accept.isNull()) return true;
    const rt::Dynamic refusal = rt::call(accept, {rt::Dynamic(rt::Ref<Item>(item))});
    if (refusal.isNull()) return true;
    // The warning needs an object that can dispatch events. Without one the refusal still holds.
    if (auto* target = object.as<quonda::event::EventDispatcher>()) {
        rt::Dynamic shown = item->getName();
        rt::Dynamic current;
        if (auto* m = shown.as<quonda::common::mutable_::Mutable>()) current = m->get();
        const rt::String title = rt::toText(refusal) + "{item:" + rt::toText(current) + "}";
        auto e = rt::make<quonda::event::ObjectEvent>(rt::String("warning"),
                                                      quonda::common::Lang::getTextFromTitle(title, rt::Dynamic()));
        target->dispatchEvent(e.get());
    }
    return false;
}

// Needs room for at least one more, so a full stack of the same kind does not count. Callers have
// already checked other for null.
bool Item::stacksOnto(Item* other) {
    return other->count_ >= 1 && count_ < getMax() && info_ == other->info_ &&
           rt::scratch(storage).is(&rt::scratch(other->storage));
}

// If a matching stack can take just part of other, the rest stays in other and the result is
// false. An occupied slot holding something else leaves both unchanged.
bool Item::mergeNoSwap(Item* other, const rt::Dynamic& object) {
    rt::checkNotNull(other);
    if (!accepts(other, object)) return false;
    if (stacksOnto(other)) return add(other, true);
    if (!info_) {
        copy(other);
        other->clear();
        return true;
    }
    return false;
}

bool Item::mergeAndSwap(Item* other, const rt::Dynamic& object) {
    rt::checkNotNull(other);
    if (!accepts(other, object)) return false;
    if (stacksOnto(other)) return add(other, true);
    // The clone keeps this item's content, which the next line overwrites. If this item was empty,
    // the clone is empty too, and other ends up cleared.
    rt::Ref<Item> held = clone();
    copy(other);
    other->copy(held.get());
    return true;
}

// An item without a definition or id is stored as 0xFFFF alone, with no count or storage after it.
void Item::write(quonda::common::BytesOutput* output) {
    rt::checkNotNull(output);
    if (!info_ || info_->id.isNull()) {
        output->writeUInt16(0xFFFF);
        return;
    }
    quonda::common::UTFUtils::writeUTF(output, info_->id);
    output->writeByte(count_);
    rt::scratch(storage).write(output);
}

rt::Ref<Item> Item::read(quonda::common::BytesInput* input) {
    rt::checkNotNull(input);
    const rt::String id = quonda::common::UTFUtils::readUTF(input);
    if (id.isNull()) return nullptr;
    rt::Ref<ItemInfo> info = ItemInfo::get(id);
    const int32_t count = input->readByte();
    // Built even when the id is unknown, so that its storage is read and the input stands at the
    // next record. The caller then gets null.
    auto item = rt::make<Item>(info, count);
    rt::scratch(item->storage).read(input);
    return info ? item : nullptr;
}

bool Item::exists(const Item* item) {
    return item && item->info_ && item->count_ >= 1;
}

// The first "info" child in the definition's xml is used, else the shared default panel. With
// neither, nothing is built and the result is 0.
int32_t Item::addInfo(const rt::Dynamic&, const rt::Dynamic& container, int32_t width, int32_t x, int32_t y) {
    rt::Ref<quonda::eventscript::IXml> panel;
    if (info_ && info_->xml) {
        const std::vector<rt::Ref<quonda::eventscript::IXml>> own = XmlRead::childViews(*info_->xml, "info");
        if (!own.empty()) panel = own.front();
    }
    if (!panel) panel = defaultItemInfo;
    if (!panel) return 0;
    return quonda::adv::AdvApp::xmlInfo(panel, rt::Dynamic(rt::Ref<Item>(this)), container, width, x, y);
}

// The item must still have a definition here. One without an action queues nothing.
void Item::queueActionEvent(const char* name, const rt::Dynamic& projectile, const rt::Dynamic& projectiles,
                            bool withData) {
    rt::checkNotNull(info_.get());
    if (!info_->action) return;
    ProjectileEvent::queue(rt::String(name), info_->action->xml, projectile, projectiles, withData);
}

void Item::onProjectileHit(const rt::Dynamic& projectile, const rt::Dynamic& projectiles) {
    queueActionEvent("onHit", projectile, projectiles, true);
}

void Item::onProjectileRemove(const rt::Dynamic& projectile, const rt::Dynamic& projectiles) {
    queueActionEvent("onRemove", projectile, projectiles, false);
}

void Item::reflect(rt::ClassBuilder<Item>& c) {
    // Scripts that set info or count go through the setters, with their clamping and events.
    // Writing __info or __count skips both, so other methods can meet counts outside the usual
    // range.
    c.name("world.Item")
        .parent<quonda::event::EventDispatcher>()
        .ctor<rt::Ref<ItemInfo>, int32_t>(rt::Defaults{rt::Dynamic(), rt::Dynamic(1)})
        .property("info", &Item::get_info, &Item::set_info)
        .property("count", &Item::get_count, &Item::set_count)
        .field("__info", &Item::info_)
        .field("__count", &Item::count_)
        .field("storage", &Item::storage)
        .field("params", &Item::params)
        .method("getMax", &Item::getMax)
        .method("copy", &Item::copy)
        .method("clone", &Item::clone)
        .method("getColor", &Item::getColor)
        .method("clear", &Item::clear)
        .method("is", &Item::is)
        .method("canAdd", &Item::canAdd)
        .method("add", &Item::add, rt::Defaults{rt::Dynamic(true)})
        .method("getName", &Item::getName)
        .method("accepts", &Item::accepts)
        .method("mergeNoSwap", &Item::mergeNoSwap)
        .method("mergeAndSwap", &Item::mergeAndSwap)
        .method("write", &Item::write)
        .method("addInfo", &Item::addInfo)
        .method("onProjectileHit", &Item::onProjectileHit)
        .method("onProjectileRemove", &Item::onProjectileRemove)
        .staticMethod("read", &Item::read)
        .staticMethod(
            "exists", +[](Item* item) { return Item::exists(item); })
        .staticField("defaultItemInfo", &Item::defaultItemInfo);
}

}  // namespace world
