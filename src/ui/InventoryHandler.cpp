/*
 * Moves items between a slot, the cursor's stack and another inventory when a slot is clicked, and
 * fills the details panel on hover. onSelect finds the other inventory and the Shift state, then
 * either calls the script's own rule or the static selectItem, and finally refreshes the panel
 * through onHover. selectItem tries the quick transfer first, then the alternate click, then the
 * plain merge or swap, and each step checks the permission bits. The object and the cursor's stack
 * are read once, in the constructor, from the game screen's HUD.
 */
#include "ui/InventoryHandler.h"

#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringTooltip.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "world/base/WorldHost.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Object.h"

namespace ui {

using world::Inventory;
using world::Item;

namespace {

// True when at least one bit of the mask is set. GIVE_TAKE would pass with give alone (1 & 3 is
// 1), so callers that need both test them in two calls.
bool handlerAllows(int32_t enabled, int32_t bit) {
    return (enabled & bit) != 0;
}

void handlerInsert(Inventory* inventory, Item* item) {
    rt::checkNotNull(inventory);
    rt::call(inventory->insertItem, {rt::Dynamic(rt::Ref<Item>(item))});
}

}  // namespace

// When the container is no GameScreen with a GUI, cursor stays null and selectItem returns without
// moving anything; a script's own rule is still called.
InventoryHandler::InventoryHandler(rt::Dynamic container_, rt::Ref<quonda::ui::Details> details_,
                                   rt::Ref<Inventory> self_, rt::Ref<rt::ArrayObj> all_, const rt::Dynamic& enabled_,
                                   rt::Dynamic transfer, rt::Dynamic select) {
    // The player's object and the stack on the cursor of the screen's HUD.
    if (auto* screen = container_.as<GameScreen>())
        if (auto* hud = screen->gui.as<GUI>()) {
            object = rt::Dynamic(hud->object);
            cursor = hud->cursorItem;
        }
    container = std::move(container_);
    details = std::move(details_);
    self = std::move(self_);
    // Reads the member self, so self has to be assigned first. With neither a script transfer nor
    // self, transferItem stays null and a quick transfer inserts straight into the target.
    if (!transfer.isNull()) {
        transferItem = std::move(transfer);
    } else if (self) {
        transferItem = rt::CapturingFunction::make(
            {rt::Dynamic(self)},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                defaultTransfer(held[0].as<Inventory>(), rt::argOr(a, 0).as<Item>(), rt::argOr(a, 1).as<Inventory>());
                return rt::Dynamic();
            },
            3);
    }
    all = std::move(all_);
    enabled = enabled_.isNull() ? ALL : rt::toInt(enabled_);
    selectItem_ = std::move(select);
}

rt::Ref<Inventory> InventoryHandler::target() const {
    if (!all) return nullptr;
    for (int32_t i = 0; i < all->length(); ++i) {
        auto* inv = all->get(i).as<Inventory>();
        // Entries that are no Inventory are skipped like self: for a list of self, a chest and a
        // bag the chest is returned.
        if (!inv || inv == self.get()) continue;
        return rt::Ref<Inventory>(inv);
    }
    return nullptr;
}

bool InventoryHandler::shiftDown(const rt::Dynamic& container) {
    auto region = quonda::display::InterfaceRef<quonda::ui::Container>::fromValue(container);
    if (!region) return false;
    const rt::Dynamic controls = region->getControls();
    return world::WorldHost::isShiftDown(controls);
}

void InventoryHandler::onSelect(const rt::Dynamic& itemValue, const rt::Dynamic& button) {
    rt::Ref<InventoryHandler> keep(this);
    // Null when the window has no second inventory; a script rule receives that null as its
    // target.
    rt::Ref<Inventory> to = target();
    if (!selectItem_.isNull()) {
        rt::call(selectItem_,
                 {rt::Dynamic(cursor), itemValue, object, rt::Dynamic(to),
                  rt::Dynamic(quonda::ui::ClickableHandler::ALTERNATE), rt::Dynamic(shiftDown(container))});
    } else {
        auto* item = itemValue.as<Item>();
        // A value of a foreign type raises here, while null goes on to selectItem, which raises
        // only if there is a cursor stack and some permission.
        if (!item && !itemValue.isNull()) rt::invalidCast();
        selectItem(container, cursor.get(), item, object, transferItem, to.get(), enabled);
    }
    // The click may have changed the stack, so the panel is emptied and then filled again from its
    // present state.
    if (details) details->setInfo(rt::Dynamic(), rt::Dynamic());
    onHover(itemValue, button);
}

void InventoryHandler::onHover(const rt::Dynamic& itemValue, const rt::Dynamic& button) {
    rt::Ref<InventoryHandler> keep(this);
    auto* d = rt::checkNotNull(details.get());
    d->width = 300;
    // By name: the button may be a script's own, x and y its properties.
    const double bx = rt::toNumber(rt::readMember(button, "x", true));
    // Centres the 300 wide panel over a 64 wide button: half the button less half the panel is 32
    // - 150 = -118.
    d->set_x(bx - 118);
    rt::Dynamic info;
    // With a null item, or an empty slot without an empty_info text, info stays null and the panel
    // is given nothing to show.
    if (auto* item = itemValue.as<Item>()) {
        if (item->info_) {
            info = itemValue;
        } else {
            // By name: params is the definition's anonymous object, which data and scripts fill.
            const rt::Dynamic text = rt::hasReadableMember(item->params, "empty_info")
                                         ? rt::readMember(item->params, "empty_info", true)
                                         : rt::Dynamic();
            if (!text.isNull()) {
                rt::Dynamic value;
                // The text may be a Mutable or a script object that offers a get method.
                if (auto* m = text.as<quonda::common::mutable_::Mutable>())
                    value = m->get();
                else
                    value = rt::callMethod(text, "get", {});
                info = rt::Dynamic(rt::make<quonda::ui::StringTooltip>(rt::toText(value)));
            }
        }
    }
    // By name: the button may be a script's own, x and y its properties.
    d->setInfoPos(info, rt::toNumber(rt::readMember(button, "y", true)), 68, rt::Dynamic());
}

// The item plays no part, so the answer is the same for the whole grid. The "take" permission (6)
// gives false, yet ItemButton still passes clicks on and taking works.
bool InventoryHandler::isEnabled(const rt::Dynamic&) {
    return handlerAllows(enabled, GIVE_ENABLED) && handlerAllows(enabled, TAKE_ENABLED);
}

void InventoryHandler::defaultTransfer(Inventory* self, Item* item, Inventory* target) {
    handlerInsert(target ? target : self, item);
}

// The slot is empty after a whole-stack transfer and gets a copy of the remainder; after a half
// transfer it still holds items, so the remainder is added to them.
void InventoryHandler::putBack(Item* slot, Item* moving) {
    if (moving->count_ <= 0) return;
    if (!slot->info_ || slot->count_ <= 0)
        slot->copy(moving);
    else
        slot->add(moving, true);
}

void InventoryHandler::selectItem(const rt::Dynamic& container, Item* cursor, Item* item, const rt::Dynamic& object,
                                  const rt::Dynamic& transferItem, Inventory* target, int32_t enabled) {
    if (!cursor || enabled == 0) return;
    rt::checkNotNull(item);
    // onCollect and the transfer can run scripts that drop other references to these stacks, so
    // both are held until the end.
    rt::Ref<Item> keepCursor(cursor), keepItem(item);
    const bool alternate = quonda::ui::ClickableHandler::ALTERNATE;
    // Runs before anything moves, so the callback sees the slot as it was when clicked.
    if (handlerAllows(enabled, COLLECT_ENABLED) && item->info_) item->info_->onCollect(container, item, object);

    // Shift: the stack (or half of it) goes to the other inventory of the window.
    if (cursor->count_ <= 0 && (target || !transferItem.isNull()) && shiftDown(container)) {
        if (!handlerAllows(enabled, TAKE_ENABLED)) return;
        // A separate stack travels, so the slot can be reduced before the transfer code runs.
        rt::Ref<Item> moving = item->clone();
        if (target && alternate) {
            const int32_t count = item->count_;
            // A stack of 7 sends 3 and keeps 4; a stack of 3 sends 1 and keeps 2.
            const int32_t n = count < 4 ? 1 : count / 2;
            moving->set_count(n);
            item->set_count(count - n);
        } else {
            item->clear();
        }
        try {
            if (!transferItem.isNull())
                rt::call(transferItem,
                         {rt::Dynamic(moving), rt::Dynamic(rt::Ref<Inventory>(target)), rt::Dynamic(keepCursor)});
            else
                handlerInsert(target, moving.get());
        } catch (const std::exception&) {
            // The slot was emptied for the delivery: a failing transfer must not lose the
            // stack, and the click itself ends normally.
            putBack(item, moving.get());
            quonda::common::Utils::printExceptionTrace(quonda::eventscript::EventHandler::caughtError());
            return;
        }
        // Whatever count the transfer leaves in moving returns to the slot, so a replacement
        // transfer must lower that count by what it took. If 7 were sent and 2 remain, the slot
        // gets 2 back.
        putBack(item, moving.get());
        return;
    }

    if (alternate) {
        if (cursor->count_ <= 0) {
            // Take half (at least one) onto the empty cursor.
            if (handlerAllows(enabled, TAKE_ENABLED) && item->count_ > 0) {
                const int32_t half = item->count_ / 2;
                // The cursor holds nothing, whatever count a script left in it.
                const int32_t limit = item->getMax();
                // A stack of 9 gives 4 and keeps 5, and a single item is taken whole. With a
                // maximum of 30, a stack of 100 gives 30 and keeps 70.
                const int32_t n = half < 2 ? 1 : std::min(half, limit);
                const int32_t left = item->count_ - n;
                cursor->copy(item);
                // The copy brings the slot's count along, so the cursor's own share is set after
                // it.
                cursor->set_count(n);
                item->set_count(left);
            }
            return;
        }
        const bool emptySlot = !item->info_ || item->count_ <= 0;
        if (emptySlot || item->is(cursor)) {
            // A slot that is already full skips the single give and falls through to the merge
            // rules at the end, as does a slot with a different item.
            if (item->count_ < cursor->getMax()) {
                // Give one.
                if (!handlerAllows(enabled, GIVE_ENABLED)) return;
                if (!emptySlot) {
                    item->set_count(item->count_ + 1);
                    cursor->set_count(cursor->count_ - 1);
                } else if (item->accepts(cursor, object)) {
                    // An empty slot takes the cursor's kind by copying it and is then cut to one:
                    // a cursor of 5 becomes 1 in the slot and 4 on the cursor. If accepts refuses,
                    // neither stack changes.
                    const int32_t rest = cursor->count_ - 1;
                    item->copy(cursor);
                    item->set_count(1);
                    cursor->set_count(rest);
                }
                return;
            }
        }
    }

    // Reached by a plain click, or by an alternate click with a held stack that could not give
    // one. Without the give permission the swap needs an empty cursor, so nothing held can enter
    // the slot.
    if (handlerAllows(enabled, GIVE_ENABLED) && handlerAllows(enabled, TAKE_ENABLED))
        item->mergeAndSwap(cursor, object);
    else if (handlerAllows(enabled, GIVE_ENABLED))
        item->mergeNoSwap(cursor, object);
    else if (!alternate && cursor->count_ <= 0)
        item->mergeAndSwap(cursor, object);
}

int32_t InventoryHandler::parseEnabled(const rt::String& text) {
    if (text.isNull() || text.empty()) return ALL;
    if (text == rt::String("give")) return GIVE_ENABLED;
    if (text == rt::String("no_collect")) return GIVE_TAKE;
    if (text == rt::String("none")) return 0;
    if (text == rt::String("take")) return TAKE_ENABLED | COLLECT_ENABLED;
    // Numeric text is a sum of the permission bits: "5" allows give (1) and collect (4) but not
    // take.
    return quonda::eventscript::EventHandler::parseInt(text);
}

void InventoryHandler::reflect(rt::ClassBuilder<InventoryHandler>& c) {
    using H = InventoryHandler;
    // The script rule is published as "__selectItem", which keeps it apart from the static method
    // "selectItem".
    c.name("ui.InventoryHandler")
        .ctor<rt::Dynamic, rt::Ref<quonda::ui::Details>, rt::Ref<Inventory>, rt::Ref<rt::ArrayObj>, rt::Dynamic,
              rt::Dynamic, rt::Dynamic>()
        .staticFieldReadOnly("GIVE_ENABLED", &GIVE_ENABLED)
        .staticFieldReadOnly("TAKE_ENABLED", &TAKE_ENABLED)
        .staticFieldReadOnly("COLLECT_ENABLED", &COLLECT_ENABLED)
        .staticFieldReadOnly("GIVE_TAKE", &GIVE_TAKE)
        .staticFieldReadOnly("ALL", &ALL)
        .field("object", &H::object)
        .field("details", &H::details)
        .field("cursor", &H::cursor)
        .field("container", &H::container)
        .field("self", &H::self)
        .field("transferItem", &H::transferItem)
        .field("all", &H::all)
        .field("enabled", &H::enabled)
        .field("__selectItem", &H::selectItem_)
        .method("onSelect", &H::onSelect)
        .method("onHover", &H::onHover)
        .method("isEnabled", &H::isEnabled)
        .staticMethod("defaultTransfer", &H::defaultTransfer)
        .staticMethod("selectItem", &H::selectItem, {rt::Dynamic(ALL)})
        .staticMethod("parseEnabled", &H::parseEnabled);
}

}  // namespace ui
