/*
 * Checks the byte layout of a saved game by writing it, reading it back and comparing the result
 * with bodies built by hand. A version 14 body has a head (flags, achievements, players, host,
 * save time, clock, area ids, storage) and a tail (completed quests, materials, areas) behind a
 * 24-bit length. Writer spells out such bodies, while the fixture's save and load drive GameState
 * itself. The material registry, the definitions and the limits on GameState outlive a single
 * load, so tests compare registry sizes with a count taken beforehand and put changed limits back.
 */
#include <zlib.h>

#include <cmath>
#include <limits>

#include "world/GameFixture.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "world/info/AreaInfo.h"
#include "world/info/CharacterInfo.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/info/MaterialInfo.h"
#include "world/power/PowerGroup.h"
#include "world/power/PowerNetwork.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"

namespace world::testing {
namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using Bytes = std::vector<uint8_t>;

// Builds save bodies by hand, field by field.
struct Writer {
    // Each method appends to this one output and returns the Writer, so a chain of calls reads in
    // the order of the bytes.
    rt::Ref<BytesOutput> out = rt::make<BytesOutput>();
    // A null pointer becomes a null String rather than an empty one, which lets a body hold an
    // absent string as well as "".
    Writer& str(const char* s) {
        quonda::common::UTFUtils::writeUTF(out.get(), s ? rt::String(s) : rt::String());
        return *this;
    }
    // The marker stands where the next entry of a list would begin. For a list of strings that
    // place holds a two-byte length, so 0xFFFF ends the list and 0 is an empty string.
    Writer& end() { return u16(0xFFFF); }
    Writer& u16(int v) {
        out->writeUInt16(v);
        return *this;
    }
    Writer& byte(int v) {
        out->writeByte(v);
        return *this;
    }
    Writer& i32(int v) {
        out->writeInt32(v);
        return *this;
    }
    Writer& f32(double v) {
        out->writeFloat(v);
        return *this;
    }
    Writer& raw(const Bytes& b) {
        for (uint8_t x : b) out->writeByte(x);
        return *this;
    }
    Bytes bytes() const { return out->getBytes(); }
};

// Storage writes these bytes itself, so the bodies built by hand need not repeat its format.
Bytes emptyStorage() {
    auto o = rt::make<BytesOutput>();
    rt::make<quonda::common::Storage>()->write(o.get());
    return o->getBytes();
}

class GameStateRecordTest : public GameTest {
protected:
    // The default campaign logs the version its onRead hook receives, so the log shows whether the
    // hook ran, how often and for which version. Its start area is what a version 6 head reports
    // as its area id.
    rt::Ref<GameState> fresh(
        const char* campaign =
            R"(<campaign id="c" area="start"><onRead><script>log("read " + version)</script></onRead></campaign>)") {
        return rt::make<GameState>(define<Campaign>(campaign));
    }
    Bytes save(const rt::Ref<GameState>& s, bool compress) {
        auto o = rt::make<BytesOutput>();
        s->write(o.get(), compress);
        return o->getBytes();
    }
    // Bytes left over fail the test, so a body that is misread by even one field shows up here
    // although the read itself did not throw. Reads that are meant to stop early or to throw call
    // read directly instead.
    rt::Ref<GameState> load(const Bytes& b, int version, bool full = true) {
        auto s = fresh();
        auto in = rt::make<BytesInput>(b);
        s->read(in.get(), version, full);
        EXPECT_EQ(in->remaining(), 0u) << "version " << version;
        return s;
    }
    // The material table as written for the fixture's registry (no material has a definition).
    static Bytes materialTable() {
        // The length is taken at the time of the call, and each zero is the empty definition id of
        // one material.
        Writer w;
        for (int32_t i = 0; i < Materials::get_materials()->length(); ++i) w.u16(0);
        return w.end().bytes();
    }
    // A version 8 body whose material table holds the entries (definition id, overlay).
    // With ramps, an overlay "o.3" is overlay o with ramp 3.
    static Bytes materialBody(const std::vector<std::pair<std::string, std::string>>& entries, bool ramps = false) {
        Writer w;
        // In order: no flags, achievements or players, save time 0, no area ids, one empty
        // completion id, then storage. Version 8 has no host byte, no clock and no tail length, so
        // the material table follows at once.
        w.end().end().end().i32(0).end().str("").raw(emptyStorage());
        for (const auto& [id, overlay] : entries) {
            // With ramps, "moss.3" has its dot at 4 and is written as ramp byte 3, then "moss".
            // Without ramps dot is npos, so the ramp is 0 and substr keeps the whole name, dots
            // included.
            const size_t dot = ramps ? overlay.find('.') : std::string::npos;
            const int ramp = dot == std::string::npos ? 0 : std::stoi(overlay.substr(dot + 1));
            w.str(id.c_str()).byte(ramp).str(overlay.substr(0, dot).c_str());
        }
        return w.end().bytes();
    }
    rt::Ref<Player> hero(const rt::Ref<GameState>& s) {
        static bool defined = false;
        // The static flag outlives a single test, so the registry is asked too, and the character
        // is defined again if it is no longer there.
        if (!defined || !BaseInfo::exists(rt::String("character"), rt::String("hero"))) {
            BaseInfo::loadInfo(define<CharacterInfo>(
                R"(<character id="hero" player="true"><shape type="box" width="1" height="1" depth="1"/></character>)"));
            defined = true;
        }
        auto def = BaseInfo::getAs<CharacterInfo>(rt::String("character"), rt::String("hero"));
        return rt::Ref<Player>(def->create(rt::Dynamic(s), false).as<Player>());
    }
};

TEST_F(GameStateRecordTest, GoldenBytesOfTheEmptyGame) {
    // The 0xFF after the players means no host, then come save time and clock. The three zero
    // bytes are the tail's length: zero says that the tail follows uncompressed, any other value
    // counts the packed bytes.
    const Bytes expected = Writer()
                               .end()  // flags
                               .end()  // achievements
                               .end()  // players
                               .byte(0xFF)
                               .i32(0)
                               .f32(0)
                               .end()  // area ids
                               .raw(emptyStorage())
                               .raw({0, 0, 0})
                               .end()  // completed quests
                               .raw(materialTable())
                               .bytes();
    EXPECT_EQ(save(state, false), expected);
}

TEST_F(GameStateRecordTest, CompressedAndPlainTailsReadAlike) {
    // The quest is global and only the first hero completes it, so the second can have it after
    // loading only by being caught up.
    auto g = quest(R"(<quest id="g" global="true"/>)");
    quest(R"(<quest id="solo"/>)");
    state->setFlag(rt::String("door"), true);
    state->setFlag(rt::String("alarm"), true);
    state->setAchievement(rt::Dynamic(), rt::String("ach"), true);
    state->time = 1234.5;
    state->get(rt::String("gold"))->setInt(rt::Dynamic(77));
    auto a = hero(state), b = hero(state);
    state->addPlayer(a, false);
    state->addPlayer(b, false);
    // The host is the second player on purpose: a reader that simply took the first one would fail
    // below.
    state->host = b;
    a->addQuest(rt::String("solo"));
    a->setCompleteQuest(g);
    // The completion is filed directly in the list, credited to the second hero, who is saved as a
    // position among the players.
    state->completeQuests->items.emplace_back(rt::make<CompleteQuest>(g, b));
    const Bytes plain = save(state, false), packed = save(state, true);
    // So small a tail may not shrink when packed, so the test allows a few bytes of overhead
    // instead of asking for a smaller file.
    EXPECT_LT(packed.size(), plain.size() + 16);
    for (const Bytes* body : {&plain, &packed}) {
        log.clear();
        auto s = load(*body, GameState::VERSION);
        // The keys are expected in the order they were set, which is not alphabetical.
        EXPECT_EQ(s->flags->keys(), (std::vector<rt::String>{rt::String("door"), rt::String("alarm")}));
        EXPECT_TRUE(s->hasAchievement(rt::String("ach")));
        // The clock is stored as a 32-bit float; 1234.5 fits one exactly, so plain equality holds.
        EXPECT_EQ(s->time, 1234.5);
        EXPECT_EQ(rt::toInt(s->get(rt::String("gold"))->getInt()), 77);
        ASSERT_EQ(s->players->length(), 2);
        auto* la = s->players->get(0).as<Player>();
        auto* lb = s->players->get(1).as<Player>();
        EXPECT_EQ(s->host.get(), lb);  // the host role is kept
        EXPECT_TRUE(la->hasQuest(rt::String("solo")));
        EXPECT_TRUE(la->questComplete(rt::String("g")));
        EXPECT_TRUE(lb->questComplete(rt::String("g")));  // caught up on joining
        ASSERT_EQ(s->completeQuests->length(), 1);
        EXPECT_EQ(s->completeQuests->get(0).as<CompleteQuest>()->player.get(), lb);
        // A full read has made the areas, so the list of their ids is gone; a read of the head
        // alone leaves it in place.
        EXPECT_EQ(s->area_ids, nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"read 14"}));
    }
}

TEST_F(GameStateRecordTest, AreasComeBackWithTheirPowerGroups) {
    BaseInfo::loadInfo(define<AreaInfo>(R"(<area id="home" width="32" height="16" depth="16"/>)"));
    rt::Ref<Area> a = state->createArea(rt::String("home"));
    ASSERT_NE(a, nullptr);
    // Cells 0 to 3 and 20 to 21 carry the cable bit with a gap between them, so they form two
    // separate groups, and loading has to arrive at two again.
    for (int32_t x = 0; x < 4; ++x) a->setGround(x, 1, 1, 0x2);
    for (int32_t x = 20; x < 22; ++x) a->setGround(x, 1, 1, 0x2);
    auto s = load(save(state, true), GameState::VERSION);
    ASSERT_EQ(s->areas->length(), 1);
    auto* back = s->areas->get(0).as<Area>();
    EXPECT_EQ(back->info->id.str(), "home");
    EXPECT_EQ(back->power->groups->length(), 2);
    EXPECT_EQ(back->power->getGroup(0, 1, 1), back->power->getGroup(3, 1, 1));
    EXPECT_NE(back->power->getGroup(0, 1, 1), back->power->getGroup(20, 1, 1));
    EXPECT_EQ(back->getGround(21, 1, 1), 0x2);
}

TEST_F(GameStateRecordTest, HeadOnlyReadRecordsAchievementsWithoutGrantingThem) {
    state->setAchievement(rt::Dynamic(), rt::String("ach"), true);
    quest(R"(<quest id="q"/>)");
    // This completion lies in the tail, which a read of the head never reaches, so the count of 0
    // below proves that reading stopped there.
    state->completeQuests->items.emplace_back(rt::make<CompleteQuest>(QuestInfo::get(rt::String("q")), nullptr));
    auto s = fresh();
    const Bytes body = save(state, true);
    auto in = rt::make<BytesInput>(body);
    s->read(in.get(), GameState::VERSION, false);
    EXPECT_TRUE(s->hasAchievement(rt::String("ach")));
    EXPECT_EQ(s->completeQuests->length(), 0);
    EXPECT_EQ(s->areas->length(), 0);
    ASSERT_NE(s->area_ids, nullptr);
    EXPECT_EQ(s->area_ids->length(), 0);
    EXPECT_TRUE(log.empty());  // no "onRead"
}

TEST_F(GameStateRecordTest, OlderVersionsReadTheirOwnLayout) {
    quest(R"(<quest id="q"/>)");
    const Bytes mats = materialTable(), storage = emptyStorage();
    struct Case {
        int version;
        Bytes body;
        int completions;
    };
    // The version 12 body adds the host byte, the tail length and a player position after each
    // completion id; the version 14 body also has the clock. In the version 8 body the second end
    // marker stands for the single completion id, so nothing is completed.
    const Case cases[] = {
        // No host, no clock, no area ids; one completion id; storage in the tail; areas as ids.
        {6, Writer().end().end().end().i32(5).str("q").raw(storage).raw(mats).end().bytes(), 1},
        {8, Writer().end().end().end().i32(5).end().end().raw(storage).raw(mats).bytes(), 0},
        // Completion ids without player positions, the unknown one dropped.
        {10, Writer().end().end().end().i32(5).end().str("gone").str("q").end().raw(storage).raw(mats).bytes(), 1},
        {12,
         Writer()
             .end()
             .end()
             .end()
             .byte(0xFF)
             .i32(5)
             .end()
             .raw(storage)
             .raw({0, 0, 0})
             .str("q")
             .byte(3)
             .str("gone")
             .byte(0)
             .end()
             .raw(mats)
             .bytes(),
         1},
        {14,
         Writer()
             .end()
             .end()
             .end()
             .byte(0xFF)
             .i32(5)
             .f32(9)
             .end()
             .raw(storage)
             .raw({0, 0, 0})
             .str("q")
             .byte(0xFF)
             .end()
             .raw(mats)
             .bytes(),
         1},
    };
    for (const Case& c : cases) {
        log.clear();
        auto s = load(c.body, c.version);
        EXPECT_EQ(s->saveTime, 5) << c.version;
        EXPECT_EQ(s->completeQuests->length(), c.completions) << c.version;
        if (c.completions) {
            // No body lists any players, so even position 3 in the version 12 body finds nobody
            // and the completion stays without a player.
            EXPECT_EQ(s->completeQuests->get(0).as<CompleteQuest>()->player, nullptr);
        }
        EXPECT_EQ(s->time, c.version == 14 ? 9 : 0);
        EXPECT_EQ(log, (std::vector<std::string>{"read " + std::to_string(c.version)}));
    }
    // Below 7 the area ids are the campaign's start area until the tail is read.
    auto s = fresh();
    // The first case is the version 6 body. Only its head is read, so bytes remain and load, which
    // checks for that, cannot be used.
    auto in = rt::make<BytesInput>(cases[0].body);
    s->read(in.get(), 6, false);
    ASSERT_EQ(s->area_ids->length(), 1);
    EXPECT_EQ(rt::toText(s->area_ids->get(0)).str(), "start");
}

// A save may hold any 32-bit float as its clock: one that is not finite, or past the clock's
// bound, is refused with one line and the clock keeps the campaign's start time.
TEST_F(GameStateRecordTest, AClockThatIsNotSoundIsRefusedOnRead) {
    const Bytes storage = emptyStorage(), mats = materialTable();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double clock;
        double loaded;
    };
    // 3e38 still fits a 32-bit float and 2e12 is far smaller, yet both are past the bound. A
    // negative clock is allowed, so -86400 loads unchanged.
    const Case cases[] = {{-inf, 0}, {inf, 0}, {std::nan(""), 0}, {3e38, 0}, {2e12, 0}, {-86400, -86400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        traces.clear();
        const Bytes body =
            Writer().end().end().end().byte(0xFF).i32(5).f32(c.clock).end().raw(storage).raw({0, 0, 0}).end().raw(mats).bytes();
        auto s = load(body, GameState::VERSION);
        EXPECT_EQ(s->time, c.loaded);
        size_t refusals = 0;
        for (const std::string& t : traces) refusals += t.find("WARNING: clock value ") == 0;
        // NaN equals nothing, itself included, so its case expects a refusal just as the infinite
        // ones do.
        EXPECT_EQ(refusals, c.clock == c.loaded ? 0u : 1u);
        // What loaded saves again as it loaded.
        auto again = rt::make<BytesInput>(save(s, false));
        auto s2 = fresh();
        s2->read(again.get(), GameState::VERSION, true);
        EXPECT_EQ(s2->time, c.loaded);
    }
}

TEST_F(GameStateRecordTest, UnknownMaterialsKeepTheTableInStep) {
    // An unknown definition still has its ramp byte and overlay; the empty entry has neither.
    const Bytes body = Writer()
                           .end()
                           .end()
                           .end()
                           .i32(0)
                           .end()
                           .str("")
                           .raw(emptyStorage())
                           .str("")
                           .str("nomat")
                           .byte(2)
                           .str("ov")
                           .str("")
                           .str("other")
                           .byte(0)
                           .str(nullptr)
                           .end()
                           .bytes();
    // If the reader skipped the ramp and overlay of "nomat", it would take the ramp byte 2 for
    // part of the next length and lose its place. The hook's log line and load's check for
    // leftover bytes show that it did not.
    load(body, 8);
    EXPECT_EQ(log, (std::vector<std::string>{"read 8"}));
    // Unknown definitions raise the error flag but do not stop the load.
    EXPECT_TRUE(GameFlags::error);
}

// A saved material that this run has not made yet is made again by its definition, so the
// saved cells keep their look.
TEST_F(GameStateRecordTest, SavedMaterialsAreMadeAgainByTheirDefinitions) {
    auto stone = define<MaterialInfo>(R"(<material id="stone" texture="s"/>)");
    BaseInfo::loadInfo(stone);
    // The overlay has to name a known material, so "moss" needs a definition of its own before the
    // load.
    BaseInfo::loadInfo(define<MaterialInfo>(R"(<material id="moss" texture="m"/>)"));
    Materials* reg = Materials::get_materials();
    const int32_t before = reg->length();
    load(materialBody({{"stone", "moss"}}), 8);
    ASSERT_EQ(reg->length(), before + 1);
    EXPECT_EQ(reg->get(before)->info.asObject(), stone.get());
    EXPECT_EQ(rt::toText(reg->get(before)->data).str(), "moss");
    // Asking the definition for the same overlay finds the loaded entry, so cells drawn from now
    // on share it with the saved ones.
    EXPECT_EQ(stone->getIndex(0, rt::String("moss")), before);
}

// A forged table may name any number of overlays; those that name no material load as the
// plain material, with one warning for the whole load, and the next save names only that.
TEST_F(GameStateRecordTest, UnknownOverlaysLoadAsThePlainMaterial) {
    auto stone = define<MaterialInfo>(R"(<material id="stone" texture="s"/>)");
    BaseInfo::loadInfo(stone);
    Materials* reg = Materials::get_materials();
    const int32_t before = reg->length();
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 10000; ++i) entries.emplace_back("stone", "forged" + std::to_string(i));
    traces.clear();
    rt::Ref<GameState> loaded = load(materialBody(entries), 8);
    // All 10,000 entries collapse into a single new material, plain stone.
    EXPECT_EQ(reg->length(), before + 1);
    size_t warnings = 0;
    for (const std::string& t : traces) warnings += t.find("WARNING: ") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
    const Bytes again = save(loaded, false);
    // The registry is what gets saved, so a forged name kept anywhere in it would turn up in these
    // bytes.
    EXPECT_EQ(std::string(again.begin(), again.end()).find("forged"), std::string::npos);
}

// Every known variant a table names is a new material; past the cap the load fails whole.
TEST_F(GameStateRecordTest, TooManyNewVariantsFailTheLoad) {
    BaseInfo::loadInfo(define<MaterialInfo>(R"(<material id="stone" texture="s" ramp="true"/>)"));
    BaseInfo::loadInfo(define<MaterialInfo>(R"(<material id="moss" texture="m"/>)"));
    BaseInfo::loadInfo(define<MaterialInfo>(R"(<material id="lichen" texture="l"/>)"));
    const int32_t cap = GameState::maxLoadedVariants;
    // The limit is a static shared by all games, so it is lowered for this test and put back at
    // the end.
    GameState::maxLoadedVariants = 20;
    auto variants = [](const char* overlay, int count) {
        std::vector<std::pair<std::string, std::string>> entries;
        // Ramps start at 1, giving "moss.1" to "moss.20". The inner parentheses make a std::string
        // first, since two character pointers cannot be added.
        for (int ramp = 1; ramp <= count; ++ramp) entries.emplace_back("stone", overlay + ("." + std::to_string(ramp)));
        return entries;
    };
    auto fits = rt::make<BytesInput>(materialBody(variants("moss", 20), true));
    EXPECT_NO_THROW(fresh()->read(fits.get(), 8, true));
    // The second load uses another overlay because the "moss" variants are already in the registry
    // and would not count as new. Its 21 variants are one more than the limit.
    auto over = rt::make<BytesInput>(materialBody(variants("lichen", 21), true));
    EXPECT_ANY_THROW(fresh()->read(over.get(), 8, true));
    GameState::maxLoadedVariants = cap;
}

TEST_F(GameStateRecordTest, TailBlockMustInflateWithinItsLimitAndEndExactly) {
    // The smallest tail: no completed quests, the material table and no areas.
    const Bytes plainTail = Writer().end().raw(materialTable()).bytes();
    const Bytes head = Writer().end().end().end().byte(0xFF).i32(0).f32(0).end().raw(emptyStorage()).bytes();
    auto block = [&](const Bytes& packed) {
        Writer w;
        w.raw(head);
        w.out->writeUInt24(int32_t(packed.size()));
        return w.raw(packed).bytes();
    };
    uLongf n = compressBound(uLong(plainTail.size()));
    Bytes packed(n);
    ASSERT_EQ(compress2(packed.data(), &n, plainTail.data(), uLong(plainTail.size()), 8), Z_OK);
    // compress2 sets n to the real size. Without the resize, the spare room from compressBound
    // would count as trailing bytes and the sound block would be refused.
    packed.resize(n);
    // The intact block has to load first, so that the failures below come from the damage and not
    // from the way the block is built.
    load(block(packed), 14);  // sound

    Bytes trailing = packed;
    trailing.push_back(0);
    // A zlib stream ends in a four-byte checksum, so cutting three bytes damages only that: the
    // data could still inflate in full, but the end is never confirmed.
    Bytes cut(packed.begin(), packed.end() - 3);
    for (const Bytes& bad : {trailing, cut}) {
        auto in = rt::make<BytesInput>(block(bad));
        EXPECT_ANY_THROW(fresh()->read(in.get(), 14, true));
    }
    const size_t cap = GameState::maxTailBytes;
    // One byte less than the tail needs, so the block that just loaded now fails on size alone.
    GameState::maxTailBytes = plainTail.size() - 1;
    auto in = rt::make<BytesInput>(block(packed));
    EXPECT_ANY_THROW(fresh()->read(in.get(), 14, true));
    GameState::maxTailBytes = cap;
}

TEST_F(GameStateRecordTest, ATruncatedBodyFailsTheRead) {
    const Bytes body = save(state, false);
    // The first cut falls inside the two-byte end of the flags, the last one takes half of the
    // marker that closes the material table.
    for (size_t cut : {size_t(1), body.size() / 2, body.size() - 1}) {
        auto in = rt::make<BytesInput>(Bytes(body.begin(), body.begin() + ptrdiff_t(cut)));
        EXPECT_ANY_THROW(fresh()->read(in.get(), 14, true)) << cut;
    }
}

TEST_F(GameStateRecordTest, ObjectsAskingForItHearOfTheLoadedGame) {
    BaseInfo::loadInfo(define<AreaInfo>(R"(<area id="home" width="16" height="16" depth="16"/>)"));
    rt::Ref<Area> a = state->createArea(rt::String("home"));
    ASSERT_NE(a, nullptr);
    // Only the lamp has a stateLoaded hook; the stone beside it adds nothing to the log.
    put(a, make(objectDef("lamp", box("", R"(<stateLoaded><script>log("loaded")</script></stateLoaded>)"))));
    put(a, make(objectDef("stone", box())));
    auto s = load(save(state, false), GameState::VERSION);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "read 14"}));  // the objects before the campaign
}

// The object frame would skip a record over 64 KiB; the save fails instead of losing the
// player, and leaves the output untouched.
TEST_F(GameStateRecordTest, AnOversizePlayerFailsTheSave) {
    auto p = hero(state);
    state->addPlayer(p, false);
    // The text alone takes 70,000 bytes, more than the 65,536 of 64 KiB, so the record is too
    // large whatever else the player holds.
    p->storage->get(rt::String("diary"))->setString(rt::Dynamic(rt::String(std::string(70000, 'x'))));
    auto out = rt::make<BytesOutput>();
    EXPECT_ANY_THROW(state->write(out.get(), true));
    // Flags and achievements come before the players in a body, so an empty output shows that not
    // even those were written ahead of the failure.
    EXPECT_EQ(out->getBytes().size(), 0u);
}

// A hero given far more quests than its record holds keeps those that fit, and the game
// saves and loads them back in their order.
TEST_F(GameStateRecordTest, AHeroGivenTooManyQuestsStaysSaveable) {
    // Counting from 1000 keeps four digits for all 400 quests, so each id is 204 bytes long and
    // takes 206 with its two-byte length.
    const auto id = [](int i) { return rt::String(std::string(200, 'q') + std::to_string(1000 + i)); };
    for (int i = 0; i < 400; ++i) BaseInfo::loadInfo(define<QuestInfo>("<quest id=\"" + id(i).str() + "\"/>"));
    auto p = hero(state);
    state->addPlayer(p, false);
    for (int i = 0; i < 400; ++i) p->addQuest(id(i));
    const int32_t held = p->quests_->length();
    // The division rounds down: a quest that would fit only in part is not taken.
    EXPECT_EQ(held, int32_t(Player::QUEST_RECORD_BYTES / 206));
    auto s = load(save(state, true), GameState::VERSION);
    ASSERT_EQ(s->players->length(), 1);
    auto* back = s->players->items[0].as<Player>();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->quests_->length(), held);
    // The quests kept are the first ones given, so the loaded list has to match the ids from 0
    // upward.
    for (int32_t i = 0; i < held; ++i)
        EXPECT_EQ(back->quests_->items[size_t(i)].as<Quest>()->info->id, id(i)) << i;
}

// The area index came with version 7: an older player record ends before it and reads 0;
// a player outside every area keeps -1 through its two bytes.
TEST_F(GameStateRecordTest, PlayerAreaIdByVersion) {
    auto p = hero(state);
    p->area_id = -1;
    auto out = rt::make<BytesOutput>();
    p->write(out.get());
    const Bytes record = out->getBytes();
    // Version 6 also predates the oxygen meter, written before the cursor item and the two
    // empty quest lists.
    auto item = rt::make<BytesOutput>();
    p->cursorItem->write(item.get());
    // Counted back from the end: two bytes of area id, four for the ends of the two quest lists,
    // the cursor item, then the meter's own two. With a record of 100 bytes and an item of 10, the
    // meter starts at 82.
    const size_t oxygen = record.size() - 2 - 4 - item->getBytes().size() - 2;
    Bytes old(record.begin(), record.end() - 2);
    // The offset counts from the front, so dropping the area id from the end first does not shift
    // it.
    old.erase(old.begin() + ptrdiff_t(oxygen), old.begin() + ptrdiff_t(oxygen) + 2);
    for (auto [version, bytes, expected] : {std::tuple{14, record, -1}, std::tuple{6, old, 0}}) {
        auto back = hero(state);
        // Neither case expects 5, so the result shows that read sets the field itself, even for a
        // record that does not contain it.
        back->area_id = 5;
        auto in = rt::make<BytesInput>(bytes);
        back->read(in.get(), version);
        EXPECT_EQ(back->area_id, expected) << version;
        EXPECT_EQ(in->remaining(), 0u) << version;
    }
}

}  // namespace
}  // namespace world::testing
