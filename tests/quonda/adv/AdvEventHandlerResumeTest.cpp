// How suspending nodes hand out their resume and how the chain goes on: one-shot resumes,
// resumes that arrive while their node runs, sounds waiting for their channel, menu counts,
// waits of no length, chains started inside chains, and the nodes that only call a service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvNodeFixture.h"
#include "quonda/achievement/Achievements.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"

namespace advtest {
namespace {

// A playing sound as the node sees it: only whether it has finished.
class FakeChannel : public rt::RefObj {
    RT_CLASS(FakeChannel)
public:
    bool finished = false;
};

// The sound and music services the nodes reach by name, and what the achievements heard.
// play answers at once: null for the id "nosuch", else a new channel. The classes stay
// registered for the later tests of the program, where windows play their sounds without a
// callback.
struct Services {
    static inline std::vector<std::string> calls;
    static inline std::vector<rt::Ref<FakeChannel>> channels;
};

class FakeSound : public rt::RefObj {
    RT_CLASS(FakeSound)
public:
    static void play(const rt::Dynamic& id, bool loop, double volume, const rt::Dynamic& callback) {
        Services::calls.push_back("play " + rt::toText(id).str() + (loop ? " loop " : " ") + rt::toText(volume).str());
        rt::Dynamic channel;
        if (rt::toText(id).str() != "nosuch") {
            Services::channels.push_back(rt::make<FakeChannel>());
            channel = rt::Dynamic(Services::channels.back());
        }
        if (!callback.isNull()) rt::call(callback, {channel});
    }
};

class FakeMusic : public rt::RefObj {
    RT_CLASS(FakeMusic)
public:
    static void set(const rt::Dynamic& id, double frames, const rt::Dynamic& loop) {
        Services::calls.push_back("music " + rt::toText(id).str() + " " + rt::toText(frames).str() + " " +
                                  rt::toText(loop).str());
    }
};

}  // namespace
}  // namespace advtest

void advtest::FakeChannel::reflect(rt::ClassBuilder<FakeChannel>& c) {
    c.name("test.FakeChannel").noCtor().field("finished", &FakeChannel::finished);
}
void advtest::FakeSound::reflect(rt::ClassBuilder<FakeSound>& c) {
    c.name("com.brellwick.quonda.sound.Sound").noCtor().staticMethod("play", &FakeSound::play);
}
void advtest::FakeMusic::reflect(rt::ClassBuilder<FakeMusic>& c) {
    c.name("com.brellwick.quonda.sound.FadeMusic").noCtor().staticMethod("set", &FakeMusic::set, {rt::Dynamic()});
}

namespace advtest {
namespace {

class ResumeTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        rt::registerClass<FakeChannel>();
        rt::registerClass<FakeSound>();
        rt::registerClass<FakeMusic>();
        // The real store of achievements, without a settings file; each gain is heard.
        saved = quonda::achievement::Achievements::instance();
        auto store = rt::make<quonda::achievement::Achievements>();
        store->addEventListener(
            rt::String(quonda::achievement::Achievements::GAIN_ACHIEVEMENT), rt::makeFunction([](rt::Args a) {
                auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>();
                Services::calls.push_back("gain " + rt::toText(e ? e->object : rt::Dynamic()).str());
                return rt::Dynamic();
            }));
        quonda::achievement::Achievements::instance() = store;
    }
    void TearDown() override {
        Services::calls.clear();
        Services::channels.clear();
        quonda::achievement::Achievements::instance() = saved;
        AdvNodeTest::TearDown();
    }
    rt::Ref<quonda::achievement::Achievements> saved;
    int warnings() const {
        int n = 0;
        for (const std::string& t : traces) n += t.rfind("WARNING: ", 0) == 0;
        return n;
    }
    static rt::Ref<platform::Xml> element(const std::string& text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
};

TEST_F(ResumeTest, ASoundWaitsForItsChannelToFinishAndKeepsItUnderItsName) {
    run("<e><sound id='\"bell\"' volume='0.5' name='ch'/><script>note('after')</script></e>");
    EXPECT_EQ(Services::calls, std::vector<std::string>{"play bell 0.5"});
    ASSERT_EQ(Services::channels.size(), 1u);
    EXPECT_EQ(vars->get("ch").asObject(), Services::channels[0].get());
    frames("enterFrame", 5);
    EXPECT_TRUE(log.empty());
    Services::channels[0]->finished = true;
    frames("enterFrame", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(ResumeTest, AnUnknownSoundOrALoopGoesOnAtOnce) {
    struct Case {
        const char* sound;
        const char* call;
    };
    for (const Case& c : {Case{"<sound id='nosuch' name='ch'/>", "play nosuch 1"},
                          Case{"<sound id='hum' loop='true' name='ch'/>", "play hum loop 1"}}) {
        SCOPED_TRACE(c.sound);
        log.clear();
        Services::calls.clear();
        run(std::string("<e>") + c.sound + "<script>note('after')</script></e>");
        EXPECT_EQ(Services::calls, std::vector<std::string>{c.call});
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
        EXPECT_TRUE(vars->exists(rt::String("ch")));
    }
    EXPECT_FALSE(Services::channels.back()->finished);  // the loop plays on
}

TEST_F(ResumeTest, ANodeResumedWhileItRunsLetsTheRunnerGoOnWithoutNesting) {
    addWindow("dialogue", "<w/>");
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
    EXPECT_EQ(warnings(), 0);
}

TEST_F(ResumeTest, AResumeRunsTheChainOnceAndWarnsAtASecondCall) {
    auto h = run("<e><dialogue text='hi'/><script>note('after')</script></e>");
    ASSERT_EQ(h->boxes.size(), 1u);
    const rt::Dynamic resume = field(h->boxes[0], "onClose");
    rt::call(resume, {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    rt::call(resume, {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    ASSERT_EQ(warnings(), 1);
    EXPECT_NE(traces.back().find("dialogue"), std::string::npos) << traces.back();
}

TEST_F(ResumeTest, TenThousandImmediateResumesRunInOneLoop) {
    run("<e><repeat count='10000'><sound id='nosuch'/></repeat></e>");
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    for (const std::string& t : traces) EXPECT_EQ(t.find("Stack overflow"), std::string::npos) << t;
    EXPECT_EQ(Services::calls.size(), 10000u);
}

TEST_F(ResumeTest, AMenuCountIsKeptWithinItsOptions) {
    struct Case {
        const char* count;
        int32_t kept;
        int warnings;
    };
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
    playFrames(59);
    EXPECT_TRUE(log.empty());
    playFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(ResumeTest, ChainsStartedInsideChainsStopPastTwoHundred) {
    auto nested = [](int depth) {
        std::string text = "<script>note('deepest')</script>";
        for (int i = 0; i < depth; ++i) text = "<fork>" + text + "</fork>";
        return "<e>" + text + "<script>note('after')</script></e>";
    };
    run(nested(quonda::adv::AdvEventHandler::kMaxNestedStarts));
    EXPECT_EQ(log, (std::vector<std::string>{"deepest", "after", "done"}));
    log.clear();
    traces.clear();
    run(nested(quonda::adv::AdvEventHandler::kMaxNestedStarts + 1));
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces[0].find("More than 200 chains"), std::string::npos) << traces[0];
}

TEST_F(ResumeTest, AchievementAndMusicNodesCallTheirServices) {
    vars->set("which", rt::Dynamic(rt::String("tune")));
    run("<e><achievement id='first'/><achievement eval='\"sec\" + \"ond\"'/><achievement eval='null'/>"
        "<music id='which' frames='30'/><music id='calm' loop='false'/><music seconds='1'/></e>");
    EXPECT_EQ(Services::calls, (std::vector<std::string>{"gain first", "gain second", "gain null", "music tune 30 true",
                                                          "music calm 0 false", "music null 60 null"}));
    EXPECT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(ResumeTest, AChainThroughADialogueAMenuAndAWindowLeavesNothingBehind) {
    addWindow("dialogue", "<w/>");
    addWindow("note", "<w/>");
    vars = nullptr;  // the chain makes its own
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    {
        auto h = run(
            "<e><dialogue var='box' text='hi'/><menu><choice id='a'><script>note('a')</script></choice>"
            "<choice id='b'/></menu><window id='note' var='w'/></e>");
        rt::call(field(h->boxes.at(0), "close"), {});
        ASSERT_EQ(h->choices.size(), 1u);
        rt::call(field(h->choices[0], "actions").as<rt::ArrayObj>()->items.at(0), {});
        rt::call(field(h->choices[0], "close"), {});
        ASSERT_EQ(h->windows.size(), 1u);
        rt::call(field(h->windows[0], "close"), {});
        EXPECT_EQ(log, (std::vector<std::string>{"a", "done"}));
    }
    app->screen->shown.clear();  // what the region showed, as a closed screen lets go
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace advtest
