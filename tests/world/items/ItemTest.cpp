/*
 * Follows an item stack through count limits, change events, adding and merging, its byte record,
 * names and colours, script access and the hooks that slots and actions bring in. SetUp prepares
 * two definitions, one stacking to 99 and one held to a single item, and most tests build fresh
 * stacks from them. Adding and merging change both stacks, so both are checked after each
 * operation. Setting a count of 0 also removes the definition, which is how a used-up stack turns
 * into an empty slot. The events list is cleared between the steps of a test because it is
 * compared whole.
 */
#include "ItemsFixture.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/renderer/Color.h"
#include "runtime/AnonObj.h"
#include "runtime/Reflect.h"

namespace world::testing {
namespace {

class ItemTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ore = item(R"(<item id="ore"/>)");
        pick = item(R"(<item id="pick" stackable="false"/>)");
    }
    // ore has the default limit of 99; pick is limited to 1 by stackable="false".
    rt::Ref<ItemInfo> ore, pick;
};

TEST_F(ItemTest, NewClampsTheCountToTheStackLimit) {
    struct Case {
        // A plain pointer that owns nothing; the fixture's references keep the definitions alive
        // while the table is used.
        ItemInfo* info;
        int32_t count;
        int32_t expected;
        bool exists;
    };
    // Counts are held between 0 and the definition's limit: 150 becomes 99 for ore and 1 for pick,
    // and -3 becomes 0. Without a definition a count of 1 stays 1, yet such a stack does not
    // exist, as existing takes both a definition and a count above 0.
    const Case cases[] = {{ore.get(), 150, 99, true}, {pick.get(), 150, 1, true}, {ore.get(), 0, 0, false},
                          {ore.get(), -3, 0, false},  {nullptr, 1, 1, false},     {nullptr, 0, 0, false}};
    for (const Case& c : cases) {
        auto i = rt::make<Item>(rt::Ref<ItemInfo>(c.info), c.count);
        EXPECT_EQ(i->get_count(), c.expected) << c.count;
        // The constructor keeps the definition even at a count of 0, unlike set_count(0), which
        // drops it.
        EXPECT_EQ(i->get_info().get(), c.info);
        EXPECT_EQ(Item::exists(i.get()), c.exists) << c.count;
    }
}

TEST_F(ItemTest, ChangesAnnounceThemselvesInOrder) {
    auto i = rt::make<Item>(ore, 5);
    // Both listeners append to the same list, so the order of its entries is the order of sending.
    watch(*i, Item::CHANGING_INFO);
    watch(*i, "updated");
    // Setting the count it already has sends nothing, so the one event below comes from the change
    // to 7. It carries the count from before the change, 5.
    i->set_count(5);
    i->set_count(7);
    EXPECT_EQ(events, (std::vector<std::string>{"updated(ore,5)"}));
    events.clear();
    i->set_count(0);  // empties the stack
    // Emptying also takes the definition away, so changing_info goes out first. A single updated
    // event then covers both changes, with the old definition and the old count 7.
    EXPECT_EQ(events, (std::vector<std::string>{"changing_info", "updated(ore,7)"}));
    EXPECT_EQ(i->get_info(), nullptr);

    events.clear();
    auto full = rt::make<Item>(ore, 99);
    watch(*full, "updated");
    // 120 is cut to 99, which equals the present count, so there is no change to announce.
    full->set_count(120);
    EXPECT_TRUE(events.empty());

    // A new definition keeps the count (not clamped again) and drops the stack's data.
    auto named = rt::make<Item>(ore, 40);
    named->storage->get(rt::String("name"))->setString(rt::Dynamic(rt::String("Lump")));
    watch(*named, Item::CHANGING_INFO);
    watch(*named, "updated");
    events.clear();
    named->set_info(pick);
    // pick allows only 1, but set_info does not apply the limit: 40 stays until a count is set
    // again.
    EXPECT_EQ(named->get_count(), 40);
    EXPECT_FALSE(named->storage->get(rt::String("name"))->hasData());
    // The updated event names the old definition together with the count, although the count
    // itself did not change.
    EXPECT_EQ(events, (std::vector<std::string>{"changing_info", "updated(ore,40)"}));
}

TEST_F(ItemTest, AddMovesWhatFits) {
    struct Case {
        int32_t into, from;
        bool partial;
        int32_t intoAfter, fromAfter;
        bool all;
    };
    // A stack of 60 has room for 39 more. With partial adding 39 of the 50 move and 11 stay
    // behind; without it nothing moves, as 110 is over the limit. 40 + 50 = 90 fits whole. The
    // result is true only when the other stack was taken completely.
    const Case cases[] = {{60, 50, true, 99, 11, false}, {60, 50, false, 60, 50, false}, {40, 50, true, 90, 0, true}};
    for (const Case& c : cases) {
        auto a = rt::make<Item>(ore, c.into), b = rt::make<Item>(ore, c.from);
        EXPECT_EQ(a->add(b.get(), c.partial), c.all);
        EXPECT_EQ(a->get_count(), c.intoAfter);
        EXPECT_EQ(b->get_count(), c.fromAfter);
    }
    EXPECT_THROW(rt::make<Item>(ore, 1)->add(nullptr), rt::ScriptException);
}

// A script may write any count into a stack's raw field: adding two such stacks wraps the sum
// as script integers do (as canAdd already reckons it), and an inventory asked whether one
// fits reckons the same way.
TEST_F(ItemTest, CountsAScriptWroteWrapWhenAdded) {
    struct Case {
        int32_t into, from;
        bool all;
        int32_t intoAfter, fromAfter;
    };
    const int32_t top = INT32_MAX, bottom = INT32_MIN;
    // top + 5 wraps below 0, which empties the stack; bottom + 10 stays below 0; what is
    // left over a full stack is clamped to a stack.
    const Case cases[] = {{top, 5, true, 0, 0}, {5, top, true, 0, 0}, {bottom, 10, true, 0, 0},
                          {top, top, true, 0, 0}, {60, 1000, false, 99, 99}};
    // For instance top + top wraps to -2, which is under the limit, so the whole stack counts as
    // fitting and the target is then held at 0. In the last row 60 takes 39 of 1000, and the
    // remaining 961 is cut to 99.
    for (const Case& c : cases) {
        auto a = rt::make<Item>(ore, 1), b = rt::make<Item>(ore, 1);
        // Written through reflection because the constructor and set_count would clamp the value
        // before the test could use it.
        rt::writeMember(rt::Dynamic(a), "__count", rt::Dynamic(c.into), false);
        rt::writeMember(rt::Dynamic(b), "__count", rt::Dynamic(c.from), false);
        // Asked before add, which changes both counts.
        EXPECT_EQ(a->canAdd(b.get()), c.all) << c.into << " + " << c.from;
        EXPECT_EQ(a->add(b.get(), true), c.all) << c.into << " + " << c.from;
        EXPECT_EQ(a->get_count(), c.intoAfter) << c.into << " + " << c.from;
        EXPECT_EQ(b->get_count(), c.fromAfter) << c.into << " + " << c.from;
    }
    auto inv = rt::make<Inventory>(1, 1);
    // The inventory has a single slot, so the only way in is on top of the 50 already lying there.
    inv->getItem(0, 0)->copy(rt::make<Item>(ore, 50).get());
    auto huge = rt::make<Item>(ore, 1);
    rt::writeMember(rt::Dynamic(huge), "__count", rt::Dynamic(top), false);
    EXPECT_TRUE(inv->canAddItem(huge.get()));  // 50 + top wraps below the limit, as add takes it
}

TEST_F(ItemTest, MergesAddSwapOrMove) {
    // target, other -> result and the two stacks after, for both merges
    struct Stack {
        ItemInfo* info;
        int32_t count;
    };
    struct Case {
        Stack target, other;
        bool noSwap;
        Stack noSwapTarget, noSwapOther;
        bool swap;
        Stack swapTarget, swapOther;
    };
    ItemInfo* o = ore.get();
    ItemInfo* p = pick.get();
    // A swap happens only when nothing could be added. In the last row 90 takes 9 of 20 and leaves
    // 11: since part of the stack moved, mergeAndSwap does not swap either, and both merges return
    // false. A swap itself counts as success, as the first and third rows show.
    const Case cases[] = {
        // onto a full stack of the same definition: nothing moves, or the stacks swap
        {{o, 99}, {o, 5}, false, {o, 99}, {o, 5}, true, {o, 5}, {o, 99}},
        // onto an empty slot: the whole stack moves
        {{nullptr, 0}, {o, 5}, true, {o, 5}, {nullptr, 0}, true, {o, 5}, {nullptr, 0}},
        // onto another definition
        {{p, 1}, {o, 5}, false, {p, 1}, {o, 5}, true, {o, 5}, {p, 1}},
        // onto room in the same definition: added
        {{o, 90}, {o, 20}, false, {o, 99}, {o, 11}, false, {o, 99}, {o, 11}},
    };
    for (const Case& c : cases) {
        // Each kind of merge gets newly made stacks, as the one before has changed its own.
        for (bool swapping : {false, true}) {
            auto t = rt::make<Item>(rt::Ref<ItemInfo>(c.target.info), c.target.count);
            auto s = rt::make<Item>(rt::Ref<ItemInfo>(c.other.info), c.other.count);
            const bool r = swapping ? t->mergeAndSwap(s.get(), rt::Dynamic()) : t->mergeNoSwap(s.get(), rt::Dynamic());
            const Stack& wt = swapping ? c.swapTarget : c.noSwapTarget;
            const Stack& ws = swapping ? c.swapOther : c.noSwapOther;
            EXPECT_EQ(r, swapping ? c.swap : c.noSwap) << c.target.count << " swap " << swapping;
            EXPECT_EQ(t->get_info().get(), wt.info);
            EXPECT_EQ(t->get_count(), wt.count) << c.target.count << " swap " << swapping;
            EXPECT_EQ(s->get_info().get(), ws.info);
            EXPECT_EQ(s->get_count(), ws.count) << c.target.count << " swap " << swapping;
        }
    }
}

TEST_F(ItemTest, StacksWithOtherDataNeitherStackNorMerge) {
    // Same definition, and 10 + 10 would fit under 99, so only the stored name can keep these two
    // apart.
    auto plain = rt::make<Item>(ore, 10);
    auto named = rt::make<Item>(ore, 10);
    named->storage->get(rt::String("name"))->setString(rt::Dynamic(rt::String("Lump")));
    EXPECT_FALSE(plain->is(named.get()));
    EXPECT_TRUE(plain->mergeAndSwap(named.get(), rt::Dynamic()));
    // Both stacks hold 10, so the count only rules out adding; where the name ends up shows that
    // they changed places.
    EXPECT_EQ(plain->get_count(), 10);
    EXPECT_TRUE(plain->storage->get(rt::String("name"))->hasData());  // swapped, not added
    EXPECT_FALSE(named->storage->get(rt::String("name"))->hasData());
    // The name has moved to the other stack, so the two still differ and nothing can be added.
    EXPECT_FALSE(plain->mergeNoSwap(named.get(), rt::Dynamic()));
}

TEST_F(ItemTest, AcceptHookRefusesWithOneWarningToTheObject) {
    auto slot = rt::make<Item>(nullptr, 0);
    auto offered = rt::make<Item>(ore, 3);
    std::vector<rt::Dynamic> seen;
    auto accept = rt::make<rt::AnonObj>();
    // The hook is looked up on the receiving slot, not on the offered stack.
    slot->params = rt::Dynamic(accept);
    // A text returned by the hook refuses the stack; returning null, as the second hook below
    // does, lets it in.
    accept->set("accept", rt::makeFunction([&seen](rt::Args a) {
                    seen.push_back(rt::argOr(a, 0));
                    return rt::Dynamic(rt::String("warning.full"));
                }));
    auto object = rt::make<quonda::event::EventDispatcher>();
    int warnings = 0;
    object->addEventListener(rt::String("warning"), rt::makeFunction([&warnings](rt::Args a) {
                                 EXPECT_NE(rt::argOr(a, 0).as<quonda::event::ObjectEvent>(), nullptr);
                                 ++warnings;
                                 return rt::Dynamic();
                             }));
    EXPECT_FALSE(slot->mergeNoSwap(offered.get(), rt::Dynamic(object)));
    // The refusal reaches the object as one warning event, and the offered stack keeps its 3
    // items.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(slot->accepts(offered.get(), rt::Dynamic()));  // silent without an object
    EXPECT_EQ(warnings, 1);
    // The hook was asked both times, also in the call that had no object to warn.
    ASSERT_EQ(seen.size(), 2u);
    // It receives the offered stack itself, not a copy, so a hook can look at its real state.
    EXPECT_EQ(seen[0].as<Item>(), offered.get());
    EXPECT_EQ(offered->get_count(), 3);

    accept->set("accept", rt::makeFunction([](rt::Args) { return rt::Dynamic(); }));
    EXPECT_TRUE(slot->mergeNoSwap(offered.get(), rt::Dynamic(object)));
    EXPECT_EQ(slot->get_count(), 3);
}

TEST_F(ItemTest, RecordBytes) {
    auto empty = rt::make<Item>(nullptr, 0);
    quonda::common::BytesOutput a;
    empty->write(&a);
    EXPECT_EQ(bytesOf(a), (std::vector<uint8_t>{0xFF, 0xFF}));

    auto gems = item(R"(<item id="gem_1"/>)");
    quonda::common::BytesOutput b;
    rt::make<Item>(gems, 7)->write(&b);
    // The id is written first, its length of 5 in two bytes with the low one first and then its
    // characters, followed by the count 7. A stack without data ends with the same two bytes that
    // an empty stack writes.
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{0x05, 0x00, 'g', 'e', 'm', '_', '1', 0x07, 0xFF, 0xFF}));

    // With data, read back whole.
    auto named = rt::make<Item>(ore, 12);
    named->storage->get(rt::String("name"))->setString(rt::Dynamic(rt::String("Lump")));
    quonda::common::BytesOutput c;
    named->write(&c);
    quonda::common::BytesInput in(bytesOf(c));
    rt::Ref<Item> back = Item::read(&in);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_info(), ore);
    EXPECT_EQ(back->get_count(), 12);
    // is() compares the stored data as well as the definition, so this also shows that the name
    // survived.
    EXPECT_TRUE(back->is(named.get()));
    // The reader has to stop exactly where the writer did, or a record following this one would be
    // read from the wrong place.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(ItemTest, UnknownIdIsConsumedReportedAndDropped) {
    // A record put together by hand: an id of four characters that no definition has, then a count
    // of 2. The data after it comes from Storage itself, so its layout is not repeated here.
    std::vector<uint8_t> bytes = {0x04, 0x00, 'n', 'o', 'p', 'e', 0x02};
    quonda::common::BytesOutput tail;
    auto data = rt::make<quonda::common::Storage>();
    data->get(rt::String("k"))->setString(rt::Dynamic(rt::String("v")));
    data->write(&tail);
    bytes.insert(bytes.end(), tail.getBytes().begin(), tail.getBytes().end());
    bytes.push_back(0x42);  // what follows the record
    quonda::common::BytesInput in(bytes);
    EXPECT_EQ(Item::read(&in), nullptr);
    // The count and data of the dropped item must still be read past, or this read would return a
    // byte from inside the record.
    EXPECT_EQ(in.readByte(), 0x42);
    EXPECT_EQ(traces, (std::vector<std::string>{"No item found: nope"}));
    EXPECT_TRUE(GameFlags::error);
}

TEST_F(ItemTest, ColorNameAndDefaults) {
    // Compared by identity: an empty stack hands out the shared white object, so callers must not
    // write into it.
    EXPECT_EQ(rt::make<Item>(nullptr, 0)->getColor(), quonda::renderer::Color::WHITE());
    auto red = item(R"(<item id="ruby" color="ff0000" name=">>Ruby"/>)");
    EXPECT_DOUBLE_EQ(rt::make<Item>(red, 1)->getColor()->r, 1.0);
    auto ruby = rt::make<Item>(red, 1);
    // getName returns a value holder, so the text is fetched from it with get().
    EXPECT_EQ(rt::toText(ruby->getName().as<quonda::common::mutable_::Mutable>()->get()).str(), "Ruby");
    // A stack's own name wins; a text that names no localised title stands as written.
    ruby->storage->get(rt::String("name"))->setString(rt::Dynamic(rt::String("Big Ruby")));
    EXPECT_EQ(rt::toText(ruby->getName().as<quonda::common::mutable_::Mutable>()->get()).str(), "Big Ruby");
    // The definition's getName hook comes before its title.
    auto hooked = item(R"(<item id="h" name=">>Plain"/>)");
    auto params = rt::make<rt::AnonObj>();
    hooked->params = rt::Dynamic(params);
    // The hook gets the stack as its first argument, so one definition can name its stacks
    // differently: a stack of 4 becomes "count 4".
    params->set("getName", rt::makeFunction([](rt::Args a) {
                    return rt::Dynamic(rt::make<quonda::common::mutable_::Static>(
                        rt::Dynamic(rt::String("count " + std::to_string(rt::argOr(a, 0).as<Item>()->get_count())))));
                }));
    EXPECT_EQ(rt::toText(rt::make<Item>(hooked, 4)->getName().as<quonda::common::mutable_::Mutable>()->get()).str(),
              "count 4");
}

TEST_F(ItemTest, ScriptsReachTheMembersByName) {
    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("ore", rt::Dynamic(ore));
    // The script can say `new Item` only because the class is put among its variables under that
    // name.
    vars->set("Item", classValue("world.Item"));
    // 120 is cut to 99 and less 9 gives 90, which the clone copies. Leaving out add's second
    // argument allows a partial move, so 9 go over. The result packs three answers into one
    // number: the clone's count, the other count times 1000, and 100000 if that stack still
    // exists.
    const rt::Dynamic r = quonda::eventscript::EventHandler::evalOrThrow(
        rt::String("var i = new Item(ore, 120); i.count = i.count - 9; var c = i.clone(); c.add(i); "
                   "c.count + i.__count * 1000 + (Item.exists(i) ? 100000 : 0)"),
        vars, nullptr);
    // 90 + 90 = 180: c keeps 99, i keeps 81.
    EXPECT_EQ(rt::toInt(r), 99 + 81 * 1000 + 100000);
}

TEST_F(ItemTest, InfoPanelFromTheDefinitionElseTheDefault) {
    auto stack = rt::make<Item>(ore, 2);
    EXPECT_EQ(stack->addInfo(rt::Dynamic(), rt::Dynamic(), 100, 0, 0), 0);  // neither: nothing
    // The height is an expression in which `this` is the stack: 100 / 10 + 2 gives 12.
    Item::defaultItemInfo = view(R"(<defaultItemInfo height="width / 10 + this.count"/>)");
    EXPECT_EQ(stack->addInfo(rt::Dynamic(), rt::Dynamic(), 100, 0, 0), 12);
    auto own = item(R"(<item id="own"><info height="7"/><info height="9"/></item>)");
    // The definition's own panel goes before the default, which is still set and would give 11 for
    // one item. Of its two info elements the first is used.
    EXPECT_EQ(rt::make<Item>(own, 1)->addInfo(rt::Dynamic(), rt::Dynamic(), 100, 0, 0), 7);
}

TEST_F(ItemTest, ProjectileHooksQueueTheActionEventsWithTheHitOfTheirCall) {
    // Both scripts write to `this`, which turns out to be the projectile; `data` carries the hit.
    action(R"(<action id="shoot"><onHit><script>this.hit = data.fraction</script></onHit>
                <onRemove><script>this.removed = true</script></onRemove></action>)");
    auto arrow = item(R"(<item id="arrow" action="shoot"/>)");
    auto stack = rt::make<Item>(arrow, 1);
    auto area = makeArea(1, 1, 1);
    auto projectiles = rt::make<rt::AnonObj>();
    projectiles->set("area", rt::Dynamic(area));
    projectiles->set("vars", rt::Dynamic(quonda::eventscript::EventHandler::createVariables()));
    auto projectile = rt::make<rt::AnonObj>();
    // The fraction must be taken when the hook is called, not when the script runs: the queued
    // script has to see 0.25 although the shared callback holds 0.75 by then.
    area->raytraceCallback->fraction = 0.25;
    stack->onProjectileHit(rt::Dynamic(projectile), rt::Dynamic(projectiles));
    stack->onProjectileRemove(rt::Dynamic(projectile), rt::Dynamic(projectiles));
    area->raytraceCallback->fraction = 0.75;       // a later cast
    EXPECT_TRUE(projectile->get("hit").isNull());  // nothing runs inside the step
    // One queued function for each of the two hook calls.
    EXPECT_EQ(quonda::voxels::animation::AnimationData::STEP_FUNCS()->length(), 2);
    quonda::voxels::animation::AnimationData::runStepFuncs();
    EXPECT_DOUBLE_EQ(rt::toNumber(projectile->get("hit")), 0.25);
    EXPECT_TRUE(rt::toBool(projectile->get("removed")));
    // Without an action nothing is queued; without a definition it is a null access.
    rt::make<Item>(ore, 1)->onProjectileHit(rt::Dynamic(projectile), rt::Dynamic(projectiles));
    // Running the queue also emptied it, so a length of 0 shows that the call on ore, which has no
    // action, added nothing.
    EXPECT_EQ(quonda::voxels::animation::AnimationData::STEP_FUNCS()->length(), 0);
    EXPECT_THROW(rt::make<Item>(nullptr, 1)->onProjectileRemove(rt::Dynamic(projectile), rt::Dynamic(projectiles)),
                 rt::ScriptException);
}

}  // namespace
}  // namespace world::testing
