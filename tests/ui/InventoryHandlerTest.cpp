/*
 * Checks what a click or a hover on an inventory slot does under different permissions, modifier
 * states and script hooks. select() passes a slot to the handler as a button would, and the
 * outcome is read from two stacks: the slot and the fixture's cursor, which the handler shares.
 * Ordinary and alternate clicks move items between those two, while Shift sends them to another
 * inventory or to a transfer function. Tests that need a script hook build the handler themselves,
 * since handler() passes none.
 */
#include "InventoryFixture.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringTooltip.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "ui/InventoryHandler.h"

namespace ui::test {

using world::Item;

class InventoryHandlerTest : public InventoryTest {
protected:
    // Null for enabled means full permission. Without self and all there is no other inventory to
    // send a stack to. The cursor is set after construction, because the constructor does not take
    // it.
    rt::Ref<InventoryHandler> handler(const rt::Dynamic& enabled, rt::Ref<world::Inventory> self = nullptr,
                                      rt::Ref<rt::ArrayObj> all = nullptr) {
        auto h = rt::make<InventoryHandler>(rt::Dynamic(region), details(), self, all, enabled, rt::Dynamic(),
                                            rt::Dynamic());
        h->cursor = cursor;
        return h;
    }
    // Made on first use and then shared by the test's handlers, so a test can inspect the panel a
    // hover has changed.
    rt::Ref<quonda::ui::Details> details() {
        if (!panel) panel = rt::make<quonda::ui::Details>(region, 200);
        return panel;
    }
    // The button a hover reports, placed where the panel is put beside it.
    rt::Dynamic button(double x = 300, double y = 40) {
        auto b = rt::make<quonda::display::DisplayObjectContainer>();
        b->set_x(x);
        b->set_y(y);
        return rt::Dynamic(b);
    }
    // The alternate state is a static flag and not an argument, so it is set just for this call
    // and cleared afterwards. Otherwise the next click in the test would count as alternate too.
    void select(InventoryHandler& h, const rt::Ref<Item>& slot, bool alternate = false) {
        quonda::ui::ClickableHandler::ALTERNATE = alternate;
        h.onSelect(rt::Dynamic(slot), button());
        quonda::ui::ClickableHandler::ALTERNATE = false;
    }
    // Goes by the definition and not by the count, so a stack without a definition reads "empty"
    // whatever its raw count is.
    static std::string show(const rt::Ref<Item>& s) {
        if (!s->get_info()) return "empty";
        return std::string(s->get_info()->id.view()) + " " + std::to_string(s->get_count());
    }

    // Starts empty. The tests change it in place with copy() and clear(), so a handler that was
    // given it earlier still sees the same object.
    rt::Ref<Item> cursor = rt::make<Item>(nullptr, 0);
    rt::Ref<quonda::ui::Details> panel;
};

TEST_F(InventoryHandlerTest, PermissionTextsGiveTheirBitsAndOnlyGiveWithTakeEnablesTheButtons) {
    const struct {
        const char* text;  // null: no attribute
        // The values are sums of bits: give is 1, take is 6 (2 + 4), and no_collect is 3, which is
        // the full 7 without the 4. The buttons need both 1 and 2. So 5 (4 + 1) disables them,
        // while 11 (8 + 2 + 1) enables them and keeps its extra bit.
        int32_t bits;
        bool enabled;
    } cases[] = {
        {nullptr, 7, true}, {"", 7, true},   {"give", 1, false}, {"take", 6, false}, {"no_collect", 3, true},
        {"none", 0, false}, {"5", 5, false}, {"11", 11, true},   {"lots", 0, false},
    };
    for (const auto& c : cases) {
        const rt::String text = c.text ? rt::String(c.text) : rt::String();
        // Numeric text is taken as the bits themselves, null and empty text mean full permission,
        // and an unknown word such as "lots" gives none.
        const int32_t bits = InventoryHandler::parseEnabled(text);
        EXPECT_EQ(bits, c.bits) << (c.text ? c.text : "null");
        EXPECT_EQ(handler(rt::Dynamic(bits))->isEnabled(rt::Dynamic()), c.enabled) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(handler(rt::Dynamic())->enabled, InventoryHandler::ALL);
}

// Each row states the permission, both stacks before the click and both after it. The rows that
// change nothing matter as much as the others, since they show a permission being refused.
TEST_F(InventoryHandlerTest, OrdinaryClicksFollowThePermissions) {
    const struct {
        const char* perms;
        const char* cursorIs;  // "ore 5", "empty"
        const char* slotIs;
        std::string cursorAfter, slotAfter;
    } cases[] = {
        // the default and no_collect swap and merge freely
        {"", "ore 5", "gem 3", "gem 3", "ore 5"},
        {"no_collect", "ore 5", "ore 3", "empty", "ore 8"},
        {"", "empty", "gem 3", "gem 3", "empty"},
        // give puts in and merges, never swaps, never takes
        {"give", "ore 5", "gem 3", "ore 5", "gem 3"},
        {"give", "ore 5", "empty", "empty", "ore 5"},
        {"give", "ore 5", "ore 3", "empty", "ore 8"},
        {"give", "empty", "gem 3", "empty", "gem 3"},
        // take only takes onto an empty cursor
        {"take", "ore 5", "gem 3", "ore 5", "gem 3"},
        {"take", "ore 5", "empty", "ore 5", "empty"},
        {"take", "empty", "gem 3", "gem 3", "empty"},
        // none does nothing
        {"none", "empty", "gem 3", "empty", "gem 3"},
        {"none", "ore 5", "empty", "ore 5", "empty"},
    };
    // Turns "ore 5" into a stack of five ore. A first word other than "ore" gives gem.
    auto make = [this](const char* s) -> rt::Ref<Item> {
        const std::string t(s);
        if (t == "empty") return rt::make<Item>(nullptr, 0);
        const auto space = t.find(' ');
        return stack(t.substr(0, space) == "ore" ? ore : gem, std::stoi(t.substr(space + 1)));
    };
    for (const auto& c : cases) {
        cursor->copy(make(c.cursorIs).get());
        // A new slot and a new handler for each row, so that no row depends on the one before it.
        rt::Ref<Item> slot = make(c.slotIs);
        auto h = handler(rt::Dynamic(InventoryHandler::parseEnabled(rt::String(c.perms))));
        select(*h, slot);
        EXPECT_EQ(show(cursor), c.cursorAfter) << c.perms << ": " << c.cursorIs << " on " << c.slotIs;
        EXPECT_EQ(show(slot), c.slotAfter) << c.perms << ": " << c.cursorIs << " on " << c.slotIs;
    }
}

TEST_F(InventoryHandlerTest, AlternateClickTakesHalfOrGivesOne) {
    // Empty cursor: half the stack, at least one.
    for (const auto& [count, taken] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {9, 4}, {99, 49}}) {
        cursor->clear();
        auto slot = stack(ore, count);
        select(*handler(rt::Dynamic()), slot, true);
        // Half is rounded down but is at least one: 9 gives 4 and leaves 5, while 1 gives 1 and
        // leaves the slot with 0.
        EXPECT_EQ(cursor->get_count(), taken) << count;
        EXPECT_EQ(slot->get_count(), count - taken) << count;
        EXPECT_EQ(cursor->get_info(), ore);
    }
    // An empty cursor whose raw count a script set below 0 takes half as an empty one does.
    cursor->clear();
    // Writes the raw field by name, past the setter, to get a count that an empty cursor would not
    // normally have.
    rt::writeMember(rt::Dynamic(cursor), "__count", rt::Dynamic(INT32_MIN), false);
    auto nine = stack(ore, 9);
    select(*handler(rt::Dynamic()), nine, true);
    // Half of 9 is 4. The result is exactly 4, so the negative raw count was not added to what was
    // taken.
    EXPECT_EQ(show(cursor), "ore 4");
    EXPECT_EQ(show(nine), "ore 5");
    // A cursor of 5 gives one to a slot of the same item with room, or to an empty slot.
    for (const auto& [count, after] : std::vector<std::pair<int, int>>{{98, 99}, {0, 1}, {10, 11}}) {
        cursor->copy(stack(ore, 5).get());
        // A count of 0 stands for an empty slot without a definition, the case in which the single
        // item has to bring its definition along.
        auto slot = count ? stack(ore, count) : rt::make<Item>(nullptr, 0);
        select(*handler(rt::Dynamic()), slot, true);
        // 98 is the last count with room, as a stack holds 99. In each case the cursor goes from 5
        // to 4.
        EXPECT_EQ(slot->get_count(), after) << count;
        EXPECT_EQ(cursor->get_count(), 4) << count;
    }
    // A full slot falls to the ordinary rule, as does another item.
    cursor->copy(stack(ore, 5).get());
    auto full = stack(ore, 99);
    auto expectedSlot = full->clone(), expectedCursor = cursor->clone();
    // The expected result comes from running the ordinary rule on copies. The test therefore
    // states that both paths agree, and it needs no change if the rule for full stacks does. The
    // copies are needed because the rule alters both stacks.
    expectedSlot->mergeAndSwap(expectedCursor.get(), rt::Dynamic());
    select(*handler(rt::Dynamic()), full, true);
    EXPECT_EQ(show(full), show(expectedSlot));
    EXPECT_EQ(show(cursor), show(expectedCursor));
    auto other = stack(gem, 2);
    select(*handler(rt::Dynamic()), other, true);
    // Gem cannot merge with ore, so the stacks swap and the slot ends up with what the cursor
    // held. That is still expectedCursor from the step before.
    EXPECT_EQ(show(other), show(expectedCursor));
    // Give permission alone is needed to give one: take-only gives nothing.
    cursor->copy(stack(ore, 5).get());
    auto slot = stack(ore, 3);
    // The slot holds the same item and has room, so only the missing give permission stops the
    // transfer.
    select(*handler(rt::Dynamic(InventoryHandler::parseEnabled(rt::String("take")))), slot, true);
    EXPECT_EQ(slot->get_count(), 3);
    EXPECT_EQ(cursor->get_count(), 5);
}

TEST_F(InventoryHandlerTest, ShiftClickSendsTheStackToTheOtherInventoryOfTheWindow) {
    auto player = rt::make<world::Inventory>(2, 1);
    auto chest = rt::make<world::Inventory>(2, 1);
    // The handler finds its target in this list by leaving out its own inventory, so the same list
    // serves both directions.
    auto all = rt::makeArray({rt::Dynamic(chest), rt::Dynamic(player)});  // newest first
    player->getItem(0, 0)->copy(stack(ore, 9).get());
    chest->getItem(0, 0)->copy(stack(gem, 5).get());
    region->shift = true;

    select(*handler(rt::Dynamic(), player, all), player->getItem(0, 0));
    EXPECT_EQ(show(player->getItem(0, 0)), "empty");
    // The ore lands in column 1 because column 0 of the chest holds gem.
    EXPECT_EQ(show(chest->getItem(1, 0)), "ore 9");
    select(*handler(rt::Dynamic(), chest, all), chest->getItem(0, 0));
    EXPECT_EQ(show(chest->getItem(0, 0)), "empty");
    // The player's first slot was emptied by the transfer before, so the gem fits there.
    EXPECT_EQ(show(player->getItem(0, 0)), "gem 5");

    // Alternate with a target moves half (at least one).
    select(*handler(rt::Dynamic(), player, all), player->getItem(0, 0), true);
    // Half of 5 is 2, rounded down, so 2 go to the chest and 3 stay.
    EXPECT_EQ(show(player->getItem(0, 0)), "gem 3");
    EXPECT_EQ(show(chest->getItem(0, 0)), "gem 2");

    // Without take permission Shift does nothing; without Shift it is an ordinary click.
    select(*handler(rt::Dynamic(InventoryHandler::GIVE_ENABLED), player, all), player->getItem(0, 0));
    EXPECT_EQ(show(player->getItem(0, 0)), "gem 3");
    region->shift = false;
    select(*handler(rt::Dynamic(), player, all), player->getItem(0, 0));
    // The cursor holds something for the first time here, because the quick transfers moved stacks
    // without passing through it.
    EXPECT_EQ(show(cursor), "gem 3");
}

TEST_F(InventoryHandlerTest, QuickTransferIntoAFullInventoryLeavesTheRestInTheSlot) {
    auto player = rt::make<world::Inventory>(1, 1);
    auto chest = rt::make<world::Inventory>(1, 1);
    chest->getItem(0, 0)->copy(stack(ore, 95).get());
    player->getItem(0, 0)->copy(stack(ore, 9).get());
    region->shift = true;
    select(*handler(rt::Dynamic(), player, rt::makeArray({rt::Dynamic(chest), rt::Dynamic(player)})),
           player->getItem(0, 0));
    // 95 and 9 make 104, but a stack ends at 99. Four fit, and the other five return to the slot
    // they came from.
    EXPECT_EQ(show(chest->getItem(0, 0)), "ore 99");
    EXPECT_EQ(show(player->getItem(0, 0)), "ore 5");

    // A single inventory hands the stack to its own insertItem; a script transfer function
    // gets (stack, target, cursor) instead.
    std::vector<std::string> seen;
    // This inventory is alone in its list, so there is no other one to serve as target.
    auto lone = rt::make<world::Inventory>(2, 1);
    lone->getItem(1, 0)->copy(stack(gem, 4).get());
    lone->insertItem = rt::makeFunction(
        [&seen](rt::Args a) {
            auto* s = rt::argOr(a, 0).as<Item>();
            seen.push_back("insert " + std::to_string(s->get_count()));
            // Whatever count the function leaves on the stack goes back to the slot. It lowers 4
            // to 1, so the slot ends with one gem.
            s->set_count(1);  // keeps all but one
            return rt::Dynamic(false);
        },
        1);
    select(*handler(rt::Dynamic(), lone, rt::makeArray({rt::Dynamic(lone)})), lone->getItem(1, 0));
    EXPECT_EQ(seen, std::vector<std::string>{"insert 4"});
    EXPECT_EQ(show(lone->getItem(1, 0)), "gem 1");

    auto scripted = rt::make<InventoryHandler>(
        rt::Dynamic(region), details(), nullptr, nullptr, rt::Dynamic(),
        rt::makeFunction(
            [&seen, this](rt::Args a) {
                // Records the count, whether there is a target, and whether the third argument is
                // the very cursor object the handler was given.
                seen.push_back(std::string("transfer ") + std::to_string(rt::argOr(a, 0).as<Item>()->get_count()) +
                               (rt::argOr(a, 1).isNull() ? " none" : " target") +
                               (rt::argOr(a, 2).as<Item>() == cursor.get() ? " cursor" : ""));
                return rt::Dynamic();
            },
            3),
        rt::Dynamic());
    scripted->cursor = cursor;
    auto loose = stack(ore, 6);
    select(*scripted, loose, true);  // no target: the whole stack, alternate or not
    // The click was alternate, yet the count is 6 and not 3, since a stack is halved only when
    // there is a target.
    EXPECT_EQ(seen.back(), "transfer 6 none cursor");
    EXPECT_EQ(show(loose), "ore 6");  // undelivered, so back in the slot
}

TEST_F(InventoryHandlerTest, AThrowingTransferPutsTheStackBackAndIsReportedOnce) {
    auto player = rt::make<world::Inventory>(2, 1);
    auto chest = rt::make<world::Inventory>(2, 1);
    auto all = rt::makeArray({rt::Dynamic(chest), rt::Dynamic(player)});
    region->shift = true;
    // Built directly because handler() has no parameter for a transfer function. This one throws a
    // script value each time it is called.
    auto failing = rt::make<InventoryHandler>(
        rt::Dynamic(region), details(), player, all, rt::Dynamic(),
        rt::makeFunction([](rt::Args) -> rt::Dynamic { rt::throwValue(rt::Dynamic("no room")); }, 3), rt::Dynamic());
    failing->cursor = cursor;
    // The whole stack, and the halved one (alternate with a target).
    for (bool alternate : {false, true}) {
        SCOPED_TRACE(alternate);
        traces.clear();
        // Refills the slot, so that the second pass starts from the same stack as the first.
        player->getItem(0, 0)->copy(stack(ore, 6).get());
        // The error has to stay inside the handler, since a click that threw would break off the
        // caller's event handling.
        EXPECT_NO_THROW(select(*failing, player->getItem(0, 0), alternate));
        EXPECT_EQ(show(player->getItem(0, 0)), "ore 6");
        EXPECT_EQ(show(chest->getItem(0, 0)), "empty");
        EXPECT_EQ(show(cursor), "empty");
        ASSERT_FALSE(traces.empty());
        EXPECT_NE(traces[0].find("no room"), std::string::npos) << traces[0];
        int reports = 0;
        // Counts only the messages that contain the thrown text, so other trace lines do not
        // disturb the result.
        for (const std::string& t : traces) reports += t.find("no room") != std::string::npos;
        EXPECT_EQ(reports, 1);
    }
}

TEST_F(InventoryHandlerTest, ASelectFunctionReplacesTheRuleAndTheCollectHookRunsWithCollectPermission) {
    std::vector<std::string> seen;
    // This handler is given no cursor, yet its select function still runs, so the cursor matters
    // to the built-in rule alone.
    auto h = rt::make<InventoryHandler>(rt::Dynamic(region), details(), nullptr, nullptr, rt::Dynamic(), rt::Dynamic(),
                                        rt::makeFunction(
                                            [&seen](rt::Args a) {
                                                // Arguments 4 and 5, counted from 0, are the
                                                // alternate and Shift states. The text "6 alt shift"
                                                // shows that six arguments arrived and that both
                                                // flags were true.
                                                seen.push_back(std::to_string(a.size()) +
                                                               (rt::toBool(rt::argOr(a, 4)) ? " alt" : "") +
                                                               (rt::toBool(rt::argOr(a, 5)) ? " shift" : ""));
                                                return rt::Dynamic();
                                            },
                                            6));
    region->shift = true;
    auto slot = stack(ore, 3);
    select(*h, slot, true);
    EXPECT_EQ(seen, std::vector<std::string>{"6 alt shift"});
    // The function moved nothing, so an unchanged count means the built-in rule did not run as
    // well.
    EXPECT_EQ(slot->get_count(), 3);

    // Without a cursor (no game screen) the built-in rule does nothing.
    auto none = rt::make<InventoryHandler>(rt::Dynamic(region), details(), nullptr, nullptr, rt::Dynamic(),
                                           rt::Dynamic(), rt::Dynamic());
    // Checked before the click, so that the unchanged slot below can be put down to the missing
    // cursor.
    EXPECT_FALSE(none->cursor);
    select(*none, slot);
    EXPECT_EQ(slot->get_count(), 3);
}

TEST_F(InventoryHandlerTest, HoverShowsTheItemOrTheEmptySlotTextBesideTheButton) {
    auto h = handler(rt::Dynamic());
    const rt::Ref<Item> shown = stack(ore, 2);
    h->onHover(rt::Dynamic(shown), button(300, 40));
    // Compares pointers: the panel must hold the hovered stack itself, not a copy.
    EXPECT_EQ(panel->info.as<Item>(), shown.get());  // the item draws its own information
    EXPECT_EQ(panel->width, 300);
    EXPECT_EQ(panel->get_x(), 182);

    auto empty = rt::make<Item>(nullptr, 0);
    h->onHover(rt::Dynamic(empty), button());
    // An empty slot without a text hides the panel and also drops the item shown before, so
    // nothing stale is left in it.
    EXPECT_FALSE(panel->visible);
    EXPECT_TRUE(panel->info.isNull());

    auto hint = rt::make<quonda::common::mutable_::Mutable>();
    // The text sits in a mutable value, and the handler has to read through it to get the string.
    hint->set(rt::Dynamic(rt::String("Put fuel here")));
    auto params = rt::make<rt::AnonObj>();
    params->set("empty_info", rt::Dynamic(hint));
    // This is the same empty slot as before, so the added params alone account for the panel
    // showing something now.
    empty->params = rt::Dynamic(params);
    h->onHover(rt::Dynamic(empty), button());
    ASSERT_NE(panel->info.as<quonda::ui::StringTooltip>(), nullptr);
    EXPECT_EQ(panel->info.as<quonda::ui::StringTooltip>()->message.str(), "Put fuel here");

    // A null item, with no slot to ask for a text, hides the panel that the hint had just filled.
    h->onHover(rt::Dynamic(), button());
    EXPECT_FALSE(panel->visible);
}

}  // namespace ui::test
