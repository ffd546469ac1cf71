// How suspending nodes hand out their resume and how the chain goes on: one-shot resumes,
// resumes that arrive while their node runs, sounds waiting for their channel to finish, menu
// counts, waits of no length, chains started inside chains, and the achievement and music nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AdvNodeFixture.h"
#include "quonda/achievement/Achievements.h"
#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Storage.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/sound/FadeMusic.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Register.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/Function.h"
#include "support/AssetFolder.h"

namespace advtest {
namespace {

// What the achievements heard.
struct Services {
    // Static so that the achievement listener, which captures nothing, can reach it. TearDown
    // empties it, or gains would show up in the next test.
    static inline std::vector<std::string> calls;
};

// Reads the whole tone file in binary mode, so no byte is changed on the way. The text is empty if
// the file cannot be opened.
std::string toneBytes() {
    std::ifstream in(SOUND_TONE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds working sounds, musics and achievements to the node fixture. Nearly all of this state is
// static in the sound and achievement classes, so SetUp and TearDown both clear it. Audio advances
// just when a test calls mix, which lets a test place the end of a sound exactly between two
// frames.
class ResumeTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        quonda::sound::registerClasses();
        // Sounds "bell" and "hum" (half a second of tone each) and musics "tune" and "calm";
        // nothing reaches a device: the test mixes the output itself.
        platform::Audio1::setDeviceEnabled(false);
        platform::Audio1::stopAll();
        quonda::common::Assets::reset();
        quonda::common::Assets::soundCache = rt::Dynamic(rt::make<rt::StringMap>());
        // Clears what an earlier test left in the statics before the manager is set up anew.
        resetSound();
        quonda::sound::SoundManager::init(rt::Dynamic(rt::make<quonda::common::Storage>()));
        const std::string tone = toneBytes();
        // All four files hold the same tone. They must exist before the elements below name them
        // by path.
        for (const char* name : {"bell", "hum", "m/x", "m/y"}) folder.write(std::string("data/") + name + ".ogg", tone);
        for (const char* id : {"bell", "hum"})
            quonda::sound::Sound::load(element(std::string("<sound id='") + id + "' path='" + id + "'/>"),
                                       rt::String("data/"));
        for (const char* music : {"<music id='tune' path='m/x'/>", "<music id='calm' path='m/y'/>"})
            quonda::sound::Music::load(rt::make<quonda::eventscript::XmlPath>(element(music), rt::String("data/")));
        // The real store of achievements, without a settings file; each gain is heard.
        saved = quonda::achievement::Achievements::instance();
        auto store = rt::make<quonda::achievement::Achievements>();
        store->addEventListener(
            rt::String(quonda::achievement::Achievements::GAIN_ACHIEVEMENT), rt::makeFunction([](rt::Args a) {
                auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>();
                Services::calls.push_back("gain " + rt::toText(e ? e->object : rt::Dynamic()).str());
                return rt::Dynamic();
            }));
        // Replaces the shared instance that the achievement nodes use. The previous one is kept in
        // saved and put back by TearDown.
        quonda::achievement::Achievements::instance() = store;
    }
    void TearDown() override {
        Services::calls.clear();
        quonda::achievement::Achievements::instance() = saved;
        // Loads still under way are brought to their end before the sound state they belong to is
        // cleared.
        testsupport::pumpLoads();
        platform::Audio1::stopAll();
        resetSound();
        AdvNodeTest::TearDown();
    }
    static void resetSound() {
        quonda::sound::SoundManager::reset();
        quonda::sound::Sound::reset();
        quonda::sound::Music::reset();
        quonda::sound::Music::current = rt::Dynamic();
        // A running fade is stopped first, since dropping the reference to it would not by itself
        // end it.
        if (auto* f = quonda::sound::FadeMusic::running()) f->stop();
        quonda::sound::FadeMusic::instance = rt::Dynamic();
    }
    // Seconds of output mixed, as the audio thread would.
    static void mix(double seconds) {
        // Two floats per frame, one for each stereo channel.
        std::vector<float> out(4096 * 2);
        // At 44100 frames a second, one second is ten blocks of 4096 and a last one of 3140. The
        // min keeps that last block from mixing too much.
        for (auto frames = static_cast<int64_t>(seconds * 44100); frames > 0; frames -= 4096)
            platform::Audio1::mix(out.data(), static_cast<int32_t>(std::min<int64_t>(frames, 4096)));
    }
    // The music switch under way: its target, and whether that target loops.
    static std::string fading() {
        const quonda::sound::FadeMusic* f = quonda::sound::FadeMusic::running();
        if (!f) return "none";
        // A fade without a music leads to silence.
        return (f->music ? rt::toText(f->music->id).str() : "silence") + (f->loops ? " loop" : " once");
    }
    testsupport::AssetFolder folder{"advsound"};
    rt::Ref<quonda::achievement::Achievements> saved;
    int warnings() const {
        int n = 0;
        // The search may match at position 0 alone, which makes it a prefix test. The comparison
        // adds 1 for each trace that passes.
        for (const std::string& t : traces) n += t.rfind("WARNING: ", 0) == 0;
        return n;
    }
    static rt::Ref<platform::Xml> element(const std::string& text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
};

TEST_F(ResumeTest, ASoundWaitsForItsChannelToFinishAndKeepsItUnderItsName) {
    run("<e><sound id='\"bell\"' volume='0.5' name='ch'/><script>note('after')</script></e>");
    // The channel is there once the sound file has been loaded, so the loads are pumped before the
    // variable is read.
    ASSERT_TRUE(testsupport::pumpLoads());
    auto* channel = vars->get("ch").as<platform::AudioChannel>();
    ASSERT_NE(channel, nullptr);
    // The attribute is not the final volume: it goes through the manager's effect volume.
    EXPECT_NEAR(channel->get_volume(), quonda::sound::SoundManager::getSFXVolume(0.5), 1e-6);
    // Frames alone do not move the audio on. Nothing has been mixed yet, so the channel is
    // unfinished and the node keeps waiting.
    frames("enterFrame", 5);
    EXPECT_TRUE(log.empty());  // still playing
    // One second is more than the half second of tone, so the channel reaches its end.
    mix(1);
    ASSERT_TRUE(channel->get_finished());
    // The node looks at the channel on a frame event, so the chain goes on at the next frame and
    // not inside mix.
    frames("enterFrame", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(ResumeTest, AnUnknownSoundOrALoopGoesOnAtOnce) {
    run("<e><sound id='nosuch' name='ch'/><script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    // The name is set even when the sound is unknown. A script can read the variable and finds
    // null.
    EXPECT_TRUE(vars->exists(rt::String("ch")));
    EXPECT_TRUE(vars->get("ch").isNull());
    log.clear();
    run("<e><sound id='hum' loop='true' name='ch'/><script>note('after')</script></e>");
    ASSERT_TRUE(testsupport::pumpLoads());  // once it plays
    // A loop has no end to wait for, so the node resumes when playback starts.
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    auto* channel = vars->get("ch").as<platform::AudioChannel>();
    ASSERT_NE(channel, nullptr);
    mix(1);
    EXPECT_FALSE(channel->get_finished());  // the loop plays on
}

TEST_F(ResumeTest, ANodeResumedWhileItRunsLetsTheRunnerGoOnWithoutNesting) {
    addWindow("dialogue", "<w/>");
    // Each of these nodes is finished by the time it returns: an unknown sound, a menu with one
    // option, an empty menu and a fork whose child does not wait.
    for (const char* node : {"<sound id='nosuch'/>", "<menu><choice id='only'/></menu>", "<menu/>",
                             "<fork modal='true'><script>note('forked')</script></fork>"}) {
        SCOPED_TRACE(node);
        log.clear();
        auto h = handler("<e><script>note('next')</script></e>");
        // Nothing after the node may run inside it: the runner takes the next element itself.
        EXPECT_FALSE(h->handleNode(element(node)));
        EXPECT_TRUE(log.empty() || log == std::vector<std::string>{"forked"});
        h->start();
        EXPECT_EQ(log.back(), "done");
    }
    // The resume call during the node and the runner's own step must not count as two resumes.
    EXPECT_EQ(warnings(), 0);
}

TEST_F(ResumeTest, AResumeRunsTheChainOnceAndWarnsAtASecondCall) {
    auto h = run("<e><dialogue text='hi'/><script>note('after')</script></e>");
    ASSERT_EQ(h->boxes.size(), 1u);
    // The resume is taken out of the box, so that it can be called twice without going through the
    // window.
    const rt::Dynamic resume = field(h->boxes[0], "onClose");
    rt::call(resume, {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    // The second call must leave the log as it is. It produces one warning, which names the
    // element so that the script's author can find it.
    rt::call(resume, {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    ASSERT_EQ(warnings(), 1);
    EXPECT_NE(traces.back().find("dialogue"), std::string::npos) << traces.back();
}

TEST_F(ResumeTest, TenThousandImmediateResumesRunInOneLoop) {
    vars->set("played", rt::Dynamic(0));
    // Every pass contains a node that resumes at once. If each resume ran the rest of the chain
    // inside itself, the stack would grow with each of the 10000 passes. The counter shows that
    // none was skipped.
    run("<e><repeat count='10000'><sound id='nosuch'/><script>played = played + 1</script></repeat></e>");
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    for (const std::string& t : traces) EXPECT_EQ(t.find("Stack overflow"), std::string::npos) << t;
    EXPECT_EQ(rt::toInt(vars->get("played")), 10000);
}

TEST_F(ResumeTest, AMenuCountIsKeptWithinItsOptions) {
    struct Case {
        const char* count;
        int32_t kept;
        int warnings;
    };
    // The menu has two options, so 5 is lowered to 2 and -1 raised to 0, each with a warning. 0
    // and 2 are within range and pass silently.
    for (const Case& c : {Case{"2", 2, 0}, Case{"0", 0, 0}, Case{"5", 2, 1}, Case{"-1", 0, 1}}) {
        SCOPED_TRACE(c.count);
        traces.clear();
        auto h = run(std::string("<e><menu count='") + c.count + "'><choice id='a'/><choice id='b'/></menu></e>");
        ASSERT_EQ(h->choices.size(), 1u);
        EXPECT_EQ(field(h->choices[0], "count").asInt(), c.kept);
        EXPECT_EQ(warnings(), c.warnings);
    }
}

TEST_F(ResumeTest, AModalWaitOfNoLengthHoldsOneFrameAndSecondsCountSixty) {
    // A missing length and a length of 0 mean the same. Even then the chain waits for one frame
    // instead of going on at once.
    for (const char* wait : {"<wait/>", "<wait frames='0'/>"}) {
        SCOPED_TRACE(wait);
        log.clear();
        run(std::string("<e>") + wait + "<script>note('after')</script></e>", onStage());
        EXPECT_TRUE(log.empty());
        playFrames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    }
    log.clear();
    run("<e><wait seconds='1'/><script>note('after')</script></e>", onStage());
    // One second is 60 frames, so 59 must not be enough and the next one must be.
    playFrames(59);
    EXPECT_TRUE(log.empty());
    playFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(ResumeTest, ChainsStartedInsideChainsStopPastTwoHundred) {
    // Wraps the innermost script in the given number of forks. Each fork starts its chain while
    // the one around it is still starting, so the depth equals the number of nested starts.
    auto nested = [](int depth) {
        std::string text = "<script>note('deepest')</script>";
        for (int i = 0; i < depth; ++i) text = "<fork>" + text + "</fork>";
        return "<e>" + text + "<script>note('after')</script></e>";
    };
    run(nested(quonda::adv::AdvEventHandler::kMaxNestedStarts));
    EXPECT_EQ(log, (std::vector<std::string>{"deepest", "after", "done"}));
    log.clear();
    traces.clear();
    // One level too many: the innermost chain is refused and "deepest" is missing, while the outer
    // chain still runs to its end.
    run(nested(quonda::adv::AdvEventHandler::kMaxNestedStarts + 1));
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    ASSERT_FALSE(traces.empty());
    // The first trace must be the limit's own message, which shows that the limit stopped the
    // chain.
    EXPECT_NE(traces[0].find("More than 200 chains"), std::string::npos) << traces[0];
}

TEST_F(ResumeTest, AchievementAndMusicNodesCallTheirServices) {
    // The music id is evaluated first: "which" is a variable that holds "tune". The runs below
    // name a music directly, with no variable of that name set.
    vars->set("which", rt::Dynamic(rt::String("tune")));
    run("<e><achievement id='first'/><achievement eval='\"sec\" + \"ond\"'/><achievement eval='null'/>"
        "<music id='which' frames='30'/></e>");
    // The id attribute is taken as written and eval is an expression. One that gives null still
    // reaches the achievements, as the third entry shows.
    EXPECT_EQ(Services::calls, (std::vector<std::string>{"gain first", "gain second", "gain null"}));
    EXPECT_EQ(fading(), "tune loop");
    EXPECT_DOUBLE_EQ(quonda::sound::FadeMusic::running()->maxFrames, 30);
    // Without frames the music switches at once; without an id it fades to silence.
    run("<e><music id='calm' loop='false'/></e>");
    EXPECT_EQ(fading(), "none");
    EXPECT_EQ(rt::toText(quonda::sound::Music::getCurrentId()).str(), "calm");
    run("<e><music seconds='1'/></e>");
    EXPECT_EQ(fading(), "silence loop");
    // The fade length is kept in frames, so one second becomes 60.
    EXPECT_DOUBLE_EQ(quonda::sound::FadeMusic::running()->maxFrames, 60);
    run("<e><music id='tune' frames='5' loop='false'/></e>");
    EXPECT_EQ(fading(), "tune once");
    EXPECT_EQ(log, (std::vector<std::string>{"done", "done", "done", "done"}));
}

TEST_F(ResumeTest, AChainThroughADialogueAMenuAndAWindowLeavesNothingBehind) {
    addWindow("dialogue", "<w/>");
    addWindow("note", "<w/>");
    // Variables held by the fixture would stay alive past the handler and distort the count.
    vars = nullptr;  // the chain makes its own
    rt::Collector::collect();
    // The baseline is taken after a collection, so garbage from the setup is not counted.
    const int64_t before = rt::RefObj::liveCount();
    {
        // The handler lives inside this block, so the local reference to it is gone before the
        // final count. Each window is closed in turn: the dialogue's close opens the menu, the
        // menu's close opens the window, and that one's close ends the chain.
        auto h = run(
            "<e><dialogue var='box' text='hi'/><menu><choice id='a'><script>note('a')</script></choice>"
            "<choice id='b'/></menu><window id='note' var='w'/></e>");
        rt::call(field(h->boxes.at(0), "close"), {});
        ASSERT_EQ(h->choices.size(), 1u);
        // Action first, then close, the same order the choice window follows.
        rt::call(field(h->choices[0], "actions").as<rt::ArrayObj>()->items.at(0), {});
        rt::call(field(h->choices[0], "close"), {});
        ASSERT_EQ(h->windows.size(), 1u);
        rt::call(field(h->windows[0], "close"), {});
        EXPECT_EQ(log, (std::vector<std::string>{"a", "done"}));
    }
    app->screen->shown.clear();  // what the region showed, as a closed screen lets go
    // Handlers, windows and their close functions can refer to each other in cycles, which
    // reference counting alone does not free. The collector has to run before the counts are
    // compared.
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace advtest
