#include "FocusFixture.h"
#include "quonda/event/KeyEvent.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::test {
namespace {

class ClickableHandlerTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        owner = rt::make<Owner>(&calls);
        // A row of three buttons.
        a = element("a", 100, 100, 100, 30);
        b = element("b", 210, 100, 100, 30);
        c = element("c", 320, 100, 100, 30);
    }
    rt::Ref<ClickableHandler> handler(int32_t priority, bool withElements = true) {
        auto h = rt::make<ClickableHandler>(region, display::InterfaceRef<Listener>(owner.get()));
        if (withElements)
            for (auto& p : {a, b, c}) h->addClickable(p);
        h->init(priority);
        return h;
    }
    TestControls& pad() { return *region->controls; }

    rt::Ref<Owner> owner;
    rt::Ref<Probe> a, b, c;
};

TEST_F(ClickableHandlerTest, OpeningSelectsTheLeftmostSilentlyAndKeepsAnEarlierChoice) {
    logHooks();
    auto h = handler(5);
    EXPECT_EQ(h->selected, a);
    EXPECT_EQ(take(), (std::vector<std::string>{"a hover 1"}));

    auto second = rt::make<ClickableHandler>(region, display::InterfaceRef<Listener>(owner.get()));
    for (auto& p : {a, b, c}) second->addClickable(p);
    second->setSelected(c);
    take();
    second->init(6);
    EXPECT_EQ(second->selected, c);
    EXPECT_TRUE(take().empty());
}

TEST_F(ClickableHandlerTest, OnlyTheHighestPriorityHearsAPlayer) {
    auto low = handler(5), high = handler(9);
    EXPECT_EQ(ClickableHandler::getActive(region->controls), high);
    EXPECT_TRUE(pad().send("tap", "right"));
    EXPECT_EQ(high->selected, b);
    EXPECT_EQ(low->selected, a);
    high->destroy();
    EXPECT_EQ(high->selected, nullptr);
    EXPECT_EQ(high->priority, -1);
    EXPECT_TRUE(pad().send("tap", "right"));
    EXPECT_EQ(low->selected, b);
    EXPECT_EQ(ClickableHandler::getActive(region->controls), low);

    // Equal priorities: the one activated first.
    auto twin = handler(5);
    EXPECT_EQ(ClickableHandler::getActive(region->controls), low);
    low->destroy();
    twin->destroy();
    EXPECT_EQ(ClickableHandler::getActive(region->controls), nullptr);
    EXPECT_FALSE(pad().send("tap", "right")) << "no handler left listening";
}

// A player's counter that spoiled windows drove below 0 hands out a negative priority: the
// handler opened at it still leaves the list of active handlers when it is destroyed, so
// the list does not hold every such window for good.
TEST_F(ClickableHandlerTest, AHandlerOpenedAtANegativePriorityLeavesTheActiveListOnDestroy) {
    auto h = handler(-2);
    ASSERT_EQ(ClickableHandler::active()->length(), 1);
    h->destroy();
    EXPECT_EQ(ClickableHandler::active()->length(), 0);
    EXPECT_EQ(h->priority, -1);
    EXPECT_FALSE(pad().send("tap", "right")) << "its listeners went too";
}

// The selected element's hover may fail as the handler goes (a spoiled element); the error
// reaches the caller, and the handler has still let go of its player.
TEST_F(ClickableHandlerTest, AHoverThatFailsOnDestroyStillLeavesTheHandlerInactive) {
    class Failing : public Probe {
    public:
        using Probe::Probe;
        void onHover(bool hover, bool) override {
            if (!hover) rt::throwError("spoiled");
        }
    };
    auto failing = rt::make<Failing>(&calls, "failing", 100, 30);
    auto h = rt::make<ClickableHandler>(region, display::InterfaceRef<Listener>(owner.get()));
    h->addClickable(failing);
    h->init(3);
    ASSERT_EQ(h->selected, failing);
    EXPECT_THROW(h->destroy(), rt::ScriptException);
    EXPECT_EQ(ClickableHandler::active()->length(), 0);
    EXPECT_EQ(h->priority, -1);
    EXPECT_FALSE(pad().send("tap", "right")) << "its listeners went";
}

TEST_F(ClickableHandlerTest, SelectClicksOnlyWhatWasSelectedWhenItWentDown) {
    logHooks();
    auto h = handler(5);
    take();
    pad().send("press", "select");
    pad().send("release", "select");
    EXPECT_EQ(take(), (std::vector<std::string>{"a press", "a release", "a click", "hook select"}));

    // The pointer moves the selection while the key is held: no click.
    pad().send("press", "select");
    h->move(pointer("touch_move", 250, 110).get());
    pad().send("release", "select");
    EXPECT_EQ(take(), (std::vector<std::string>{"a press", "a hover 0 p", "b hover 1 p", "hook move", "b release"}));

    // A release without its press after a selection change (a window opened while held).
    h->setSelected(c);
    take();
    pad().send("release", "select");
    EXPECT_EQ(take(), (std::vector<std::string>{"c release"}));

    // The owner refuses: nothing is clicked and no sound.
    owner->allow = false;
    pad().send("press", "select");
    pad().send("release", "select");
    EXPECT_EQ(take(), (std::vector<std::string>{"c press", "c release"}));
}

TEST_F(ClickableHandlerTest, AlternateAndTheExtraSelectAction) {
    ClickableHandler::ALT_SELECT = rt::Dynamic("jump");
    auto h = handler(5);
    take();
    pad().send("press", "alternate");
    pad().send("release", "alternate");
    EXPECT_EQ(take(), (std::vector<std::string>{"a click alt"}));
    pad().send("press", "jump");
    pad().send("release", "jump");
    EXPECT_EQ(take(), (std::vector<std::string>{"a press", "a release", "a click"}));
    EXPECT_FALSE(ClickableHandler::ALTERNATE);
}

TEST_F(ClickableHandlerTest, CancelEmptySelectAndIgnoredActions) {
    logHooks();
    auto h = handler(5, false);
    take();
    EXPECT_TRUE(pad().send("release", "cancel"));
    EXPECT_TRUE(pad().send("release", "select"));
    EXPECT_TRUE(pad().send("release", "pause"));
    EXPECT_TRUE(pad().send("release", "whatever")) << "unknown actions are swallowed";
    EXPECT_EQ(take(),
              (std::vector<std::string>{"hook cancel", "cancel", "hook select", "empty", "hook cancel", "cancel"}));
    h->ignoreInput = rt::Dynamic("pause");
    EXPECT_FALSE(pad().send("release", "pause"));
    EXPECT_FALSE(pad().send("tap", "pause"));
    EXPECT_TRUE(take().empty());
}

TEST_F(ClickableHandlerTest, AutoAdvanceActsOnTapAndCatchesTheRelease) {
    auto h = handler(5);
    h->autoAdvance = true;
    take();
    pad().send("tap", "select");
    EXPECT_EQ(take(), (std::vector<std::string>{"a click"}));
    // The window goes away; its key's release must not reach what lies beneath.
    h->destroy();
    take();
    EXPECT_FALSE(pad().send("release", "up")) << "other releases pass the catcher";
    EXPECT_TRUE(pad().send("release", "select"));
    EXPECT_FALSE(pad().send("release", "select")) << "the catcher took itself off";
}

TEST_F(ClickableHandlerTest, MovesConsultTheVetoTheElementAndClickOnSelect) {
    logHooks();
    auto h = handler(5);
    take();
    pad().send("tap", "left");
    EXPECT_TRUE(take().empty()) << "nothing that way: no change, no sound";

    b->clickOnSelect = true;
    pad().send("tap", "right");
    EXPECT_EQ(take(), (std::vector<std::string>{"a hover 0", "b hover 1", "b click", "hook select"}));

    b->takesMove = true;
    pad().send("tap", "right");
    EXPECT_EQ(take(), (std::vector<std::string>{"b move 1 0", "hook move"}));
    b->takesMove = false;

    h->onMoveSelection = rt::makeFunction([](rt::Args) { return rt::Dynamic(false); }, 2);
    pad().send("tap", "right");
    EXPECT_EQ(h->selected, b);
    h->onMoveSelection = rt::Dynamic();

    // Paging keys reach the element with their size and move one step in the list.
    auto page = rt::make<event::KeyEvent>(rt::String("key_down"), 35);
    h->key(page.get());
    EXPECT_TRUE(page->cancelled);
    EXPECT_EQ(h->selected, c);
    auto other = rt::make<event::KeyEvent>(rt::String("key_down"), 65);
    h->key(other.get());
    EXPECT_FALSE(other->cancelled);
    // A pad's handler does not listen to the application's keys at all.
    app->dispatchEvent(page.get());
    EXPECT_EQ(h->selected, c);
}

TEST_F(ClickableHandlerTest, KeyboardPlayersPageWithTheApplicationsKeys) {
    auto hub = rt::make<controls::ControlsHandler>();
    region->other = rt::Dynamic(hub->keyboard);
    auto h = handler(5);
    auto page = rt::make<event::KeyEvent>(rt::String("key_down"), 35);
    app->dispatchEvent(page.get());
    EXPECT_TRUE(page->cancelled);
    EXPECT_EQ(h->selected, b);
    h->lock();
    auto locked = rt::make<event::KeyEvent>(rt::String("key_down"), 35);
    app->dispatchEvent(locked.get());
    EXPECT_TRUE(locked->cancelled);
    EXPECT_EQ(h->selected, b) << "a locked handler swallows the keys too";
    h->destroy();
    auto after = rt::make<event::KeyEvent>(rt::String("key_down"), 35);
    app->dispatchEvent(after.get());
    EXPECT_FALSE(after->cancelled);
}

TEST_F(ClickableHandlerTest, PointerPressesReleasesAndHover) {
    logHooks();
    auto h = handler(5);
    take();
    // Down on b, off it, up: the move clears selection and press, the up does nothing.
    EXPECT_TRUE(h->down(pointer("touch_down", 250, 110).get()));
    h->move(pointer("touch_move", 600, 600).get());
    h->up(pointer("touch_up", 600, 600).get());
    EXPECT_EQ(take(), (std::vector<std::string>{"a hover 0 p", "b hover 1 p", "b press p", "b hover 0 p"}));
    // Down on c and up elsewhere with no move in between: pressed and released, no click.
    h->down(pointer("touch_down", 330, 110).get());
    h->up(pointer("touch_up", 600, 600).get());
    EXPECT_EQ(take(), (std::vector<std::string>{"c hover 1 p", "c press p", "c release p"}));
    // The second button clicks as the alternate action.
    h->down(pointer("touch_down", 330, 110, -1).get());
    h->up(pointer("touch_up", 331, 111, -1).get());
    EXPECT_EQ(take(), (std::vector<std::string>{"c press p", "c release p", "c click alt", "hook select"}));
    // Empty space: the selection goes; the owner hears of it only when asked to.
    h->down(pointer("touch_down", 900, 600).get());
    EXPECT_EQ(take(), (std::vector<std::string>{"c hover 0 p", "hook select", "empty"}));
    h->emptyMouseSelect = false;
    h->setSelected(a);
    take();
    EXPECT_FALSE(h->down(pointer("touch_down", 900, 600).get()));
    EXPECT_EQ(take(), (std::vector<std::string>{"a hover 0 p"}));
    // A stray pointer argument is a script error, not a crash.
    EXPECT_THROW(h->down(nullptr), rt::ScriptException);
}

TEST_F(ClickableHandlerTest, LockSwallowsEverythingUntilDestroyed) {
    auto under = handler(5);
    auto top = handler(9);
    top->lock();
    EXPECT_TRUE(pad().send("tap", "right"));
    EXPECT_EQ(top->selected, a);
    EXPECT_EQ(under->selected, a);
    top->destroy();
    pad().send("tap", "right");
    EXPECT_EQ(under->selected, b) << "the lock leaves with its handler";
    // A lock of an inactive handler does nothing.
    top->lock();
    under->destroy();
    EXPECT_FALSE(pad().send("tap", "right"));
}

TEST_F(ClickableHandlerTest, SelectionChangesAreAnnouncedOnTheApplication) {
    std::vector<rt::Dynamic> seen;
    app->addEventListener(rt::String(ClickableHandler::CHANGE_CLICKABLE),
                          rt::makeFunction(
                              [&seen](rt::Args x) {
                                  seen.push_back(x[0].as<event::ObjectEvent>()->object);
                                  return rt::Dynamic();
                              },
                              1));
    auto h = handler(5);
    h->setSelected(c);
    h->setSelected(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].as<Probe>(), a.get());
    EXPECT_EQ(seen[1].as<Probe>(), c.get());
}

}  // namespace
}  // namespace quonda::ui::test
