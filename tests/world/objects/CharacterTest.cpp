/*
 * Checks a character's hunger, oxygen and health meters, its item hooks, its saved bytes and its
 * script-visible fields. Each test builds a character from a small XML definition, drives it with
 * synthetic update events, and reads the meters back or compares what its scripts traced. Time
 * passes only through those events, so every expected value follows from a frame count. The
 * breathing test also moves the character between an airless area and the breathable one built for
 * every test.
 */
#include <algorithm>
#include <cstring>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/AnonObj.h"
#include "world/items/Action.h"
#include "world/info/AreaInfo.h"
#include "world/objects/Character.h"
#include "world/info/CharacterInfo.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/ObjectFixture.h"

namespace world::testing {
namespace {

using Bytes = std::vector<uint8_t>;

class CharacterTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        air = floorArea(cube);
    }
    void TearDown() override {
        air = nullptr;
        ObjectTest::TearDown();
    }
    // Splices attrs into the opening tag and children after the shape, so a test states only the
    // meters and hooks it cares about. The definition is loaded before an object is created from
    // it.
    rt::Ref<Character> character(const std::string& attrs, const std::string& children = "") {
        auto def =
            define<CharacterInfo>(R"(<character id="hero" self="2" block="258" )" + attrs +
                                  R"(><shape type="box" width="1" height="1" depth="1"/>)" + children + "</character>");
        BaseInfo::loadInfo(def);
        return rt::Ref<Character>(def->create(rt::Dynamic(state), false).as<Character>());
    }
    // An area without air to breathe.
    rt::Ref<Area> airless() {
        rt::Ref<Area> a = floorArea(cube);
        // Breathing depends on the area's info, so swapping the info after the floor is built is
        // enough to make the area airless.
        a->info = define<AreaInfo>(R"(<area id="moon" has_oxygen="false" width="16" height="16" depth="16"/>)");
        return a;
    }
    // Sends n separate update events, each worth amount frames. The two are not interchangeable:
    // one event of 150 frames moves hunger by one step at most, while 150 events of one frame can
    // move it several times.
    static void frames(Character& c, int n, double amount = 1) {
        for (int i = 0; i < n; ++i)
            c.handle_frame(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), amount)));
    }
    static Bytes blob(Character& c) {
        auto out = rt::make<quonda::common::BytesOutput>();
        c.write(out.get());
        return out->getBytes();
    }
    // Breathable floor area, built afresh for each test and released before the base fixture tears
    // down.
    rt::Ref<Area> air;
};

TEST_F(CharacterTest, MetersStartFromTheDefinitionAndClamp) {
    rt::Ref<Character> c = character(R"(hunger="100" oxygen="20" power="30" health="10")");
    EXPECT_EQ(c->getHunger(), 100);
    EXPECT_EQ(c->getOxygen(), 20);
    EXPECT_EQ(c->getPower(), 30);  // a character starts charged
    // 100 - 150 would be -50; the meter stops at 0.
    c->addHunger(-150);
    EXPECT_EQ(c->getHunger(), 0);
    // 99 is above the maximum of 20, so the meter holds 20 and the percentage is exactly 1.
    c->setOxygen(99);
    EXPECT_EQ(c->getOxygenPercent(), 1.0);
    EXPECT_TRUE(c->cursorItem);
    // Without hunger or oxygen the percentages are full rather than a division by zero.
    rt::Ref<Character> bare = character("");
    EXPECT_EQ(bare->getHungerPercent(), 1.0);
    EXPECT_EQ(bare->getOxygenPercent(), 1.0);
    // With no hunger maximum, running frames must not push the meter below 0.
    frames(*bare, 200);
    EXPECT_EQ(bare->getHunger(), 0);
}

TEST_F(CharacterTest, HungerStepsAtMostOncePerFrame) {
    rt::Ref<Character> c = character(R"(hunger="100" hungerPerSecond="-1" health="10")");
    // The rate is stored as frames per step: 60 frames a second divided by -1 per second gives
    // -60, the sign meaning loss.
    EXPECT_EQ(c->hungerRegen, -60);
    frames(*c, 59);
    EXPECT_EQ(c->getHunger(), 100);
    frames(*c, 1);
    EXPECT_EQ(c->getHunger(), 99);
    frames(*c, 1, 150);
    EXPECT_EQ(c->getHunger(), 98);
    // The 150-frame event pays for one step of 60 and carries the other 90 over to later frames.
    EXPECT_EQ(c->hungerPartial, 90);
    rt::Ref<Character> still = character(R"(hunger="100" health="10")");
    still->setHealth(5);
    frames(*still, 500);
    EXPECT_EQ(still->getHunger(), 100);
    EXPECT_EQ(still->getHealth(), 5);  // no rate, no regeneration
}

TEST_F(CharacterTest, WellFedRegainsAndStarvingHurts) {
    rt::Ref<Character> c = character(R"(hunger="100" hungerPerSecond="-60" health="10")",
                                     "<onDamage><script>trace('> ' + 'damage ' + damage)</script></onDamage>");
    EXPECT_EQ(c->hungerRegen, -1);
    struct Case {
        int32_t hunger, health, expectHunger, expectHealth;
    };
    // Hunger drops first, then health reacts to the new value. 77 becomes 76, above three quarters
    // of 100, so health rises; 76 becomes 75, which is not above it, so health stays. At 0 hunger
    // health falls by one, but never below 0.
    for (const Case& k : {Case{77, 5, 76, 6}, Case{76, 5, 75, 5}, Case{0, 5, 0, 4}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(k.hunger);
        c->hunger->set(rt::Dynamic(k.hunger));
        c->health->set(rt::Dynamic(k.health));
        frames(*c, 1);
        EXPECT_EQ(c->getHunger(), k.expectHunger);
        EXPECT_EQ(c->getHealth(), k.expectHealth);
    }
    // Both cases with 0 hunger report damage, even the one whose health is already 0.
    EXPECT_EQ(said(), (std::vector<std::string>{"damage 1", "damage 1"}));
}

TEST_F(CharacterTest, OxygenDrainsWithoutAirAndReturnsTwiceAsFastPerFrame) {
    rt::Ref<Character> c = character(R"(oxygen="3" health="100")",
                                     "<onDamage><script>trace('> ' + 'damage ' + damage)</script></onDamage>");
    rt::Ref<Area> moon = airless();
    put(moon, c);
    EXPECT_FALSE(c->canBreathe());
    frames(*c, 1);
    EXPECT_EQ(c->getOxygen(), 2);  // the clock went below 0 at once
    frames(*c, 60);
    EXPECT_EQ(c->getOxygen(), 1);
    frames(*c, 60);
    EXPECT_EQ(c->getOxygen(), 0);
    EXPECT_TRUE(said().empty());
    // The tank is empty, so the next 60-frame step costs 10 health instead of oxygen.
    frames(*c, 60);
    EXPECT_EQ(said(), (std::vector<std::string>{"damage 10"}));
    EXPECT_EQ(c->getHealth(), 90);

    c->remove();
    put(air, c);
    EXPECT_TRUE(c->canBreathe());
    // Clears what the drain left on the clock, so the frame counts below start from a known point:
    // the first frame adds nothing, the second adds one.
    c->oxygenPartial = 0;
    frames(*c, 1);
    EXPECT_EQ(c->getOxygen(), 0);
    frames(*c, 1);
    EXPECT_EQ(c->getOxygen(), 1);
    frames(*c, 20);
    EXPECT_EQ(c->getOxygen(), 3);  // never above the maximum
}

// Every slot's action hears the frames (empty slots are passed over), and a slot whose
// definition changed tells the old definition's action.
TEST_F(CharacterTest, ItemActionsHearFramesAndChanges) {
    rt::Ref<Character> c = character(R"(health="10")");
    auto pick = BaseInfo::create<ItemInfo>(view(R"(<item id="pick"/>)"));
    pick->action =
        BaseInfo::create<Action>(rt::String("dig"), view(R"(<action><onFrame>trace('> frame ' + frames)</onFrame>
                                     <infoChanged>trace('> changed')</infoChanged></action>)"));
    auto inventory = rt::make<rt::AnonObj>();
    // The first slot is empty, the second holds one pick.
    inventory->set("items", rt::Dynamic(rt::makeArray({rt::Dynamic(), rt::Dynamic(rt::make<Item>(pick, 1))})));
    c->inventory = rt::Dynamic(inventory);
    frames(*c, 1, 2.5);
    auto changed = rt::make<rt::AnonObj>();
    changed->set("oldInfo", rt::Dynamic(pick));
    c->change_item(rt::Dynamic(changed));
    c->change_item(rt::Dynamic(rt::make<rt::AnonObj>()));  // no old definition: nothing
    EXPECT_EQ(said(), (std::vector<std::string>{"frame 2.5", "changed"}));
}

TEST_F(CharacterTest, RecordLayerGoldenBytesAndVersions) {
    rt::Ref<Character> c = character(R"(hunger="100" oxygen="20" health="40")");
    c->hunger->set(rt::Dynamic(70000));  // set by name out of range: clamped, the save goes on
    c->oxygen->set(rt::Dynamic(7));
    c->health->set(rt::Dynamic(50));
    const Bytes b = blob(*c);
    ASSERT_GE(b.size(), 8u);
    // Only the last eight bytes are compared: four two-byte values, low byte first. Whatever
    // precedes them is reused unchanged for the version 12 record below.
    const Bytes tail(b.end() - 8, b.end());
    EXPECT_EQ(tail, (Bytes{50, 0, 0xFF, 0xFF, 7, 0, 0xFF, 0xFF}));  // health, hunger, oxygen, no cursor item

    // Health over the current maximum loads as saved; the cursor object stays and empties.
    rt::Ref<Character> back = character(R"(hunger="100" oxygen="20" health="40")");
    rt::Ref<Item> cursor = back->cursorItem;
    back->read(rt::make<quonda::common::BytesInput>(b).get(), 14);
    EXPECT_EQ(back->getHealth(), 50);
    EXPECT_EQ(back->getHunger(), 65535);
    EXPECT_EQ(back->getOxygen(), 7);
    EXPECT_EQ(back->cursorItem, cursor);

    // Version 12 has no oxygen field: the cursor item follows hunger.
    Bytes old(b.begin(), b.end() - 8);
    // Health 50, hunger 3, then the empty cursor marker, with no oxygen in between.
    old.insert(old.end(), {50, 0, 3, 0, 0xFF, 0xFF});
    rt::Ref<Character> older = character(R"(hunger="100" oxygen="20" health="40")");
    auto in = rt::make<quonda::common::BytesInput>(old);
    older->read(in.get(), 12);
    EXPECT_EQ(older->getHunger(), 3);
    // Oxygen keeps its starting value from the definition, as the old record has none to load.
    EXPECT_EQ(older->getOxygen(), 20);
    // Nothing left over shows that the marker was read as the cursor item and not as oxygen.
    EXPECT_EQ(in->remaining(), 0u);
}

TEST_F(CharacterTest, ScriptsReachTheCharacterByName) {
    rt::Ref<Character> c = character(R"(hunger="10")");
    const rt::Dynamic self{c};
    EXPECT_EQ(rt::toInt(rt::callMethod(self, "getHunger", rt::Args())), 10);
    EXPECT_EQ(rt::toInt(read(classValue("world.Character"), "OXYGEN_REGEN")), 60);
    EXPECT_EQ(rt::callMethod(self, "getCharacterInfo", rt::Args()).asObject(), c->info.get());
    // Its own fields in their order, after those of its bases.
    rt::Ref<rt::ArrayObj> names = rt::fieldNames(self);
    std::vector<std::string> listed;
    for (int32_t i = 0; i < names->length(); ++i) listed.push_back(rt::toText(names->get(i)).str());
    auto at = std::find(listed.begin(), listed.end(), "hunger");
    // Guards the nine-element range built next, including the case where hunger is not found.
    ASSERT_GE(listed.end() - at, 9);
    EXPECT_EQ(std::vector<std::string>(at, at + 9),
              (std::vector<std::string>{"hunger", "max_hunger", "hungerRegen", "oxygen", "max_oxygen", "cursorItem",
                                        "locals", "__hungerPartial", "__oxygenPartial"}));
    // Searching only up to hunger proves that health, a base field, is listed earlier.
    EXPECT_NE(std::find(listed.begin(), at, "health"), at);
}

}  // namespace
}  // namespace world::testing
