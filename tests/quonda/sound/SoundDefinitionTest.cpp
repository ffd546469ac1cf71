/*
 * Checks sound definitions and the sounds tied to a place on the stage. Sound::load fills a table
 * of ids, from which Sound::play starts plain effects and Sound::playLoc creates a LocationSound
 * that follows a display object. The first group reads the order of variants, the volumes and the
 * answers for unknown ids; the second moves a node about, adds it to or removes it from the root,
 * and compares the channel with the position. Variant turns, volumes and cooldowns live in
 * statics, so the order of calls within a test matters.
 */
#include "SoundFixture.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/sound/LocationSound.h"
#include "quonda/sound/Soundable.h"

namespace soundtest {
namespace {

using quonda::sound::LocationSound;
using quonda::sound::Sound;

class SoundDefinitionTest : public SoundFixture {
protected:
    void load(const std::string& xml) { Sound::load(element(xml), rt::String("data/")); }
    // Each call advances the turn of the definition, so the order of the expectations is part of
    // the test.
    std::string next(const char* id) { return rt::toText(Sound::nextId(Sound::find(rt::Dynamic(id)))).str(); }
};

TEST_F(SoundDefinitionTest, VariantsPlayInTurnFromTheSecondAndAliasesShareTheTurn) {
    load("<sound id='one' path='a'/>");
    load("<sound id='v' path='v' count='3'/>");
    load("<sound id='alias' equals='v'/>");
    // A count of 1 or less, or one that is no number, means a single file, so no number is
    // appended to the path.
    for (const char* count : {"1", "0", "-2", "many"}) {
        load(std::string("<sound id='c' path='a' count='") + count + "'/>");
        EXPECT_EQ(next("c"), "data/a") << count;
    }
    EXPECT_EQ(next("one"), "data/a");
    EXPECT_EQ(next("v"), "data/v2");
    EXPECT_EQ(next("v"), "data/v3");
    // The alias takes the turn after v3, which wraps round to v1, and the next call on 'v' goes on
    // with v2.
    EXPECT_EQ(next("alias"), "data/v1");
    EXPECT_EQ(next("v"), "data/v2");
    traces.clear();
    load("<sound id='v' path='v' count='3'/>");
    EXPECT_EQ(traces, std::vector<std::string>{"Overwrite Sound: v"});
    // The new definition has a turn of its own and begins at the second variant again, while the
    // old one had reached v2 and so gives v3 through the alias.
    EXPECT_EQ(next("v"), "data/v2");
    EXPECT_EQ(next("alias"), "data/v3");  // the alias keeps the old definition
}

TEST_F(SoundDefinitionTest, UnknownIdsAnswerNullAtOnceAndLookupsReportOnlyNamedIds) {
    load("<sound id='ghost' equals='never'/>");
    std::vector<rt::Dynamic> got;
    Sound::play(rt::Dynamic("ghost"), false, 1.0, into(got));
    Sound::play(rt::Dynamic("nothing"), false, 1.0, into(got));
    // Both callbacks have run without any load being pumped, so a caller waiting for an answer is
    // not left hanging.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].isNull() && got[1].isNull());
    EXPECT_TRUE(traces.empty());
    // The id of an alias to nothing is registered, yet get finds no sound behind it and traces
    // that; empty and null ids answer null silently.
    EXPECT_TRUE(Sound::exists(rt::Dynamic("ghost")));
    EXPECT_TRUE(Sound::get(rt::Dynamic("ghost")).isNull());
    EXPECT_TRUE(Sound::get(rt::Dynamic("")).isNull());
    EXPECT_TRUE(Sound::get(rt::Dynamic()).isNull());
    EXPECT_EQ(traces, std::vector<std::string>{"No Sound found: ghost"});
}

TEST_F(SoundDefinitionTest, PlayAppliesTheIdsOwnVolumeAndLoopsSkipTheCooldown) {
    initDefaults();
    load("<sound id='hit' path='a'/>");
    load("<sound id='loud' equals='hit'/>");
    Sound::loadVolume(element("<volume name='hit' value='50'/>"));
    Sound::loadVolume(element("<volume name='loud' value='150'/>"));
    // An element without a value or without a name changes nothing: 'hit' still plays at half
    // volume below.
    Sound::loadVolume(element("<volume name='hit'/>"));
    Sound::loadVolume(element("<volume value='10'/>"));
    std::vector<rt::Dynamic> got;
    Sound::play(rt::Dynamic("hit"), false, 1.0, into(got));
    loadAll();
    Sound::play(rt::Dynamic("loud"), false, 1.0, into(got));  // same file, within the cooldown
    Sound::play(rt::Dynamic("loud"), true, 1.0, into(got));
    ASSERT_EQ(got.size(), 3u);
    // The value is a percentage applied to the default effect gain of 0.15: 50 gives 0.075, and
    // 150 gives 0.225 for the alias although it plays the same file.
    EXPECT_NEAR(channel(got[0])->get_volume(), 0.075, 1e-6);
    EXPECT_TRUE(got[1].isNull());
    EXPECT_NEAR(channel(got[2])->get_volume(), 0.225, 1e-6);
    // Voices and language files write the same table.
    Sound::setVolume(rt::String("hit"), 0.25);
    // setVolume takes the factor itself, not a percentage, and an id without an entry reads as 1.
    EXPECT_DOUBLE_EQ(Sound::getVolume(rt::Dynamic("hit")), 0.25);
    EXPECT_DOUBLE_EQ(Sound::getVolume(rt::Dynamic("other")), 1.0);
    EXPECT_DOUBLE_EQ(Sound::getVolume(rt::Dynamic()), 1.0);
    Sound::reset();
    EXPECT_DOUBLE_EQ(Sound::getVolume(rt::Dynamic("hit")), 1.0);
}

// A display object whose sounds carry twice as far.
class FarNode : public quonda::display::DisplayObject, public quonda::sound::Soundable {
public:
    double getSoundRange() override { return 2; }
};

class LocationSoundTest : public SoundDefinitionTest {
protected:
    void SetUp() override {
        SoundDefinitionTest::SetUp();
        initDefaults();
        load("<sound id='s' path='a'/>");
        load("<sound id='t' path='b'/>");
        // Cached and decoded, so that sounds start at once.
        SoundManager::playSFX(rt::String("data/a"), false, 1.0, rt::Dynamic(), false);
        // Playing without the cooldown leaves the path free, so the tests can play the same files
        // at once.
        SoundManager::playSFX(rt::String("data/b"), false, 1.0, rt::Dynamic(), false);
        loadAll();
        platform::Audio1::stopAll();
        node = rt::make<quonda::display::DisplayObject>();
    }
    // Places the node's origin at normalised window coordinates.
    void placeAt(double x, double y) {
        // Maps -1..1 to the 1280 by 720 window with y pointing up: (0, 0) is the pixel (640, 360),
        // and x = 0.75 is 1120.
        node->set_x((x + 1) * 640);
        node->set_y((1 - y) * 360);
    }
    rt::Ref<quonda::display::DisplayObject> node;
};

TEST_F(LocationSoundTest, TheVolumeFallsWithTheDistanceOutsideTheCentralQuarter) {
    app->root->addChild(node.get());
    rt::Ref<LocationSound> s = Sound::playLoc(rt::Dynamic("s"), node, nullptr, true);
    ASSERT_TRUE(s);
    struct Case {
        double x, y, scale, volume;
    };
    // At scale 1 and off along one axis the volume is 1.25 minus the distance, held within 0..1:
    // 0.75 gives 0.5 and 0.8 gives 0.45. A scale of 0 or less turns the falloff off, and at scale
    // 2 a distance of 1.5 is still heard at 0.75.
    const Case cases[] = {
        {0, 0, 1, 1},       {0.25, -0.25, 1, 1}, {0.75, 0, 1, 0.5}, {1.25, 0, 1, 0},
        {0, -0.8, 1, 0.45}, {5, 5, 0, 1},        {5, 5, -1, 1},     {1.5, 0, 2, 0.75},
    };
    for (const Case& c : cases) {
        placeAt(c.x, c.y);
        s->scale = c.scale;
        EXPECT_NEAR(s->getVol(), c.volume, 1e-9) << c.x << "," << c.y << " scale " << c.scale;
    }
    // The constructor takes the scale from getSoundRange of an object that is Soundable.
    auto far = rt::make<FarNode>();
    EXPECT_DOUBLE_EQ(
        rt::make<LocationSound>(far, rt::String("data/a"), 1.0, rt::make<quonda::renderer::Point2D>())->scale, 2.0);
}

TEST_F(LocationSoundTest, ASoundStartsOnceOnTheStageAndEndsWithItsObject) {
    rt::Ref<LocationSound> s = Sound::playLoc(rt::Dynamic("s"), node, nullptr, true);
    // Off the stage no channel is started, and a sound without a channel counts as stopped.
    EXPECT_TRUE(s->isStopped());
    EXPECT_EQ(platform::Audio1::playing(), 0);
    placeAt(0, 0);
    app->root->addChild(node.get());
    ASSERT_FALSE(s->isStopped());
    rt::Ref<AudioChannel> c = channel(s->channel);
    EXPECT_NEAR(c->get_volume(), 0.15, 1e-6);
    frame();
    // One frame leaves the volume at 0.2 although the object sits at the centre, and the channel
    // follows with 0.15 * 0.2 = 0.03.
    EXPECT_NEAR(s->volume, 0.2, 1e-9);
    EXPECT_NEAR(c->get_volume(), 0.03, 1e-6);
    app->root->removeChild(node.get());
    EXPECT_TRUE(c->get_finished());
    EXPECT_TRUE(s->isStopped());
    // Returning to the stage does not revive a sound that its object's removal has ended.
    app->root->addChild(node.get());
    EXPECT_TRUE(s->isStopped());
    EXPECT_EQ(platform::Audio1::playing(), 0);

    // Kept off the stage, it plays on at its peak.
    rt::Ref<LocationSound> kept =
        Sound::playLoc(rt::Dynamic("t"), node, rt::make<quonda::renderer::Point2D>(), true, 1.0, false);
    app->root->removeChild(node.get());
    ASSERT_FALSE(kept->isStopped());
    EXPECT_DOUBLE_EQ(kept->getVol(), 1.0);
    kept->stop();
    EXPECT_TRUE(kept->isStopped());
}

TEST_F(LocationSoundTest, ASilentOneShotNeverStartsAndAFinishedOneEndsNextFrame) {
    app->root->addChild(node.get());
    placeAt(3, 0);
    EXPECT_TRUE(Sound::playLoc(rt::Dynamic("s"), node)->isStopped());
    EXPECT_EQ(platform::Audio1::playing(), 0);
    // A loop does start at distance 3, at gain 0, whereas the one-shot above is dropped.
    rt::Ref<LocationSound> looping = Sound::playLoc(rt::Dynamic("t"), node, nullptr, true);
    ASSERT_FALSE(looping->isStopped());
    EXPECT_EQ(channel(looping->channel)->get_volume(), 0.0);
    looping->kill();

    placeAt(0, 0);
    setTime(11);  // past the cooldown of "a"
    rt::Ref<LocationSound> once = Sound::playLoc(rt::Dynamic("s"), node);
    ASSERT_FALSE(once->isStopped());
    mix(0.6);
    frame();
    EXPECT_TRUE(once->isStopped());
    EXPECT_FALSE(Sound::playLoc(rt::Dynamic("s"), nullptr));
    EXPECT_FALSE(Sound::playLoc(rt::Dynamic("none"), node));
}

TEST_F(LocationSoundTest, AChannelArrivingAfterTheEndIsStopped) {
    load("<sound id='slow' path='c'/>");
    app->root->addChild(node.get());
    rt::Ref<LocationSound> s = Sound::playLoc(rt::Dynamic("slow"), node, nullptr, true);
    EXPECT_TRUE(s->isStopped());  // loading
    s->kill();
    // The channel is delivered only now, after kill, and has to be stopped on arrival or it would
    // loop with no owner.
    loadAll();
    EXPECT_TRUE(s->isStopped());
    EXPECT_EQ(platform::Audio1::playing(), 0);
}

}  // namespace
}  // namespace soundtest
