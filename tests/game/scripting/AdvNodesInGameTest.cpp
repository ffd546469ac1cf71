// The presentation nodes of the game's handler with the game's own window and transition
// classes registered: the classes they build by name take the values they are handed.
#include <algorithm>
#include <string>
#include <vector>

#include "ScriptingFixture.h"
#include "game/MyChoice.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/transition/FadeOut.h"
#include "quonda/transition/LerpModal.h"
#include "quonda/transition/Wait.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Window.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"

namespace game::scripting {
namespace {

// One player's controls: only the priority counter the transitions read.
class Controls : public quonda::controls::IControls {
public:
    using rt::RefObj::release;
    bool isPressed(int32_t) override { return false; }
    double getStrength(int32_t) override { return 0; }
    void releaseAll() override {}
    rt::Ref<quonda::common::mutable_::Mutable> getControls() override { return nullptr; }
    void vibrate(double) override {}
    // The priority is a plain signed sum: `incPriority` adds whatever it is given, so a raise of 1
    // and a later -1 bring it back to 0. Nothing else here changes it.
    int32_t currentPriority() override { return counter; }
    void incPriority(int32_t amount) override { counter += amount; }
    void press(const rt::String&, int32_t) override {}
    void release(const rt::String&, int32_t) override {}
    // No name maps to a key here: the answer is -1 whatever is asked for.
    int32_t getKeyCode(const rt::String&) override { return -1; }
    int32_t counter = 0;
};

// A region with controls that records what is shown on it.
class Region : public rt::RefObj, public quonda::ui::Container {
public:
    // The region holds its own controls, so `getControls` hands out the same object on each call
    // and a priority raised through one caller is seen by the next. After `clearReferences` it is
    // null.
    rt::Ref<Controls> controls = rt::make<Controls>();
    void getRootBounds(quonda::display::Rectangle2D*) override {}
    double getWidth() override { return 640; }
    double getHeight() override { return 360; }
    // Only the display is kept, in the order of the calls; the other two arguments are dropped.
    // Nothing is laid out or advanced, so a transition placed here stands still until a test calls
    // its callback by hand.
    void addDisplay(const rt::Dynamic& display, int32_t, bool) override { shown.push_back(display); }
    rt::Dynamic getControls() override { return rt::Dynamic(controls); }
    // There is nothing to close, so the callback runs at once, before this returns. Code that
    // continues from the callback therefore runs inside the caller's own call. A null callback is
    // skipped.
    void closeWindows(const rt::Dynamic& callback, bool) override {
        if (!callback.isNull()) rt::call(callback, rt::Args());
    }
    // The tracer must be shown each counted reference this class holds. A new field that holds one
    // belongs here and in `clearReferences`, or the collector works from an incomplete picture of
    // the region.
    void traverse(rt::Tracer& t) override {
        for (rt::Dynamic& d : shown) t(d);
        t(controls);
        RefObj::traverse(t);
    }
    void clearReferences() override {
        shown.clear();
        controls = nullptr;
        RefObj::clearReferences();
    }
    // Gives the first display of type T in the order shown, or null when there is none. The
    // pointer is borrowed: `shown` holds the object, so use it only while the region lives and
    // keeps its list.
    template <class T>
    T* find() const {
        for (const rt::Dynamic& d : shown)
            if (auto* t = d.as<T>()) return t;
        return nullptr;
    }
    std::vector<rt::Dynamic> shown;
};

// The base fixture supplies `handler`, `root`, `log` and `vars`. The tests share one pattern:
// start a chain, check that it stopped at the node, then call the callback the node left behind
// and check that the rest ran up to "complete".
class AdvNodesInGameTest : public ScriptingTest {
protected:
    void TearDown() override {
        // These tables are static and outlive a test. `setData` fills them in the fade test, and
        // without this reset its "red" entry would still be there for the next one.
        quonda::data::ModHandler::data = nullptr;
        quonda::data::ModHandler::dataOrdered = nullptr;
        ScriptingTest::TearDown();
    }
};

TEST_F(AdvNodesInGameTest, AModalWaitIsATransitionStepThatResumesTheChain) {
    auto region = rt::make<Region>();
    auto h = handler("<e><wait frames='3'/><script>log('after')</script></e>", rt::Dynamic(region));
    h->start();
    auto* wait = region->find<quonda::transition::Wait>();
    ASSERT_NE(wait, nullptr);
    EXPECT_DOUBLE_EQ(wait->frames, 3);
    EXPECT_TRUE(log.empty());
    // No frames pass in this test, so the 3 is only checked as a value. Calling `onClose` stands
    // in for the wait running out, and the chain goes on inside that call.
    rt::call(wait->onClose, {});
    EXPECT_EQ(log, (Log{"after", "complete"}));
}

TEST_F(AdvNodesInGameTest, AFadeTransitionCoversTheScreenBeforeTheElementRuns) {
    auto entry = rt::make<rt::AnonObj>();
    entry->set("xml", rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(
                          root("<t type='fade' frames='20' color='ff0000'/>"), rt::String("data/"))));
    // The name "red" is the link: `with='red'` on the script element picks this entry, whose
    // element gives the fade its type, length and colour.
    quonda::data::ModHandler::setData(rt::String("transition"), rt::String("red"), rt::Dynamic(entry));
    auto region = rt::make<Region>();
    auto h = handler("<e><script with='red'>log('ran')</script></e>", rt::Dynamic(region));
    h->start();
    auto* fade = region->find<quonda::transition::FadeOut>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(log.empty());
    // The screen is covered: the fade calls its function once and lets it go.
    const rt::Dynamic covered = fade->func;
    fade->func = rt::Dynamic();
    rt::call(covered, {});
    EXPECT_EQ(log, (Log{"ran", "complete"}));
}

TEST_F(AdvNodesInGameTest, AModalTweenHoldsInputUntilItEnds) {
    auto sprite = rt::make<quonda::lerp::LerpSprite>();
    // The lerp node finds its target by name among the handler's variables, so the sprite must be
    // stored as "s" before the chain starts.
    vars->set(rt::String("s"), rt::Dynamic(sprite));
    auto h = handler("<e><lerp object='s' alpha='0' frames='5' modal='true'/><script>log('after')</script></e>",
                     rt::Dynamic(rt::make<Region>()));
    h->start();
    EXPECT_TRUE(log.empty());
    // A counted reference, not a bare pointer: the tracks stay alive through `advanceFrame` even
    // if the sprite lets go of them when the tween ends.
    rt::Ref<quonda::lerp::LerpTracks> tracks = sprite->tracks;
    ASSERT_NE(tracks, nullptr);
    // One step of 5 covers the whole of `frames='5'`, so the tween ends in this call and the chain
    // resumes before it returns.
    tracks->advanceFrame(rt::Dynamic(sprite), 5);
    EXPECT_EQ(log, (Log{"after", "complete"}));
}

TEST_F(AdvNodesInGameTest, AWindowNodeOpensTheLayoutAndWaitsForItsClose) {
    quonda::data::ModHandler::windows = rt::make<rt::StringMap>();
    quonda::data::ModHandler::windows->set(
        rt::String("note"), rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(
                                root("<w animate='false'><script>log('built')</script></w>"), rt::String("data/"))));
    auto region = rt::make<Region>();
    auto h = handler("<e><window id='note' var='w'/><script>log('after')</script></e>", rt::Dynamic(region));
    h->start();
    // The layouts are needed only while `start` builds the window. The static map is dropped
    // before the first assertion, since a failed ASSERT leaves the test at once and `TearDown`
    // does not reset this table.
    quonda::data::ModHandler::windows = nullptr;
    const rt::Dynamic window = vars->get(rt::String("w"));
    ASSERT_NE(window.as<quonda::ui::Window>(), nullptr);
    // The layout's own script has run during the build, while the chain's next script still waits
    // for the close.
    EXPECT_EQ(log, (Log{"built"}));
    EXPECT_TRUE(rt::isFunctionValue(rt::readMember(window, "onClose", false)));
    rt::call(rt::readMember(window, "onClose", false), {});
    EXPECT_EQ(log, (Log{"built", "after", "complete"}));
}

TEST_F(AdvNodesInGameTest, ADialogueLineWaitsForItsBox) {
    quonda::data::ModHandler::windows = rt::make<rt::StringMap>();
    quonda::data::ModHandler::windows->set(
        rt::String("dialogue"),
        rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(root("<w animate='false'/>"), rt::String("data/"))));
    auto region = rt::make<Region>();
    auto h = handler("<e><dialogue pause='true' text='hello'/><script>log('after')</script></e>", rt::Dynamic(region));
    h->start();
    quonda::data::ModHandler::windows = nullptr;
    auto* shown = region->find<quonda::ui::Window>();
    ASSERT_NE(shown, nullptr);  // placed in the UI layer
    const rt::Dynamic box(shown);
    EXPECT_TRUE(log.empty());
    rt::call(rt::readMember(box, "onClose", false), {});
    EXPECT_EQ(log, (Log{"after", "complete"}));
}

TEST_F(AdvNodesInGameTest, AMenuShowsAChoiceWindowThatResumesTheChainWhenItCloses) {
    auto region = rt::make<Region>();
    auto h = handler(
        "<e><menu><choice id='a'><script>log('a')</script></choice><choice id='b'/>"
        "<close><script>log('cancelled')</script></close></menu><script>log('after')</script></e>",
        rt::Dynamic(region));
    h->start();
    auto* choice = region->find<quonda::ui::Choice>();
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->autoSelect);
    // The options' functions are stored under their ids, and the `<close>` children under
    // "__close" beside them.
    EXPECT_TRUE(choice->functionMap->exists(rt::String("a")));
    EXPECT_TRUE(log.empty());
    // Cancelling runs the close children, then the close resumes the chain.
    rt::call(choice->functionMap->get(rt::String("__close")), {});
    // Two separate calls: "__close" runs only the cancel children, and `onClose` is what moves the
    // chain on to "after".
    rt::call(choice->onClose, {});
    EXPECT_EQ(log, (Log{"cancelled", "after", "complete"}));
}

// The game's choice window tells the mods' "selectChoice" hook of a selection (the region,
// the option's name and its text) before the option's own children run.
TEST_F(AdvNodesInGameTest, TheGamesChoiceWindowTellsTheSelectChoiceHook) {
    std::vector<std::string> seen;
    // This local hides the fixture's `vars`. It becomes the mods' table, where the hook is looked
    // up, while the handler keeps its own variables.
    auto vars = rt::make<rt::StringMap>();
    // Argument 1 is the option's name and argument 2 an object whose "value" is the text. Choice
    // "a" gives no text of its own, so its id serves for both and the record reads "a/a".
    vars->set(rt::String("selectChoice"), rt::makeFunction([&seen](rt::Args a) {
                  const rt::Dynamic text = rt::readMember(rt::argOr(a, 2), "value", true);
                  seen.push_back(rt::toText(rt::argOr(a, 1)).str() + "/" + rt::toText(text).str());
                  return rt::Dynamic();
              }));
    rt::Ref<rt::StringMap> before = quonda::data::ModHandler::vars;
    quonda::data::ModHandler::vars = vars;
    auto region = rt::make<Region>();
    auto h = handler("<e><menu><choice id='a'><script>log('a')</script></choice><choice id='b'/></menu></e>",
                     rt::Dynamic(region));
    h->start();
    auto* choice = region->find<MyChoice>();
    ASSERT_NE(choice, nullptr);
    // Selecting runs the hook and then the option's script, but does not end the chain: "complete"
    // is logged only after `onClose` is called below.
    choice->onSelect(rt::Dynamic(rt::String("a")), rt::Dynamic());
    quonda::data::ModHandler::vars = before;
    EXPECT_EQ(seen, (std::vector<std::string>{"a/a"}));
    rt::call(choice->onClose, {});
    EXPECT_EQ(log, (Log{"a", "complete"}));
}

}  // namespace
}  // namespace game::scripting
