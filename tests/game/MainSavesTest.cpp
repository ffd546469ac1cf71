// The save record's header, reading saves back, and loading save slots.

#include <string>
#include <vector>

#include "LoadFixture.h"
#include "game/DefaultLoadHandler.h"
#include "game/Main.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "world/info/AreaInfo.h"
#include "world/state/Campaign.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/info/MaterialInfo.h"
#include "world/objects/Player.h"

namespace game::loadtest {
namespace {

using Bytes = std::vector<uint8_t>;

class MainSavesTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        campaign = define<world::Campaign>(R"(<campaign id="main" area="yard" x="3.5" y="4.5" z="1"/>)");
        define<world::AreaInfo>(R"(<area id="yard" width="16" height="16" depth="16"/>)");
    }
    void TearDown() override {
        campaign = nullptr;
        LoadTest::TearDown();
    }
    static rt::Ref<quonda::common::Bytes> bytes(const Bytes& b) { return rt::make<quonda::common::Bytes>(b); }
    static Bytes header(int version, const char* id) {
        auto o = rt::make<quonda::common::BytesOutput>();
        o->writeUInt16(version);
        o->writeUInt16(int32_t(std::string(id).size()));
        for (char c : std::string(id)) o->writeByte(uint8_t(c));
        return o->getBytes();
    }
    // The head of a version 4 body: no flags, no achievements, no players, the play time.
    static Bytes version4Head() { return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}; }

    rt::Ref<world::Campaign> campaign;
};

TEST_F(MainSavesTest, MakeSaveWritesTheHeaderBeforeTheBodyAndReadsBack) {
    auto state = rt::make<world::GameState>(campaign);
    state->setFlag("door_open", true);
    const Bytes saved = Main::makeSave(state)->data;
    const Bytes head{0x0E, 0x00, 0x04, 0x00, 'm', 'a', 'i', 'n'};
    ASSERT_GT(saved.size(), head.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), head);

    world::GameFlags::error = true;
    rt::Ref<world::GameState> back = Main::loadState(bytes(saved), true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->campaign.get(), campaign.get());
    EXPECT_TRUE(back->getFlag("door_open"));
    EXPECT_FALSE(Main::error) << "reading a save clears the missing-definition mark";
    EXPECT_FALSE(back->isInit) << "a loaded state is not started";
}

TEST_F(MainSavesTest, OnlyVersionsFourToFourteenAreRead) {
    struct Case {
        int version;
        bool readable;
    };
    for (const Case c : {Case{3, false}, Case{4, true}, Case{14, true}, Case{15, false}, Case{0xFFFF, false}}) {
        traces.clear();
        EXPECT_EQ(Main::canLoad(c.version), c.readable) << c.version;
        Bytes record = header(c.version, "main");
        // A version 4 head for every case: the version is refused before the body is read.
        for (uint8_t b : version4Head()) record.push_back(b);
        if (c.version == 14) record = Main::makeSave(rt::make<world::GameState>(campaign))->data;
        rt::Ref<world::GameState> state = Main::loadState(bytes(record), c.version == 14);
        EXPECT_EQ(bool(state), c.readable) << c.version;
        EXPECT_EQ(traced("Bad save version."), !c.readable) << c.version;
    }
}

TEST_F(MainSavesTest, ACampaignThatCannotBeFoundFailsTheRead) {
    // A null id: the lookup logs nothing, the read fails.
    Bytes nullId{4, 0, 0xFF, 0xFF};
    for (uint8_t b : version4Head()) nullId.push_back(b);
    EXPECT_FALSE(Main::loadState(bytes(nullId), false));
    EXPECT_TRUE(traced("Campaign not found!"));
    EXPECT_FALSE(traced("No campaign found"));
    EXPECT_FALSE(Main::error);

    // A campaign of a mod that is gone: logged by the lookup, marked, and the read fails.
    traces.clear();
    Bytes gone = header(4, "gone");
    for (uint8_t b : version4Head()) gone.push_back(b);
    EXPECT_FALSE(Main::loadState(bytes(gone), false));
    EXPECT_TRUE(traced("No campaign found: gone"));
    EXPECT_TRUE(traced("Campaign not found!"));
    EXPECT_TRUE(Main::error);

    // No bytes at all: null, and the mark stays as it was.
    EXPECT_FALSE(Main::loadState(nullptr, true));
    EXPECT_TRUE(Main::error);
}

TEST_F(MainSavesTest, ABrokenBodyOrAPlayerOfAMissingAreaFailsTheRead) {
    auto state = rt::make<world::GameState>(campaign);
    Bytes saved = Main::makeSave(state)->data;
    saved.resize(saved.size() - 3);
    EXPECT_FALSE(Main::loadState(bytes(saved), true));
    EXPECT_TRUE(traced("Eof"));

    // The player's record names the third area; the save holds none (its mod is gone).
    traces.clear();
    auto hero = define<world::CharacterInfo>(R"(<character id="hero" player="true"/>)");
    rt::Ref<world::Player> p(hero->create(rt::Dynamic(state)).as<world::Player>());
    ASSERT_TRUE(p);
    state->addPlayer(p, false);
    p->area_id = 2;
    const Bytes orphan = Main::makeSave(state)->data;
    EXPECT_FALSE(Main::loadState(bytes(orphan), true));
    EXPECT_TRUE(traced("Player area not found"));
    // A summary reads no areas, so it does not judge them.
    EXPECT_TRUE(Main::loadState(bytes(orphan), false));
}

TEST_F(MainSavesTest, ASlotThatCannotBeReadShowsSaveCorruptAndCancels) {
    auto region = rt::make<TestRegion>("one");
    quonda::adv::AdvApp::saves->set("slot1", rt::Dynamic());               // listed without bytes
    quonda::adv::AdvApp::saves->set("slot2", rt::Dynamic(bytes({3, 0})));  // too old
    for (const char* slot : {"slot1", "slot2"}) {
        steps.clear();
        traces.clear();
        Main::loadSlot(rt::Dynamic(region), rt::String(slot), handler());
        EXPECT_EQ(steps, std::vector<std::string>{"cancel"}) << slot;
        EXPECT_TRUE(traced("Notice: ")) << slot;
        EXPECT_TRUE(traced("save_corrupt")) << slot;
    }
}

TEST_F(MainSavesTest, ASavedSlotOnOneScreenMakesTheFirstPlayerHostAndLocal) {
    auto state = rt::make<world::GameState>(campaign);
    auto hero = define<world::CharacterInfo>(R"(<character id="hero" player="true"/>)");
    for (int i = 0; i < 2; ++i) {
        rt::Ref<world::Player> p(hero->create(rt::Dynamic(state)).as<world::Player>());
        state->addPlayer(p, false);
    }
    state->host = nullptr;
    quonda::adv::AdvApp::saves->set("slot0", rt::Dynamic(Main::makeSave(state)));

    auto region = rt::make<TestRegion>("one");
    Main::loadSlot(rt::Dynamic(region), rt::String("slot0"), handler(rt::makeArray({rt::Dynamic(region)})));
    EXPECT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->players->length(), 2);
    ASSERT_EQ(finished->localPlayers->length(), 1);
    EXPECT_EQ(finished->host.get(), finished->players->items[0].as<world::Player>());
    EXPECT_EQ(finished->localPlayers->items[0].as<world::Player>(), finished->host.get());
    ASSERT_EQ(controls->length(), 1);
    EXPECT_EQ(rt::toText(controls->items[0]).str(), "controls of one");
}

TEST_F(MainSavesTest, AnEmptySlotStartsTheSingleEntryOrCancelsWithoutOne) {
    auto region = rt::make<TestRegion>("one");
    // No single entry: the entry list opens among the region's windows, nothing is
    // decided until it closes.
    Main::loadSlot(rt::Dynamic(region), rt::String("slot5"), handler());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(region->layers, std::vector<int32_t>{2});

    // One entry naming a campaign that is gone: the lookup's line, then a cancel.
    steps.clear();
    quonda::data::ModHandler::entries->items = {rt::Dynamic(view(R"(<entry id="e" campaign="lost"/>)"))};
    Main::loadSlot(rt::Dynamic(region), rt::String("slot5"), handler());
    EXPECT_EQ(steps, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(traced("No campaign found: lost"));

    // One entry of an existing campaign: the new game starts at once and runs to its end
    // (a campaign without a player character, an area without generation).
    steps.clear();
    quonda::data::ModHandler::entries->items = {rt::Dynamic(view(R"(<entry id="e" campaign="main"/>)"))};
    Main::loadSlot(rt::Dynamic(region), rt::String("slot5"), handler());
    EXPECT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->areas->length(), 1);
    EXPECT_EQ(finished->localPlayers->length(), 0);
}

// A region that keeps the windows added to it, until the test lets them go.
class KeepingRegion : public TestRegion {
public:
    KeepingRegion() : TestRegion("one") {}
    void addDisplay(const rt::Dynamic& window, int32_t layer, bool top) override {
        TestRegion::addDisplay(window, layer, top);
        added.push_back(window);
    }
    std::vector<rt::Dynamic> added;
};

// The entry list is titled with text "entry" of section "title", on data that defines only
// that pair.
TEST_F(MainSavesTest, TheEntryListTakesItsTitleFromTheTitleSection) {
    quonda::common::Lang::loadLanguage(
        platform::Xml::parse(
            rt::String("<lang id='en'><section id='title'><text id='entry'>Pick a story</text></section></lang>"))
            ->firstElement(),
        rt::String("data/lang/"));
    quonda::common::Lang::setLang(rt::String("en"));
    auto region = rt::make<KeepingRegion>();
    Main::loadSlot(rt::Dynamic(region), rt::String("slot5"), handler());
    ASSERT_EQ(region->added.size(), 1u);
    std::string title;
    auto* window = region->added[0].as<quonda::display::DisplayObjectContainer>();
    for (int32_t i = 0; window && i < window->numChildren(); ++i) {
        rt::Ref<quonda::display::DisplayObject> child = window->getChildAt(i);
        if (auto* text = dynamic_cast<quonda::text::MutableTextDisplayable*>(child->displayable.get()))
            title = rt::toText(text->getText()->get()).str();
    }
    EXPECT_EQ(title, "Pick a story");
    region->added.clear();
    quonda::common::Lang::reset();
}

// A forged save whose material table makes more variants than a load may add fails as a
// corrupt save; the slot's own save still loads after it.
TEST_F(MainSavesTest, ASaveNamingTooManyMaterialVariantsIsCorrupt) {
    define<world::MaterialInfo>(R"(<material id="stone" texture="s" ramp="true"/>)");
    define<world::MaterialInfo>(R"(<material id="moss" texture="m"/>)");
    quonda::adv::AdvApp::saves->set("slot0", rt::Dynamic(Main::makeSave(rt::make<world::GameState>(campaign))));
    const int32_t cap = world::GameState::maxLoadedVariants;
    world::GameState::maxLoadedVariants = 10;
    Bytes forged = header(8, "main");
    for (uint8_t b : Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}) forged.push_back(b);
    auto storage = rt::make<quonda::common::BytesOutput>();
    rt::make<quonda::common::Storage>()->write(storage.get());
    for (uint8_t b : storage->getBytes()) forged.push_back(b);
    auto table = rt::make<quonda::common::BytesOutput>();
    for (int32_t ramp = 1; ramp <= 11; ++ramp) {
        quonda::common::UTFUtils::writeUTF(table.get(), rt::String("stone"));
        table->writeByte(ramp);
        quonda::common::UTFUtils::writeUTF(table.get(), rt::String("moss"));
    }
    table->writeUInt16(0xFFFF);
    for (uint8_t b : table->getBytes()) forged.push_back(b);
    quonda::adv::AdvApp::saves->set("slot1", rt::Dynamic(bytes(forged)));

    auto region = rt::make<TestRegion>("one");
    Main::loadSlot(rt::Dynamic(region), rt::String("slot1"), handler());
    EXPECT_EQ(steps, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(traced("save_corrupt"));
    world::GameState::maxLoadedVariants = cap;

    steps.clear();
    Main::loadSlot(rt::Dynamic(region), rt::String("slot0"), handler(rt::makeArray({rt::Dynamic(region)})));
    EXPECT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
}

}  // namespace
}  // namespace game::loadtest
