/*
 * Checks the inventory, a grid whose slots each hold an item object even when empty. Changes are
 * made to the slot's item in place, and the inventory listens to those items to send its own
 * events and to keep running totals per id. The tests cover growing, stacking up to 99, removing
 * by id, the byte record, use from scripts and a player collecting items. Most compare the grid as
 * one line of text, and the event tests start watching once the slots are filled.
 */
#include "ItemsFixture.h"
#include "quonda/common/Array2D.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/Function.h"
#include "world/objects/Player.h"

namespace world::testing {
namespace {

class InventoryTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ore = item(R"(<item id="ore"/>)");
        gem = item(R"(<item id="gem"/>)");
    }
    // "id:count" per slot in slot order, "-" for an empty one.
    static std::string layout(Inventory& inv) {
        std::string s;
        // Rows are the outer loop, so in a 3 x 2 grid the fourth entry is slot (0, 1).
        for (int32_t y = 0; y < inv.getHeight(); ++y)
            for (int32_t x = 0; x < inv.getWidth(); ++x) {
                rt::Ref<Item> i = inv.getItem(x, y);
                s += (s.empty() ? "" : " ") +
                     (i->get_info() ? i->get_info()->id.str() + ":" + std::to_string(i->get_count()) : "-");
            }
        return s;
    }
    rt::Ref<ItemInfo> ore, gem;
};

TEST_F(InventoryTest, NewGridIsEmptyAndGrowsOnly) {
    auto inv = rt::make<Inventory>(3, 2);
    EXPECT_TRUE(inv->isEmpty());
    EXPECT_FALSE(inv->isFull());
    // Positions outside the grid do not throw: reading gives null and writing gives false.
    EXPECT_EQ(inv->getItem(3, 0), nullptr);
    EXPECT_EQ(inv->getItem(-1, 0), nullptr);
    EXPECT_FALSE(inv->setItem(0, 2, rt::make<Item>(ore, 1).get()));
    rt::Ref<Item> corner = inv->getItem(2, 1);
    inv->setSize(1, 1);
    EXPECT_EQ(inv->getWidth(), 3);
    // Width and height grow separately. Asking for 4 x 1 widens the grid and leaves the height at
    // 2, as neither side shrinks.
    inv->setSize(4, 1);
    EXPECT_EQ(inv->getWidth(), 4);
    EXPECT_EQ(inv->getHeight(), 2);
    // The slot's item object itself survives the growth, so references taken earlier remain valid.
    EXPECT_EQ(inv->getItem(2, 1), corner);
    // The new slots report their changes like the old ones.
    watch(*inv, "updated");
    inv->getItem(3, 1)->copy(rt::make<Item>(ore, 2).get());
    // The event carries what the slot held before the change, here nothing, hence null and 0.
    EXPECT_EQ(events, (std::vector<std::string>{"updated(null,0)"}));
}

TEST_F(InventoryTest, SizesTheRecordCannotHoldAreRefused) {
    // A slot's position takes one byte per axis in the record and x = 255 is the end mark. The
    // widest grid therefore has 255 columns, x from 0 to 254, while the height may reach 256.
    EXPECT_THROW(rt::make<Inventory>(256, 1), rt::ScriptException);
    EXPECT_THROW(rt::make<Inventory>(1, 257), rt::ScriptException);
    EXPECT_THROW(rt::make<Inventory>(-1, 1), rt::ScriptException);
    EXPECT_NO_THROW(rt::make<Inventory>(255, 256));
    auto inv = rt::make<Inventory>(2, 2);
    try {
        inv->setSize(300, 2);
        FAIL();
    } catch (const rt::ScriptException& e) {
        // The message has to name the refused size, so that a script's author can find the call.
        EXPECT_NE(std::string(e.what()).find("300"), std::string::npos) << e.what();
    }
    // The size is checked before anything changes, so the failed call leaves the grid as it was.
    EXPECT_EQ(inv->getWidth(), 2);
}

TEST_F(InventoryTest, AddingMergesFirstThenFillsAnEmptySlot) {
    auto inv = rt::make<Inventory>(3, 2);
    inv->getItem(2, 0)->copy(rt::make<Item>(ore, 97).get());
    auto five = rt::make<Item>(ore, 5);
    EXPECT_TRUE(inv->addItem(five.get()));
    // A stack holds up to 99. Of the 5, 2 go onto the 97 at (2, 0) although an empty slot comes
    // earlier, and the other 3 fill the first empty slot, (0, 0).
    EXPECT_EQ(layout(*inv), "ore:3 - ore:99 - - -");
    // The item passed in is drained by the call, so a caller who still needs it has to copy it
    // beforehand.
    EXPECT_FALSE(Item::exists(five.get()));

    // No empty slot: the full part stays merged, the rest stays with the item.
    auto full = rt::make<Inventory>(2, 1);
    full->getItem(0, 0)->copy(rt::make<Item>(gem, 1).get());
    full->getItem(1, 0)->copy(rt::make<Item>(ore, 97).get());
    auto more = rt::make<Item>(ore, 5);
    EXPECT_FALSE(full->addItem(more.get()));
    EXPECT_EQ(layout(*full), "gem:1 ore:99");
    // False does not mean that nothing happened: 2 of the 5 were merged and 3 remain with the
    // caller.
    EXPECT_EQ(more->get_count(), 3);

    // addItemEnd takes the last empty slot.
    auto end = rt::make<Inventory>(3, 2);
    EXPECT_TRUE(end->addItemEnd(rt::make<Item>(ore, 1).get()));
    EXPECT_TRUE(end->addItem(rt::make<Item>(gem, 1).get()));
    EXPECT_EQ(layout(*end), "gem:1 - - - - ore:1");

    // Other data does not stack.
    auto named = rt::make<Item>(ore, 1);
    // One differing data field is enough to keep the two ores apart, so the named one takes the
    // first empty slot instead of joining the stack at the end.
    named->storage->get(rt::String("name"))->setString(rt::Dynamic(rt::String("x")));
    EXPECT_TRUE(end->addItem(named.get()));
    EXPECT_EQ(layout(*end), "gem:1 ore:1 - - - ore:1");
    EXPECT_FALSE(end->addItem(nullptr));
    // An item without an info and one with a count of 0 are refused in the same way as null.
    const rt::Ref<Item> bad[] = {rt::make<Item>(nullptr, 1), rt::make<Item>(ore, 0)};
    for (const rt::Ref<Item>& b : bad) EXPECT_FALSE(end->addItem(b.get()));
}

TEST_F(InventoryTest, CanAddItemCountsOneStackOrAnEmptySlot) {
    auto inv = rt::make<Inventory>(2, 1);
    inv->getItem(0, 0)->copy(rt::make<Item>(ore, 97).get());
    inv->getItem(1, 0)->copy(rt::make<Item>(ore, 97).get());
    // Each stack has room for 99 - 97 = 2. Five ores would need an empty slot and there is none,
    // while the two below fit into a stack.
    EXPECT_FALSE(inv->canAddItem(rt::make<Item>(ore, 5).get()));
    EXPECT_TRUE(inv->canAddItem(rt::make<Item>(ore, 2).get()));
    EXPECT_FALSE(inv->canAddItem(rt::make<Item>(gem, 1).get()));
    inv->getItem(1, 0)->clear();
    EXPECT_TRUE(inv->canAddItem(rt::make<Item>(gem, 1).get()));
}

TEST_F(InventoryTest, RemoveByIdDrainsTheSmallestStacksFirst) {
    struct Case {
        std::vector<int32_t> stacks;  // ore counts in slots (0, 0), (1, 0), (2, 0); 0 empty
        int32_t count;
        int32_t left;
        std::string after;
    };
    // In the first case both stacks of 4 go and the remaining 2 come off the 9, leaving 7. The
    // second holds just 6, so 10 - 6 = 4 is returned as not removed. In the last one the two
    // stacks of 4 tie, and the slot that comes first is used.
    const Case cases[] = {
        {{4, 4, 9}, 10, 0, "- - ore:7"},         {{4, 2, 0}, 10, 4, "- - -"}, {{4, 4, 9}, 0, 0, "ore:4 ore:4 ore:9"},
        {{4, 4, 9}, -1, 0, "ore:4 ore:4 ore:9"},  // a negative count takes nothing and adds nothing
        {{4, 4, 9}, 3, 0, "ore:1 ore:4 ore:9"},
    };
    for (const Case& c : cases) {
        auto inv = rt::make<Inventory>(3, 1);
        for (int32_t x = 0; x < 3; ++x)
            if (c.stacks[size_t(x)]) inv->getItem(x, 0)->copy(rt::make<Item>(ore, c.stacks[size_t(x)]).get());
        events.clear();
        // Watching starts after the slots are filled, so the log holds nothing but the removal's
        // own changes.
        watch(*inv, "updated");
        EXPECT_EQ(inv->removeById(rt::String("ore"), c.count), c.left) << c.count;
        EXPECT_EQ(layout(*inv), c.after) << c.count;
        if (c.count <= 0) {
            EXPECT_TRUE(events.empty());
        }
    }
    // Both stacks of 4 empty, the one at (0, 0) first.
    auto inv = rt::make<Inventory>(3, 1);
    for (int32_t x = 0; x < 3; ++x) inv->getItem(x, 0)->copy(rt::make<Item>(ore, x == 2 ? 9 : 4).get());
    events.clear();
    watch(*inv, "updated");
    inv->removeById(rt::String("ore"), 10);
    // Counts are those before each change, so the last entry shows 9 and not 7. Their order shows
    // the order of draining.
    EXPECT_EQ(events, (std::vector<std::string>{"updated(ore,4)", "updated(ore,4)", "updated(ore,9)"}));
    EXPECT_EQ(inv->getItem(0, 0)->get_count(), 0);
}

TEST_F(InventoryTest, TotalsFollowTheSlots) {
    auto inv = rt::make<Inventory>(3, 1);
    inv->getItem(0, 0)->copy(rt::make<Item>(ore, 7).get());
    // The total is made on the first request by adding up the slots; after that it is a live
    // object that follows each change.
    auto total = inv->getMutableCountById(rt::String("ore"));
    EXPECT_EQ(rt::toInt(total->get()), 7);
    // Asking again returns the same object, so a holder never ends up with a total that has
    // stopped updating.
    EXPECT_EQ(inv->getMutableCountById(rt::String("ore")), total);
    inv->addItem(rt::make<Item>(ore, 2).get());
    EXPECT_EQ(rt::toInt(total->get()), 9);
    EXPECT_EQ(inv->getCountById(rt::String("ore")), 9);
    // A slot turning into another id lowers the first total; the other has none yet.
    inv->getItem(0, 0)->copy(rt::make<Item>(gem, 1).get());
    // The slot held 7 + 2 = 9 ores, and all of them leave the total when it is overwritten.
    EXPECT_EQ(rt::toInt(total->get()), 0);
    auto gems = inv->getMutableCountById(rt::String("gem"));
    // This total is created after the gem was placed, so it has to count the slots as they stand
    // and not wait for the next change.
    EXPECT_EQ(rt::toInt(gems->get()), 1);
    inv->getItem(1, 0)->copy(rt::make<Item>(gem, 3).get());
    EXPECT_EQ(rt::toInt(gems->get()), 4);
    EXPECT_EQ(inv->getAllById(rt::String("gem"))->length(), 2);
    EXPECT_EQ(inv->getById(rt::String("gem")), inv->getItem(0, 0));
}

TEST_F(InventoryTest, RecordWritesFilledSlotsAndDropsWhatDoesNotFit) {
    auto inv = rt::make<Inventory>(2, 3);
    inv->getItem(1, 2)->copy(rt::make<Item>(ore, 4).get());
    quonda::common::BytesOutput out;
    inv->write(&out);
    // Empty slots are left out, and the one filled slot is led by its x and y.
    EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x00, 'o', 'r', 'e', 0x04, 0xFF, 0xFF, 0xFF}));

    auto small = rt::make<Inventory>(2, 2);
    small->getItem(0, 0)->copy(rt::make<Item>(gem, 1).get());
    quonda::common::BytesInput in(bytesOf(out));
    small->read(&in);
    // The gem goes although the record does not mention its slot, because reading replaces the
    // whole content. Row 2 lies outside this 2 x 2 grid, so the ore is lost.
    EXPECT_EQ(layout(*small), "- - - -");  // cleared, and the slot outside dropped
    // The bytes of a dropped slot are still consumed; otherwise whatever follows in the stream
    // would be read from the wrong place.
    EXPECT_EQ(in.remaining(), 0u);

    auto same = rt::make<Inventory>(2, 3);
    quonda::common::BytesInput again(bytesOf(out));
    same->read(&again);
    EXPECT_EQ(layout(*same), "- - - - - ore:4");
}

TEST_F(InventoryTest, SlotsOfAWiderScriptGridAreNotWrittenIntoOthers) {
    auto inv = rt::make<Inventory>(1, 1);
    auto wide = rt::make<quonda::common::Array2D>(300, 1);
    wide->set(0, 0, rt::Dynamic(rt::make<Item>(ore, 1)));
    wide->set(255, 0, rt::Dynamic(rt::make<Item>(gem, 1)));  // would read as the end mark
    // Cut to one byte, 299 would become 299 - 256 = 43 and land in another slot when read back.
    wide->set(299, 0, rt::Dynamic(rt::make<Item>(gem, 2)));
    // Assigning the field directly goes past the size check of the constructor and setSize, so the
    // writer has to guard the limits itself.
    inv->array_ = wide;
    quonda::common::BytesOutput out;
    inv->write(&out);
    EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0, 0, 0x03, 0x00, 'o', 'r', 'e', 0x01, 0xFF, 0xFF, 0xFF}));
}

TEST_F(InventoryTest, RecordWithUnknownOrEmptyIdsReadsOn) {
    // (0, 0) an unknown id with a count and data, (1, 0) a null id, then ore at (0, 1).
    const std::vector<uint8_t> bytes = {0,    0, 0x03, 0x00, 'x',  'y', 'z', 5,   0xFF, 0xFF, 1,    0,   0xFF,
                                        0xFF, 0, 1,    0x03, 0x00, 'o', 'r', 'e', 150,  0xFF, 0xFF, 0xFF};
    auto inv = rt::make<Inventory>(2, 2);
    quonda::common::BytesInput in(bytes);
    inv->read(&in);
    // The unknown item's count and data are skipped along with its id, so the ore after it still
    // lands at (0, 1). Its count of 150 is cut to the stack limit of 99.
    EXPECT_EQ(layout(*inv), "- - ore:99 -");
    // The null id counts as an empty slot and is not reported.
    EXPECT_EQ(traces, (std::vector<std::string>{"No item found: xyz"}));
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(InventoryTest, AddAllAndScriptAccess) {
    auto from = rt::make<Inventory>(2, 1);
    from->getItem(0, 0)->copy(rt::make<Item>(ore, 50).get());
    from->getItem(1, 0)->copy(rt::make<Item>(gem, 1).get());
    auto into = rt::make<Inventory>(1, 1);
    into->getItem(0, 0)->copy(rt::make<Item>(ore, 90).get());
    into->addAll(from.get());
    // Room for 99 - 90 = 9 ores is used and 50 - 9 = 41 stay behind. The gem finds no slot and
    // remains in the source, so nothing is lost.
    EXPECT_EQ(layout(*into), "ore:99");
    EXPECT_EQ(layout(*from), "ore:41 gem:1");

    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("Inventory", classValue("world.Inventory"));
    vars->set("ore", rt::Dynamic(ore));
    // The script replaces a method on this one instance and then calls it by its own name. The
    // ores must land in the last slot: 3 + 3 * 10 = 33. Had they gone elsewhere, the first term
    // would be 0 and the result 30.
    const rt::Dynamic r = quonda::eventscript::EventHandler::evalOrThrow(
        rt::String("var inv = new Inventory(2, 2); inv.insertItem = inv.addItemEnd; inv.insertItem(ore.create(3)); "
                   "inv.getItem(1, 1).count + inv.getCountById('ore') * 10"),
        vars, nullptr);
    EXPECT_EQ(rt::toInt(r), 33);
}

// A player collects a loose item's stack into its own inventory (the last free slot first)
// and says so with a "collect_item" event carrying a copy of the stack.
TEST_F(InventoryTest, APlayerCollectsIntoItsInventoryAndAnnouncesACopy) {
    auto p = rt::make<Player>();
    auto inv = rt::make<Inventory>(3, 1);
    p->inventory = rt::Dynamic(inv);
    std::vector<std::string> seen;
    // The listener records "?" when the event or its item has the wrong type, so a bad event shows
    // up as a failed comparison and not as a crash.
    p->addEventListener(rt::String(Player::COLLECT_ITEM), rt::makeFunction([&seen](rt::Args a) {
                            auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>();
                            auto* copy = e ? e->object.as<Item>() : nullptr;
                            seen.push_back(copy && copy->get_info()
                                               ? copy->get_info()->id.str() + ":" + std::to_string(copy->get_count())
                                               : "?");
                            return rt::Dynamic();
                        }));
    auto stack = rt::make<Item>(ore, 4);
    EXPECT_TRUE(p->collectItem(rt::Dynamic(stack)));
    // The last free slot is used, as with addItemEnd, so the slots at the front stay free.
    EXPECT_EQ(layout(*inv), "- - ore:4");
    EXPECT_EQ(seen, (std::vector<std::string>{"ore:4"}));
    // Without an inventory nothing is taken and nothing is said.
    p->inventory = rt::Dynamic();
    EXPECT_FALSE(p->collectItem(rt::Dynamic(rt::make<Item>(ore, 1))));
    // Still one event, the one from the first collection.
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace world::testing
