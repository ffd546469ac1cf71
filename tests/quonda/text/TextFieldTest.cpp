/*
 * Drives an editable text field through its own entry points: keys, typed text, paste, pointer
 * events, focus changes and frames. Its state is the text plus two character positions, cursor as
 * the anchor and cursor_end as the caret, and the selection is what lies between them, in either
 * order. Modifier keys and on-screen keyboard requests are static state, so the tests reset them.
 */
#include "quonda/ui/TextField.h"

#include <gtest/gtest.h>


#include "StageFixture.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/Function.h"
#include "store/StoreAPI.h"

namespace quonda::text {

using app::Application;
using ui::TextField;

namespace {

using test::StageFixture;

enum Key { BACKSPACE = 8, ENTER = 13, ESCAPE = 27, END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DEL = 46 };

class TextFieldTest : public StageFixture {
protected:
    void TearDown() override {
        // The flags are static, and the copy test ends with ctrl still down.
        Application::shiftDown = Application::ctrlDown = false;
        StageFixture::TearDown();
    }
    rt::Ref<TextField> field(const char* text, double width = 200, int32_t maxLength = -1, double alignW = 0) {
        return rt::make<TextField>(nullptr, width, rt::String(text), alignW, 16, 0, -1, nullptr, maxLength);
    }
    // Writes the fields directly instead of through set_cursor(), so a test can also plant
    // positions outside the text, such as 99 and -5.
    static void select(TextField* f, int anchor, int caret) {
        f->cursor = anchor;
        f->cursor_end = caret;
    }
    static std::string state(TextField* f) {
        return f->getText().str() + " " + std::to_string(f->cursor) + " " + std::to_string(f->cursor_end);
    }
    void focus(TextField* f) { app->setFocus(display::InterfaceRef<display::Focusable>(f)); }
};

TEST_F(TextFieldTest, EditingKeysOnASelection) {
    struct Case {
        int anchor, caret;
        int key;
        bool shift;
        const char* after;
    };
    // Without shift an arrow moves the caret and pulls the anchor along: 2, 5 with LEFT gives 4,
    // 4, while shift leaves the anchor at 2. Deleting a selection takes the characters from the
    // lower position up to, but not including, the higher: 2 to 5 of abcdef leaves abf.
    const Case cases[] = {
        {2, 5, LEFT, false, "abcdef 4 4"},  {2, 5, LEFT, true, "abcdef 2 4"},    {5, 2, LEFT, false, "abcdef 1 1"},
        {2, 5, RIGHT, false, "abcdef 6 6"}, {2, 5, BACKSPACE, false, "abf 2 2"}, {2, 5, DEL, true, "abf 2 2"},
        {6, 6, DEL, false, "abcdef 6 6"},   {1, 1, DEL, false, "acdef 1 1"},     {0, 0, BACKSPACE, false, "abcdef 0 0"},
        {0, 0, LEFT, false, "abcdef 0 0"},  {3, 3, HOME, false, "abcdef 0 0"},   {3, 3, END, true, "abcdef 3 6"},
        {6, 6, RIGHT, false, "abcdef 6 6"}, {2, 2, UP, false, "abcdef 2 2"},
    };
    for (const Case& c : cases) {
        auto f = field("abcdef");
        select(f.get(), c.anchor, c.caret);
        Application::shiftDown = c.shift;
        // True means the key was taken, even when it changes nothing, like UP; ESCAPE below is
        // refused.
        EXPECT_TRUE(f->keyDown(c.key));
        EXPECT_EQ(state(f.get()), c.after) << c.anchor << " " << c.caret << " key " << c.key << " shift " << c.shift;
    }
    Application::shiftDown = false;
    auto f = field("");
    EXPECT_EQ(f->getCPos(f->cursor), 0);
    EXPECT_FALSE(f->keyDown(ESCAPE));
    EXPECT_FALSE(f->keyUp(ESCAPE));
    EXPECT_TRUE(f->keyUp(LEFT));
}

// Positions act as if held between 0 and the length: 99 and -5 count as 3 and 0, so the whole text
// is selected, and 99 twice appends.
TEST_F(TextFieldTest, CursorsOutsideTheTextActOnItsWholeLength) {
    auto f = field("abc");
    select(f.get(), 99, -5);
    EXPECT_EQ(f->getSelection().str(), "abc");
    f->clearSelection();
    EXPECT_EQ(state(f.get()), " 0 0");
    f = field("abc");
    select(f.get(), 99, -5);
    f->insert("x");
    EXPECT_EQ(state(f.get()), "x 1 1");
    f = field("abc");
    select(f.get(), 99, 99);
    f->insert("x");
    EXPECT_EQ(state(f.get()), "abcx 4 4");
}

TEST_F(TextFieldTest, TakingTheFocusAsksForTheOnScreenKeyboardOverTheField) {
    // Requests gather in shared state; without the reset, the count of one below could include an
    // earlier test's.
    store::StoreAPI::resetLocal();
    auto f = field("abc", 100);
    f->input_type = 3;
    stage()->addChild(f.get());
    f->set_y(30.5);
    focus(f.get());
    ASSERT_EQ(store::StoreAPI::local().textInputs.size(), 1u);
    const store::StoreAPI::TextInputRequest r = store::StoreAPI::local().textInputs[0];
    // The stage shows the root one pixel to one: the field's rows are 30.5 to 46.5.
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.width, Application::getWidth());
    EXPECT_EQ(r.height, 16);
    // The stand-in opens nothing: the field keeps the focus and keeps working.
    EXPECT_TRUE(f->hasFocus());
    f->textInput("d");
    EXPECT_EQ(f->getText().str(), "abcd");
    stage()->removeChild(f.get());
    store::StoreAPI::resetLocal();
}

TEST_F(TextFieldTest, TypingRespectsTheMaximumLength) {
    auto f = field("abcd", 200, 5);
    f->set_cursor(2);
    // Only one place of five is left, so x goes in and yz is dropped.
    f->textInput("xyz");
    EXPECT_EQ(state(f.get()), "abxcd 3 3");
    f->textInput("q");
    EXPECT_EQ(state(f.get()), "abxcd 3 3");
    select(f.get(), 0, 2);
    // The two selected characters give up their places first, so the paste fits into a full field.
    f->onPaste("Q");
    EXPECT_EQ(state(f.get()), "Qxcd 1 1");
    // Characters count once however many bytes they take.
    auto g = field("", 200, 2);
    g->textInput("\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(g->getText().view(), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(g->cursor, 2);
}

TEST_F(TextFieldTest, CopyCutAndSelectAllOnRelease) {
    auto f = field("abcdef");
    EXPECT_EQ(f->onCopy(false).view(), "");
    select(f.get(), 1, 3);
    EXPECT_EQ(f->onCopy(false).view(), "bc");
    EXPECT_EQ(f->onCopy(true).view(), "bc");
    EXPECT_EQ(state(f.get()), "adef 1 1");
    Application::ctrlDown = true;
    // Select all waits for the release: the press with ctrl leaves no selection.
    f->keyDown(65);
    EXPECT_FALSE(f->hasSelection());
    f->keyUp(65);
    EXPECT_EQ(f->getSelection().view(), "adef");
}

TEST_F(TextFieldTest, EnterAndFocusLossSendUpdatedAndAction) {
    auto f = field("ab");
    auto heard = std::make_shared<std::vector<std::string>>();
    for (const char* type : {"updated", "action"})
        f->addEventListener(rt::String(type), rt::makeFunction(
                                                  [heard](rt::Args a) {
                                                      auto* e = a[0].as<event::Event>();
                                                      std::string s = e->type.str();
                                                      // Only "updated" carries an object: true after
                                                      // ENTER, false when the focus is lost.
                                                      if (auto* o = a[0].as<event::ObjectEvent>())
                                                          s += rt::toBool(o->object) ? " true" : " false";
                                                      heard->push_back(s);
                                                      return rt::Dynamic();
                                                  },
                                                  1));
    stage()->addChild(f.get());
    focus(f.get());
    EXPECT_TRUE(f->hasFocus());
    EXPECT_TRUE(f->selection->visible);
    f->keyDown(ENTER);
    app->setFocus(nullptr);
    EXPECT_FALSE(f->selection->visible);
    EXPECT_EQ(*heard, (std::vector<std::string>{"updated true", "action", "updated false"}));
    focus(f.get());
    stage()->removeChild(f.get());
    EXPECT_FALSE(app->getFocus());
}

TEST_F(TextFieldTest, AHeldKeyRepeatsAfter12ThenEvery3) {
    auto f = field("abcdef");
    stage()->addChild(f.get());
    focus(f.get());
    f->set_cursor(0);
    f->keyDown(RIGHT);
    std::vector<int> carets;
    for (int i = 0; i < 18; ++i) {
        f->advanceFrame(1);
        carets.push_back(f->cursor_end);
    }
    // The press itself moves to 1. Frame 12 makes it 2, then every third frame adds one: 15 gives
    // 3, 18 gives 4.
    EXPECT_EQ(carets, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
    // Releasing a key other than the one held ends the repeat too.
    f->keyUp(UP);
    f->advanceFrame(10);
    EXPECT_EQ(f->cursor_end, 4);
    stage()->removeChild(f.get());
}

TEST_F(TextFieldTest, ScrollingKeepsTheCaretInViewAndRightAlignment) {
    auto f = field("abcdefghij", 50);
    EXPECT_EQ(f->scroll->get_x(), 0);
    f->setText("abcdefghijk");
    // Eleven letters of 10 are 110 wide; the end of the text is kept in view with one pixel to
    // spare, 50 - 110 - 1 = -61.
    EXPECT_EQ(f->scroll->get_x(), 50 - 110 - 1);
    f->keyDown(HOME);
    EXPECT_EQ(f->scroll->get_x(), 0);
    // Aligned right, short text ends one pixel before the edge: 50 - 20 - 1 = 29.
    auto right = field("ab", 50, -1, 1.0);
    EXPECT_EQ(right->scroll->get_x(), 50 - 20 - 1);
}

TEST_F(TextFieldTest, PointerPlacesTheCaretAndDragsASelection) {
    auto f = field("abcdef", 100);
    stage()->addChild(f.get());
    f->set_x(10);
    auto press = [&](const char* type, double x, double y, int id = 1) {
        return rt::make<event::TEvent>(rt::String(type), id, x, y);
    };
    EXPECT_TRUE(f->inBounds(rt::make<renderer::Point2D>(0, 16).get()));
    EXPECT_FALSE(f->inBounds(rt::make<renderer::Point2D>(100, 0).get()));
    // Events are in stage coordinates and the field starts at 10. A press 26 inside it is 2.6
    // letters along, so the nearest gap is 3; 54 gives 5.
    f->mouse_down(press("touch_down", 10 + 26, 5).get());
    EXPECT_EQ(state(f.get()), "abcdef 3 3");
    EXPECT_TRUE(f->hasFocus());
    f->mouse_move(press("touch_move", 10 + 54, 5).get());
    EXPECT_EQ(state(f.get()), "abcdef 3 5");
    // Another pointer's id: the drag belongs to 1, so the caret stays.
    f->mouse_move(press("touch_move", 10 + 1, 5, 2).get());
    EXPECT_EQ(f->cursor_end, 5);
    f->mouse_up(press("touch_up", 0, 0).get());
    // The value -100 stands for no drag under way.
    EXPECT_EQ(f->doDrag, -100);
    f->lose_focus(press("touch_down", 500, 5).get());
    EXPECT_FALSE(f->hasFocus());
    stage()->removeChild(f.get());
}

TEST_F(TextFieldTest, APressOutsideThroughThePointerAdapterReleasesTheFocus) {
    auto touch = rt::make<ui::TouchAdapter>();
    auto f = field("abc", 100);
    stage()->addChild(f.get());
    focus(f.get());
    touch->dispatchEvent(rt::make<event::TEvent>(rt::String("touch_down"), 1, 50, 5).get());
    EXPECT_TRUE(f->hasFocus());
    touch->dispatchEvent(rt::make<event::TEvent>(rt::String("touch_down"), 1, 500, 5).get());
    EXPECT_FALSE(f->hasFocus());
    stage()->removeChild(f.get());
    focus(f.get());
    // Off the stage, the field no longer gives up the focus on a press outside it.
    touch->dispatchEvent(rt::make<event::TEvent>(rt::String("touch_down"), 1, 500, 5).get());
    EXPECT_TRUE(f->hasFocus());
    app->setFocus(nullptr);
    // The adapter is reached through a static, so it is cleared for the next test.
    ui::TouchAdapter::instance() = nullptr;
}

}  // namespace
}  // namespace quonda::text
