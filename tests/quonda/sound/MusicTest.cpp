/*
 * Exercises how music is chosen and played: definitions parsed from XML, the conditions and
 * scripts that select a track, the draw of numbered variants, and the switch from one music to the
 * next. Definitions go in through Music::load, FadeMusic::set picks the target, and the fixture's
 * frame and mix then move the fades and the audio forward separately. Results are read back from
 * the statics of SoundManager, so a check depends on the calls before it in the same test. Under
 * the default settings, music at full volume plays at a gain of 0.3.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "SoundFixture.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/Pair.h"
#include "quonda/sound/Track.h"

namespace soundtest {
namespace {

using quonda::sound::FadeMusic;
using quonda::sound::Music;
using quonda::sound::Track;

class MusicTest : public SoundFixture {
protected:
    // The base SetUp must run first, because it empties the cache and writes the files requested
    // here. With the music cached, a switch gets its channels within the frame that starts it.
    void SetUp() override {
        SoundFixture::SetUp();
        initDefaults();
        for (const char* p : {"data/m/x", "data/m/y", "data/m/z1", "data/m/z2", "data/m/z3"})
            SoundManager::loadMusic(rt::String(p), rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1));
        loadAll();
    }
    rt::Ref<Track> track(const std::string& xml) { return Track::fromXML(nullptr, view(xml), rt::String("data/")); }
    static std::vector<std::string> texts(const rt::Ref<rt::ArrayObj>& a) {
        std::vector<std::string> out;
        for (const rt::Dynamic& d : a->items) out.push_back(rt::toText(d).str());
        return out;
    }
    // Lists the parts in definition order whatever their conditions say; getArray is the call that
    // filters by them.
    static std::vector<std::string> parts(Track& t) {
        std::vector<std::string> out;
        for (const rt::Dynamic& d : t.paths.as<rt::ArrayObj>()->items)
            out.push_back(rt::toText(d.as<quonda::common::Pair>()->first).str());
        return out;
    }
    rt::Ref<Music> music(const char* id) { return Music::find(rt::Dynamic(id)); }
    // Answers -1 when no channel exists, so missing music cannot pass for music at gain 0.
    static double gain() { return SoundFixture::music().empty() ? -1 : SoundFixture::music()[0]->get_volume(); }
};

TEST_F(MusicTest, ATrackReadsItsPartsRegionVariantsAndLead) {
    struct Case {
        const char* xml;
        std::vector<std::string> parts;
        int32_t minX, maxX, count;
        double lead;  // NaN when none
    };
    const double none = std::nan("");
    // Without x the region starts at -100000, so a width of 10 ends it at -99990; with x 5 it ends
    // at 15. The count accepts hexadecimal ('0x3' gives 3) and becomes 0 for text that is no
    // number. A lead is reduced by 32768 / 44100, about 0.743: 2.5 becomes about 1.757, and 0
    // becomes negative.
    const Case cases[] = {
        {"<track id='m/x'/>", {"data/m/x"}, -100000, 100000, 0, none},
        {"<track id='t' path='m/x'><subTrack path='m/y'/><subTrack id='m/z1'/></track>",
         {"data/m/x", "data/m/y", "data/m/z1"},
         -100000,
         100000,
         0,
         none},
        {"<track id='t' includeRoot='false'/>", {}, -100000, 100000, 0, none},
        {"<track id='t' width='10' count='0x3' lead='0'/>", {"data/t"}, -100000, -99990, 3, -32768.0 / 44100},
        {"<track id='t' x='5' width='10' count='x' lead='2.5'/>", {"data/t"}, 5, 15, 0, 2.5 - 32768.0 / 44100},
    };
    for (const Case& c : cases) {
        rt::Ref<Track> t = track(c.xml);
        EXPECT_EQ(parts(*t), c.parts) << c.xml;
        EXPECT_EQ(t->bounds->min_x, c.minX) << c.xml;
        EXPECT_EQ(t->bounds->max_x, c.maxX) << c.xml;
        EXPECT_EQ(t->count, c.count) << c.xml;
        // NaN compares unequal to itself, so an absent lead needs isnan rather than a comparison.
        if (std::isnan(c.lead))
            EXPECT_TRUE(std::isnan(t->lead)) << c.xml;
        else
            EXPECT_NEAR(t->lead, c.lead, 1e-12) << c.xml;
    }
}

TEST_F(MusicTest, PartsPlayWhenTheirConditionGivesTrueOrOne) {
    Music::load(
        view("<music id='m'><track id='t' path='m/x'>"
             "<subTrack path='one' if='1'/><subTrack path='text' if='\"true\"'/>"
             "<subTrack path='broken' if='(('/><subTrack path='fails' if='missing.field'/>"
             "<subTrack path='no' if='false'/></track></music>"));
    rt::Ref<Track> t = music("m")->getById(rt::Dynamic("t"));
    // The argument is appended to each path that passes. The number 1 passes, the string "true"
    // does not. A condition that cannot be parsed counts as none, so 'broken' plays, while one
    // that parses but fails when evaluated drops its part.
    EXPECT_EQ(texts(t->getArray(rt::String("2"))),
              (std::vector<std::string>{"data/m/x2", "data/one2", "data/broken2"}));
    EXPECT_TRUE(traces.empty());
    EXPECT_TRUE(t->enabled(music("m")->vars, false));
    // Item 2 is the pair of 'text', so the track itself now carries the condition that yields a
    // string, and is refused by the same rule as a part.
    t->set_cond(
        music("m")->getById(rt::Dynamic("t"))->paths.as<rt::ArrayObj>()->items[2].as<quonda::common::Pair>()->second);
    EXPECT_FALSE(t->isTrue(music("m")->vars));
}

TEST_F(MusicTest, VariantsAreDrawnLikeCardsAndNeverFollowThemselves) {
    for (int32_t count : {2, 3, 5}) {
        rt::Ref<Track> t = track("<track id='t'/>");
        t->count = count;
        std::set<int32_t> firstRound;
        int32_t previous = -1;
        for (int i = 0; i < 40; ++i) {
            const int32_t n = t->getNextId();
            ASSERT_GE(n, 1);
            ASSERT_LE(n, count);
            EXPECT_NE(n, previous) << count;
            // The first count draws must all differ, which the size of this set shows afterwards:
            // with 3 variants, three draws leave {1, 2, 3}.
            if (i < count) firstRound.insert(n);
            // With two variants the ban on repeats leaves one choice, so after 1 comes 2 and after
            // 2 comes 1.
            if (count == 2 && i > 0) {
                EXPECT_EQ(n, 3 - previous);
            }
            // The test records the variant as played; the next draw is kept from repeating what
            // lastId holds.
            t->lastId = previous = n;
        }
        EXPECT_EQ(static_cast<int32_t>(firstRound.size()), count);
    }
    rt::Ref<Track> t = track("<track id='t'/>");
    t->count = 3;
    t->queue(2);
    // Queueing before the first draw has no effect, as there is no bag yet and queue does not
    // build one.
    EXPECT_TRUE(t->ids.isNull());
    t->lastId = t->getNextId();
    // Picks a number still in the bag: of the three, just the one drawn above has left it.
    const int32_t other = t->lastId == 1 ? 2 : 1;
    t->queue(other);
    EXPECT_EQ(t->getNextId(), other);
    t->lastId = other;
    // The queued number is now also the last one played, and the ban on repeats wins over the
    // queue.
    t->queue(other);
    EXPECT_NE(t->getNextId(), other);
    // A forged count draws from a bag of bounded size.
    t->count = 2000000000;
    // Drops the bag built for 3 variants, so that the next draw has to build one from the huge
    // count.
    t->ids = rt::Dynamic();
    t->getNextId();
    EXPECT_LT(t->ids.as<rt::ArrayObj>()->length(), Track::kMaxVariants);
}

TEST_F(MusicTest, DefinitionsChooseTheirTrackByScriptOrByCondition) {
    Music::load(view("<music id='solo' path='m/x'/>"));
    EXPECT_EQ(music("solo")->tracks->length(), 1);
    EXPECT_EQ(parts(*music("solo")->getTrack()), std::vector<std::string>{"data/m/x"});
    Music::load(
        view("<music id='pick' path='m/ignored'><selectTrack>\"b\"</selectTrack><selectTrack>\"a\"</selectTrack>"
             "<track id='a' path='m/x'/><track id='b' path='m/y'/></music>"));
    // The first selectTrack wins over the second, and the path on the music itself is not used
    // once it has tracks of its own.
    EXPECT_EQ(parts(*music("pick")->getTrack()), std::vector<std::string>{"data/m/y"});
    Music::load(view("<music id='lost'><selectTrack>\"c\"</selectTrack><track id='a' path='m/x'/></music>"));
    // A script that names a track the music lacks gives no track; there is no fallback to the
    // first one.
    EXPECT_FALSE(music("lost")->getTrack());
    Music::load(
        view("<music id='cond'><track id='a' path='m/x' if='false'/><track id='b' path='m/y' if='1'/>"
             "<track id='c' path='m/z1'/></music>"));
    // Without a script the first track whose condition holds is taken: 'a' is false, 'b' passes,
    // and 'c' comes too late although it has no condition.
    EXPECT_EQ(music("cond")->getTrack()->id.str(), "b");
    Music::load(view("<music id='none'><track id='a' if='false'/></music>"));
    EXPECT_FALSE(music("none")->getTrack());
    EXPECT_TRUE(traces.empty());

    // A redefinition that extends the music it replaces is not reported as an overwrite, unlike
    // the plain one that follows.
    Music::load(view("<music id='solo' path='m/y' extends='solo'/>"));
    EXPECT_TRUE(traces.empty());
    Music::load(
        view("<music id='solo' path='m/y'><init>this.map.set('first', 1)</init>"
             "<init>missing.field</init><init>this.map.set('third', 3)</init></music>"));
    EXPECT_TRUE(traced("Overwrite Music: solo"));
    ASSERT_TRUE(music("solo"));
    EXPECT_TRUE(music("solo")->map->exists("first"));
    // The init scripts run one by one, so the failure of the second is traced and the third still
    // takes effect.
    EXPECT_TRUE(music("solo")->map->exists("third"));
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(),
                            [](const std::string& t) { return t.rfind("Script Error: ", 0) == 0; }));
}

TEST_F(MusicTest, LookupsFallBackToSoundsAndReportOnlyNamedIds) {
    quonda::sound::Sound::load(element("<sound id='fx' path='m/z' count='3'/>"), rt::String("data/"));
    rt::Ref<Music> a = Music::get(rt::Dynamic("fx"));
    ASSERT_TRUE(a);
    // Each lookup wraps the sound in a new Music that is not registered. Holding the first one in
    // a keeps its address from being reused, so the comparison is meaningful.
    EXPECT_NE(a.get(), Music::get(rt::Dynamic("fx")).get());
    EXPECT_FALSE(Music::exists(rt::Dynamic("fx")));
    rt::Ref<Track> t = a->getTrack();
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(parts(*t), std::vector<std::string>{"data/m/z"});
    EXPECT_FALSE(Music::get(rt::Dynamic("")));
    EXPECT_FALSE(Music::get(rt::Dynamic()));
    EXPECT_TRUE(traces.empty());
    EXPECT_FALSE(Music::get(rt::Dynamic("q")));
    EXPECT_EQ(traces, std::vector<std::string>{"No Music found: q"});
}

TEST_F(MusicTest, TracksPlayedOnceMoveOnAtTheirEndWhileTheOldOnesPlayOut) {
    Music::load(
        view("<music id='m'><selectTrack>\"a\"</selectTrack><track id='a' path='m/x'/>"
             "<track id='b' path='m/y' count='3'/></music>"));
    Music::load(view("<music id='other' path='m/y'/>"));
    FadeMusic::set(rt::Dynamic("m"), 0);
    EXPECT_TRUE(music("m")->isPlaying());
    EXPECT_TRUE(music("m")->preloaded);
    ASSERT_EQ(SoundFixture::music().size(), 1u);
    rt::Ref<AudioChannel> first = SoundFixture::music()[0];
    music("other")->playNextTrack();  // not the current music
    EXPECT_EQ(SoundFixture::music()[0], first);
    // The tone lasts 0.5 s, so 0.6 s runs past its end; the frame afterwards is what notices the
    // end and moves on.
    mix(0.6);
    frame();
    ASSERT_EQ(SoundFixture::music().size(), 1u);
    EXPECT_NE(SoundFixture::music()[0], first);
    EXPECT_EQ(SoundManager::lingering_bgmc.as<rt::ArrayObj>()->length(), 1);

    // A fade-out takes the channels over and stops them when it ends.
    rt::Ref<AudioChannel> second = SoundFixture::music()[0];
    music("m")->fadeOut(0.5);
    EXPECT_TRUE(SoundManager::bgmc.isNull());
    // A fade of 0.5 s spans 30 frame units, so 15 of them leave half of the 0.3.
    frame(15);
    EXPECT_NEAR(second->get_volume(), 0.15, 1e-6);
    music("m")->fadeOut(0);  // no longer the sound manager's music: nothing
    frame(15);
    EXPECT_TRUE(second->get_finished());
    // Tells which music is current, not whether a channel sounds, so it stays true after the fade
    // has stopped the channel.
    EXPECT_TRUE(music("m")->isPlaying());
}

TEST_F(MusicTest, ASwitchFadesOutThenStartsAndFadesInALoopingTarget) {
    Music::load(view("<music id='a' path='m/x'/>"));
    Music::load(view("<music id='b' path='m/y'/>"));
    Music::load(view("<music id='c' path='m/z1'/>"));
    FadeMusic::set(rt::Dynamic("a"), 60);
    EXPECT_TRUE(music("a")->isPlaying());
    EXPECT_TRUE(SoundManager::cur_bgm.isNull());  // silence still fades out first
    // The 60 units apply to each half of the switch: two frames of 30 use up the fade-out, the
    // music then starts at gain 0, and 30 more bring it to half of 0.3.
    frame(30);
    frame(30);
    ASSERT_EQ(SoundFixture::music().size(), 1u);
    EXPECT_EQ(gain(), 0.0);
    frame(30);
    EXPECT_NEAR(gain(), 0.15, 1e-6);
    FadeMusic::set(rt::Dynamic("a"), 60);  // already the target
    frame(30);
    EXPECT_NEAR(gain(), 0.3, 1e-6);
    EXPECT_FALSE(FadeMusic::running());
    EXPECT_TRUE(FadeMusic::getBGM().isNull());
    EXPECT_TRUE(FadeMusic::isTrack(nullptr));
    FadeMusic::set(rt::Dynamic("a"), 60);
    EXPECT_FALSE(FadeMusic::running());

    // Retargeted while fading out: the fade goes on, the last target starts at its end.
    FadeMusic::set(rt::Dynamic("b"), 60);
    frame(20);
    // 20 of 60 units are gone, which leaves 0.3 * 40 / 60 = 0.2.
    EXPECT_NEAR(gain(), 0.2, 1e-6);
    FadeMusic::set(rt::Dynamic("c"), 5);
    EXPECT_EQ(rt::toText(FadeMusic::getBGM()).str(), "c");
    // These 40 units complete the 60 of the fade-out begun for 'b', and 'c' starts in its place.
    frame(40);
    EXPECT_EQ(rt::toText(SoundManager::cur_bgm.as<rt::ArrayObj>()->items[0]).str(), "data/m/z1");
    // While fading in, a new target starts at once.
    frame(10);
    FadeMusic::set(rt::Dynamic("b"), 60);
    EXPECT_EQ(rt::toText(SoundManager::cur_bgm.as<rt::ArrayObj>()->items[0]).str(), "data/m/y");
    EXPECT_EQ(gain(), 0.0);

    // Silence, by request or by an unknown id, fades out and then stops the music.
    FadeMusic::set(rt::Dynamic("b"), 0);  // already the target
    // The repeated request is dropped together with its duration of 0, so the fade-in under way is
    // not cut short.
    EXPECT_TRUE(FadeMusic::running());
    FadeMusic::set(rt::Dynamic("c"), 0);
    EXPECT_FALSE(FadeMusic::running());
    EXPECT_NEAR(gain(), 0.3, 1e-6);
    FadeMusic::set(rt::Dynamic("unknown"), 60);
    EXPECT_TRUE(traced("No Music found: unknown"));
    EXPECT_TRUE(Music::getCurrentId().isNull());
    frame(30);
    EXPECT_NEAR(gain(), 0.15, 1e-6);
    frame(30);
    EXPECT_TRUE(SoundManager::bgmc.isNull());
    EXPECT_TRUE(SoundManager::cur_bgm.isNull());
    EXPECT_FALSE(FadeMusic::running());
}

// With no switch running, the track still playing is the one update keeps: an unchanged
// choice leaves it alone, a changed one switches, and music stopped meanwhile starts again.
TEST_F(MusicTest, UpdateLeavesThePlayingTrackAlone) {
    Music::load(view("<music id='a'><track id='x' path='m/x' if='pick == 0'/><track id='y' path='m/y'/></music>"));
    music("a")->vars->set(rt::String("pick"), rt::Dynamic(0));
    FadeMusic::set(rt::Dynamic("a"), 60);
    // A switch takes 120 units, four frames of 30; the limit of 8 keeps a switch that does not end
    // from hanging the test.
    for (int i = 0; i < 8 && FadeMusic::running(); ++i) frame(30);
    ASSERT_FALSE(FadeMusic::running());
    const rt::Dynamic playing = SoundManager::cur_bgm;
    ASSERT_FALSE(playing.isNull());
    Music::update();
    EXPECT_FALSE(FadeMusic::running());
    // Compares the list objects, not their paths, so a restart from a new list with the same path
    // would show.
    EXPECT_EQ(SoundManager::cur_bgm.asObject(), playing.asObject());
    EXPECT_NEAR(gain(), 0.3, 1e-6);

    music("a")->vars->set(rt::String("pick"), rt::Dynamic(1));
    Music::update();
    EXPECT_EQ(rt::toText(FadeMusic::getBGM()).str(), "y");
    for (int i = 0; i < 8 && FadeMusic::running(); ++i) frame(30);
    music("a")->vars->set(rt::String("pick"), rt::Dynamic(0));
    // Nothing is left playing for update to keep, so the choice of 'x' has to start a switch.
    SoundManager::stopBGM();
    Music::update();
    EXPECT_EQ(rt::toText(FadeMusic::getBGM()).str(), "x");
}

}  // namespace
}  // namespace soundtest
