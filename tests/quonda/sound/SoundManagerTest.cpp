/*
 * Tests the manager that turns paths into playing channels: effects with their cooldown, voices,
 * layered music, and the settings that scale them all. playSFX and playVoice answer through a
 * callback, at once if the file is cached and otherwise after loadAll, while playBGM puts its
 * channels in the static bgmc once they are loaded. The expected gains are products: the main
 * volume of 0.5 times a setting of 0.6 gives 0.3 for music and voices, and effects get half of
 * that, 0.15. Changed settings reach music at once but looping effects only at the next frame.
 */
#include <algorithm>
#include <cmath>

#include "SoundFixture.h"
#include "platform/AudioMixer.h"
#include "platform/Sound.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/Register.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/eventscript/EventHandler.h"

namespace soundtest {
namespace {

using quonda::common::Data;
using quonda::common::Storage;

class SoundManagerTest : public SoundFixture {
protected:
    // Plays the path and returns the channel the callback got (loading it first).
    rt::Dynamic effect(const char* path, bool loop = false, double volume = 1.0, bool cooldown = true) {
        // The callback has to run exactly once, whether the file loads, is missing or is refused,
        // and null stands for the latter two.
        std::vector<rt::Dynamic> got;
        SoundManager::playSFX(rt::String(path), loop, volume, into(got), cooldown);
        loadAll();
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? rt::Dynamic() : got[0];
    }
    // Returns the live entry: setting a value on it also updates the manager's volumes, which the
    // tests use in place of a settings screen.
    rt::Ref<Data> entry(const char* key) { return SoundManager::settings.as<Storage>()->get(rt::String(key)); }
};

TEST_F(SoundManagerTest, GainsAreZeroBeforeInitAndInitWritesTheDefaults) {
    EXPECT_EQ(channel(effect("data/a"))->get_volume(), 0.0);
    auto store = rt::make<Storage>();
    // Text is no valid volume, so init replaces the entry with the default of 0.6, while the float
    // stored for voices is kept.
    store->get(rt::String("sfx_vol"))->setString(rt::Dynamic("loud"));
    store->get(rt::String("voice_vol"))->setFloat(rt::Dynamic(0.9));
    SoundManager::init(rt::Dynamic(store));
    EXPECT_TRUE(entry("bgm_vol")->isFloat());
    EXPECT_TRUE(entry("sfx_vol")->isFloat());
    EXPECT_TRUE(entry("mute")->isBool());
    EXPECT_DOUBLE_EQ(SoundManager::SFX_VOL, 0.6);
    EXPECT_DOUBLE_EQ(SoundManager::VOICE_VOL, 0.9);
    entry("voice_vol")->setFloat(rt::Dynamic(0.6));

    // Uses another file than the first play, because the clock has not moved and 'data/a' is still
    // in its cooldown.
    EXPECT_NEAR(channel(effect("data/b"))->get_volume(), 0.15, 1e-6);
    std::vector<rt::Dynamic> plain, quiet;
    SoundManager::playVoice(rt::String("data/c"), 1.0, into(plain));
    // Voices look up their own volume by path in the table that Sound keeps, so 0.5 halves the
    // 0.3.
    quonda::sound::Sound::setVolume(rt::String("data/v1"), 0.5);
    SoundManager::playVoice(rt::String("data/v1"), 1.0, into(quiet));
    loadAll();
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_NEAR(channel(plain[0])->get_volume(), 0.3, 1e-6);
    EXPECT_NEAR(channel(quiet[0])->get_volume(), 0.15, 1e-6);
    SoundManager::playBGM(rt::Dynamic(list({"data/m/x"})));
    loadAll();
    ASSERT_EQ(music().size(), 1u);
    EXPECT_NEAR(music()[0]->get_volume(), 0.3, 1e-6);
}

// Volumes read from the settings file stay inside 0..1; NaN reads as the default.
TEST_F(SoundManagerTest, VolumesOutsideTheirRangeAreTakenInside) {
    auto store = rt::make<Storage>();
    store->get(rt::String("bgm_vol"))->setFloat(rt::Dynamic(1e38));
    store->get(rt::String("sfx_vol"))->setFloat(rt::Dynamic(std::nan("")));
    store->get(rt::String("voice_vol"))->setFloat(rt::Dynamic(-1e38));
    SoundManager::init(rt::Dynamic(store));
    EXPECT_EQ(SoundManager::BGM_VOL, 1.0);
    EXPECT_EQ(SoundManager::SFX_VOL, 0.6);
    EXPECT_EQ(SoundManager::VOICE_VOL, 0.0);
    // The limit also applies to a value set after init, not just to those init reads.
    entry("sfx_vol")->setFloat(rt::Dynamic(1e38));
    EXPECT_EQ(SoundManager::SFX_VOL, 1.0);
}

TEST_F(SoundManagerTest, MuteAndVolumeSettingsReachWhatPlays) {
    initDefaults();
    SoundManager::playBGM(rt::Dynamic(list({"data/m/x"})));
    const rt::Dynamic loop = effect("data/a", true);
    const rt::Dynamic once = effect("data/b");
    rt::Ref<AudioChannel> bgm = music()[0];

    entry("bgm_vol")->setFloat(rt::Dynamic(1.0));
    // Music is adjusted within the call: 0.5 * 1.0 = 0.5.
    EXPECT_NEAR(bgm->get_volume(), 0.5, 1e-6);
    entry("sfx_vol")->setFloat(rt::Dynamic(1.0));
    // The loop keeps its old gain until a frame updates it to 0.5 * 1.0 * 0.5 = 0.25. The one-shot
    // keeps the gain it started with.
    EXPECT_NEAR(channel(loop)->get_volume(), 0.15, 1e-6);
    frame();
    EXPECT_NEAR(channel(loop)->get_volume(), 0.25, 1e-6);
    EXPECT_NEAR(channel(once)->get_volume(), 0.15, 1e-6);

    SoundManager::toggleMute();
    EXPECT_TRUE(rt::toBool(entry("mute")->getBool()));
    EXPECT_TRUE(SoundManager::isMuted());
    EXPECT_EQ(bgm->get_volume(), 0.0);
    frame();
    EXPECT_EQ(channel(loop)->get_volume(), 0.0);
    SoundManager::toggleMute();
    // Unmuting restores the main volume of 0.5, and with it the music's gain under the changed
    // setting.
    EXPECT_EQ(SoundManager::MAIN_VOL, 0.5);
    EXPECT_NEAR(bgm->get_volume(), 0.5, 1e-6);

    // Muting for lack of focus leaves the entry alone; a toggle then writes the same false.
    SoundManager::setMuted(true);
    SoundManager::toggleMute();
    EXPECT_TRUE(SoundManager::isMuted());
    EXPECT_FALSE(rt::toBool(entry("mute")->getBool()));
}

TEST_F(SoundManagerTest, TheCooldownRefusesThePathForAMomentOnly) {
    initDefaults();
    // Played without the cooldown, 'data/b' does not block itself, so its play at 10.1 goes
    // through, while 'data/a' is blocked until 10.15.
    effect("data/b", false, 1.0, false);
    effect("data/a");
    struct Case {
        double time;
        const char* path;
        bool cooldown;
        bool plays;
    };
    // The order matters, as a play that uses the cooldown sets the next limit. The play at 10.1
    // that skips the cooldown does not extend it, nor do refusals, so 'data/a' is free again at
    // exactly 10.15. That play blocks it until 10.3, hence the refusal at 10.2.
    const Case cases[] = {
        {10.1, "data/a", true, false},   {10.1, "data/b", true, true},  {10.1, "data/a", false, true},
        {10.149, "data/a", true, false}, {10.15, "data/a", true, true}, {10.2, "data/a", true, false},
    };
    for (const Case& c : cases) {
        setTime(c.time);
        std::vector<rt::Dynamic> got;
        SoundManager::playSFX(rt::String(c.path), false, 1.0, into(got), c.cooldown);
        // Cached and decoded: the answer comes before playSFX returns.
        ASSERT_EQ(got.size(), 1u) << c.time << " " << c.path;
        EXPECT_EQ(channel(got[0]) != nullptr, c.plays) << c.time << " " << c.path;
    }
    // A missing file answers null, and blocks its path all the same.
    setTime(20);
    EXPECT_TRUE(effect("data/none").isNull());
    std::vector<rt::Dynamic> got;
    setTime(20.1);
    SoundManager::playSFX(rt::String("data/none"), false, 1.0, into(got));
    EXPECT_EQ(got.size(), 1u);
    // The limit is still 20 + 0.15: the refused request at 20.1 has not pushed it to 20.25.
    EXPECT_DOUBLE_EQ(rt::toNumber(SoundManager::sound_cooldown.as<rt::StringMap>()->get("data/none")), 20.15);
}

TEST_F(SoundManagerTest, MusicStartsOnceForOneListAndStopsForNone) {
    initDefaults();
    auto first = list({"data/m/x", "data/m/y"});
    SoundManager::playBGM(rt::Dynamic(first));
    EXPECT_TRUE(music().empty());  // loading
    loadAll();
    ASSERT_EQ(music().size(), 2u);
    rt::Ref<AudioChannel> x = music()[0];
    mix(0.2);
    // The same list object leaves the music running, and the new volume of 0.1 is ignored as well.
    SoundManager::playBGM(rt::Dynamic(first), 0.1);
    EXPECT_EQ(music()[0], x);
    EXPECT_NEAR(x->get_volume(), 0.3, 1e-6);
    // The same paths in another list are new music, from the start.
    SoundManager::playBGM(rt::Dynamic(list({"data/m/x", "data/m/y"})));
    // The files are cached by now, so the old channels are ended and the new ones started within
    // the call.
    EXPECT_TRUE(x->get_finished());
    ASSERT_EQ(music().size(), 2u);
    EXPECT_EQ(music()[0]->get_position(), 0.0);
    SoundManager::playBGM(rt::Dynamic(rt::makeArray()));
    EXPECT_TRUE(SoundManager::bgmc.isNull());
    EXPECT_TRUE(SoundManager::cur_bgm.isNull());
    SoundManager::playBGM(rt::Dynamic());
    EXPECT_TRUE(SoundManager::cur_bgm.isNull());

    // A missing part keeps the music loading for good.
    auto broken = list({"data/m/x", "data/m/none", "data/m/y"});
    SoundManager::playBGM(rt::Dynamic(broken));
    loadAll();
    // The list stays current and bgmc is an empty array rather than null: no part starts until all
    // of them are there, so the layers begin together.
    EXPECT_EQ(SoundManager::cur_bgm.asObject(), broken.get());
    ASSERT_TRUE(SoundManager::bgmc.as<rt::ArrayObj>());
    EXPECT_TRUE(music().empty());
    SoundManager::stopBGM();
    EXPECT_TRUE(SoundManager::bgmc.isNull());
    EXPECT_TRUE(SoundManager::cur_bgm.isNull());
}

TEST_F(SoundManagerTest, MusicThatDoesNotLoopReportsItsEndOnceAheadByTheLead) {
    initDefaults();
    loadAll();
    int ends = 0, starts = 0;
    const rt::Dynamic onEnd = rt::makeFunction([&](rt::Args) { return rt::Dynamic(++ends); }, 0);
    const rt::Dynamic onStart = rt::makeFunction([&](rt::Args) { return rt::Dynamic(++starts); }, 0);
    // The tone is 0.5 s long, so with a lead of 0.2 the end is due at 0.3. After 0.25 s nothing is
    // reported, and after 0.31 s the next frame does so.
    SoundManager::playBGM(rt::Dynamic(list({"data/m/x"})), 1.0, false, onEnd, 0.2, onStart);
    loadAll();
    EXPECT_EQ(starts, 1);
    mix(0.25);
    frame();
    EXPECT_EQ(ends, 0);
    mix(0.06);
    frame();
    // A second frame past the point must not report the end again.
    frame();
    EXPECT_EQ(ends, 1);

    // Replaced before its end: never reported.
    SoundManager::playBGM(rt::Dynamic(list({"data/m/y"})), 1.0, false, onEnd, 0);
    loadAll();
    // Stopping drops the end callback along with the music, so the time mixed afterwards reports
    // nothing.
    SoundManager::stopBGM();
    mix(1.0);
    frame();
    EXPECT_EQ(ends, 1);
}

TEST_F(SoundManagerTest, MusicIsStreamedFromItsFileWhileEffectsAreDecodedOnceAndCached) {
    initDefaults();
    // An effect's sound is decoded before its first play; later plays start at once.
    effect("data/a");
    std::vector<rt::Dynamic> sounds;
    SoundManager::loadMusic(rt::String("data/a"), into(sounds));
    ASSERT_EQ(sounds.size(), 1u);  // in the cache: answered at once
    ASSERT_TRUE(sounds[0].as<platform::Sound>());
    EXPECT_TRUE(sounds[0].as<platform::Sound>()->get_uncompressedData());

    // Music: handed over and played compressed, from a buffer far smaller than the piece.
    SoundManager::playBGM(rt::Dynamic(list({"data/m/x"})));
    loadAll();
    ASSERT_EQ(music().size(), 1u);
    rt::Ref<AudioChannel> x = music()[0];
    ASSERT_TRUE(x);
    EXPECT_NEAR(x->get_length(), 0.5, 1e-9);
    int64_t most = 0;
    // 40 steps of 0.02 s make 0.8 s, which takes the 0.5 s piece past its loop point and leaves it
    // at 0.3. Taking the maximum over the steps also covers the refill at the loop.
    for (int i = 0; i < 40; ++i) {
        mix(0.02);
        most = std::max(most, x->bufferedSamples());
    }
    EXPECT_GT(most, 0);
    // The buffer limit is given in frames and bufferedSamples counts samples, two for each frame.
    EXPECT_LE(most, int64_t{platform::AudioMixer::kStreamBufferFrames} * 2);
    EXPECT_LT(most, int64_t{11025} * 2);
    EXPECT_NEAR(x->get_position(), 0.3, 0.01);
    SoundManager::loadMusic(rt::String("data/m/x"), into(sounds));
    ASSERT_EQ(sounds.size(), 2u);
    // Playing has not left a decoded copy in the cached sound: the whole piece would otherwise
    // stay in memory.
    EXPECT_FALSE(sounds[1].as<platform::Sound>()->get_uncompressedData());

    // _playMusic streams at the gain given; stopping the music ends and empties its channels.
    rt::Ref<AudioChannel> direct = SoundManager::_playMusic(sounds[1], false, 0.2);
    ASSERT_TRUE(direct);
    EXPECT_NEAR(direct->get_volume(), 0.2, 1e-6);
    mix(0.1);
    EXPECT_GT(direct->bufferedSamples(), 0);
    // The channel from _playMusic belongs to the caller, so it is stopped here, apart from the
    // music that stopBGM ends.
    direct->stop();
    SoundManager::stopBGM();
    EXPECT_TRUE(x->get_finished());
    EXPECT_EQ(x->bufferedSamples(), 0);
    EXPECT_FALSE(sounds[1].as<platform::Sound>()->get_uncompressedData());
}

TEST_F(SoundManagerTest, CutMusicEndsAndReportsItsEndLoopingOrNot) {
    initDefaults();
    const std::string tone = toneBytes();
    // Drops the last 300 bytes, so the stream gives out before its proper end.
    folder.write("data/m/cut.ogg", tone.substr(0, tone.size() - 300));
    int ends = 0;
    const rt::Dynamic onEnd = rt::makeFunction([&](rt::Args) { return rt::Dynamic(++ends); }, 0);
    SoundManager::playBGM(rt::Dynamic(list({"data/m/cut"})), 1.0, false, onEnd, 0);
    loadAll();
    ASSERT_EQ(music().size(), 1u);
    rt::Ref<AudioChannel> once = music()[0];
    ASSERT_TRUE(once);
    mix(1.0);
    frame();
    EXPECT_TRUE(once->get_finished());
    // A piece that gives out early still reports its end, so music waiting for it can move on.
    EXPECT_EQ(ends, 1);

    SoundManager::playBGM(rt::Dynamic(list({"data/m/cut"})), 1.0, true);
    loadAll();
    rt::Ref<AudioChannel> looping = music()[0];
    ASSERT_TRUE(looping);
    // Four times the length of the tone: a loop that kept returning to the start of the cut file
    // would still be running.
    mix(2.0);
    EXPECT_TRUE(looping->get_finished());
    SoundManager::updateBGM();
    EXPECT_EQ(platform::Audio1::playing(), 0);
}

TEST_F(SoundManagerTest, FadesPeaksAndLingeringChannels) {
    initDefaults();
    auto paths = list({"data/m/x"});
    SoundManager::playBGM(rt::Dynamic(paths), 1.0, true);
    loadAll();
    rt::Ref<AudioChannel> x = music()[0];
    SoundManager::fadeBGM(0.5);
    EXPECT_NEAR(x->get_volume(), 0.15, 1e-6);
    // With false as second argument a fade to 0 leaves the channel running silently, so a later
    // change of volume can bring it back.
    SoundManager::fadeBGM(0, false);
    EXPECT_EQ(x->get_volume(), 0.0);
    EXPECT_FALSE(x->get_finished());
    // The peak of 0.5 becomes the music's volume, 0.3 * 0.5 = 0.15, even though it had been faded
    // to 0.
    SoundManager::setBGMPeak(0.5);
    EXPECT_NEAR(SoundManager::bgm_vol, 0.5, 1e-9);
    EXPECT_NEAR(x->get_volume(), 0.15, 1e-6);
    SoundManager::setBGMPeak(1.0);
    EXPECT_NEAR(x->get_volume(), 0.3, 1e-6);
    // A peak of 0 silences the music without losing its volume.
    SoundManager::setBGMPeak(0);
    EXPECT_EQ(x->get_volume(), 0.0);
    SoundManager::setBGMPeak(1.0);
    // Without the remembered volume the music would stay silent once the peak is raised again.
    EXPECT_DOUBLE_EQ(SoundManager::bgm_vol, 1.0);
    EXPECT_NEAR(x->get_volume(), 0.3, 1e-6);
    // Here the fade to 0 does stop the channels, but the list remains the current music.
    SoundManager::fadeBGM(0);
    EXPECT_TRUE(x->get_finished());
    EXPECT_EQ(SoundManager::cur_bgm.asObject(), paths.get());
    SoundManager::playBGM(rt::Dynamic(paths));
    // As the list is still current, asking for it again does not restart it; the new list below
    // does.
    EXPECT_TRUE(SoundManager::bgmc.isNull());

    // Lingering channels play on at their gain until the next update, then follow the new
    // music's gain; finished ones leave the list there.
    SoundManager::playBGM(rt::Dynamic(list({"data/m/x"})), 1.0);
    loadAll();
    rt::Ref<AudioChannel> old = music()[0];
    // Moves the channels from bgmc to the lingering list without stopping them, which makes room
    // for the next music to start beside them.
    SoundManager::setLingeringBGM();
    EXPECT_TRUE(SoundManager::bgmc.isNull());
    SoundManager::playBGM(rt::Dynamic(list({"data/m/y"})), 0.5);
    loadAll();
    EXPECT_NEAR(old->get_volume(), 0.3, 1e-6);
    SoundManager::updateBGM();
    // The update applies the new music's volume to the old channel too: 0.3 * 0.5 = 0.15.
    EXPECT_NEAR(old->get_volume(), 0.15, 1e-6);
    old->stop();
    SoundManager::updateBGM();
    EXPECT_TRUE(SoundManager::lingering_bgmc.as<rt::ArrayObj>()->items.empty());
    SoundManager::setLingeringBGM();
    // The list now holds the channel of 'data/m/y', and stopping it ends the last sound playing.
    SoundManager::stopLingeringBGM();
    EXPECT_TRUE(SoundManager::lingering_bgmc.as<rt::ArrayObj>()->items.empty());
    EXPECT_EQ(platform::Audio1::playing(), 0);
}

}  // namespace
}  // namespace soundtest

namespace soundtest {
namespace {

// A game application whose local state the test sets.
class StateApp : public quonda::adv::AdvApp {
public:
    rt::Dynamic state;
    rt::Dynamic getLocalState() override { return state; }
};

class LoopingEffectTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        quonda::adv::registerClasses();
        // The base SetUp has already created an application, so the current instance is cleared
        // before StateApp takes its place.
        quonda::app::Application::setInstance(nullptr);
        game = rt::make<StateApp>();
        // frame dispatches to app, so it has to be the game application for the effect's listener
        // to be called.
        app = game;
        initDefaults();
    }
    void TearDown() override {
        // The application goes with the collection the base runs last.
        game = nullptr;
        // These statics outlive the application and are cleared so that nothing of it reaches the
        // next test. The base TearDown comes after them because its collection can free only what
        // is no longer held.
        quonda::adv::AdvApp::settings = nullptr;
        quonda::adv::AdvApp::_saves = nullptr;
        quonda::common::Settings::settings = nullptr;
        quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
        SoundFixture::TearDown();
    }
    // Counts the enterFrame listeners on the game, which shows whether an effect has removed its
    // own after stopping.
    int32_t listeners() { return quonda::adv::AdvApp::countListeners(rt::Dynamic(game), rt::String("enterFrame")); }
    rt::Ref<StateApp> game;
};

TEST_F(LoopingEffectTest, ALoopingEffectStopsInTheFrameTheLocalStateChanges) {
    game->state = rt::Dynamic(rt::String("title"));
    std::vector<rt::Dynamic> got;
    SoundManager::playSFX(rt::String("data/a"), true, 1.0, into(got));
    loadAll();
    ASSERT_EQ(got.size(), 1u);
    rt::Ref<AudioChannel> loop = got[0].asRef<AudioChannel>();
    const int32_t listening = listeners();
    // A new string with equal text, so the state is compared by value: a comparison of objects
    // would stop the loop here.
    game->state = rt::Dynamic(rt::String("title"));  // the same text: no change
    frame();
    EXPECT_FALSE(loop->get_finished());
    EXPECT_EQ(listeners(), listening);
    game->state = rt::Dynamic(rt::String("game"));
    frame();
    EXPECT_TRUE(loop->get_finished());
    // The effect takes its listener off when it stops; otherwise one would pile up for each loop
    // played.
    EXPECT_EQ(listeners(), listening - 1);
}

}  // namespace
}  // namespace soundtest
