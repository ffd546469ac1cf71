#pragma once

#include <cstdint>

#include "quonda/ui/ItemHandler.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class ArrayObj;
}
namespace quonda::ui {
class Details;
}
namespace world {
class Inventory;
class Item;
}  // namespace world

namespace ui {

// What a click on an inventory slot or a selectable item does with the stack held on the
// player's cursor: put in, take out, swap, merge, give or take one, take half, or send the
// whole stack to another inventory of the window (Shift). Permissions limit the moves, and
// scripts may replace the transfer and the whole selection rule. Hovering shows the item's
// information in the window's details panel.
class InventoryHandler : public rt::RefObj, public quonda::ui::ItemHandler {
    RT_CLASS(InventoryHandler)
public:
    static constexpr int32_t GIVE_ENABLED = 1;
    static constexpr int32_t TAKE_ENABLED = 2;
    static constexpr int32_t COLLECT_ENABLED = 4;
    static constexpr int32_t GIVE_TAKE = 3;
    static constexpr int32_t ALL = 7;

    rt::Dynamic object;
    rt::Ref<quonda::ui::Details> details;
    rt::Ref<world::Item> cursor;
    rt::Dynamic container;
    rt::Ref<world::Inventory> self;
    rt::Dynamic transferItem;  // (item, target inventory, cursor)
    rt::Ref<rt::ArrayObj> all;
    int32_t enabled = ALL;
    rt::Dynamic selectItem_;  // (cursor, item, object, target, alternate, shift)

    // A null enabled gives every permission.
    InventoryHandler(rt::Dynamic container, rt::Ref<quonda::ui::Details> details, rt::Ref<world::Inventory> self,
                     rt::Ref<rt::ArrayObj> all, const rt::Dynamic& enabled, rt::Dynamic transfer, rt::Dynamic select);

    void onSelect(const rt::Dynamic& item, const rt::Dynamic& button) override;
    void onHover(const rt::Dynamic& item, const rt::Dynamic& button) override;
    // Both give and take are allowed.
    bool isEnabled(const rt::Dynamic& item) override;

    // Hands the stack to the target's insertItem, or to self's without a target.
    static void defaultTransfer(world::Inventory* self, world::Item* item, world::Inventory* target);
    static void selectItem(const rt::Dynamic& container, world::Item* cursor, world::Item* item,
                           const rt::Dynamic& object, const rt::Dynamic& transferItem, world::Inventory* target,
                           int32_t enabled = ALL);
    // "give" 1, "take" 6, "no_collect" 3, "none" 0, null or empty 7, else the number (0 when
    // the text is none).
    static int32_t parseEnabled(const rt::String& text);

private:
    // Where a quick transfer goes: the first inventory of the window other than self.
    rt::Ref<world::Inventory> target() const;
    static bool shiftDown(const rt::Dynamic& container);
    // What a quick transfer left of the moving stack goes back into the slot it came from.
    static void putBack(world::Item* slot, world::Item* moving);
};

}  // namespace ui
