/*
 * Follows key presses, typed text and clipboard commands from the application's entry points to
 * the focus target or, for keys, on to key events. Input arrives either through the fake
 * platform's keyboard and system events or by direct calls to the application's handlers. The
 * recording target writes into the same log as the fixture's event listeners, so one list shows
 * the order of both. Tests that send input through the platform need makeApp(true), because an
 * application made without a default font does not receive it.
 */
#include <gtest/gtest.h>

#include <set>

#include "AppFixture.h"
#include "platform/Keyboard.h"
#include "quonda/app/TextFocusable.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Focusable.h"

namespace quonda {

using app::Application;
using app::TextFocusable;

namespace {

using Log = std::vector<std::string>;

// A focus target that writes what it receives into a shared log and consumes the key
// presses and releases it is told to.
class RecordingTarget final : public rt::RefObj, public display::Focusable {
public:
    RecordingTarget(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::set<int32_t> consumeDown, consumeUp;
    // Moves the focus away while losing it.
    rt::Ref<RecordingTarget> redirectOnLose;

    void gainFocus() override { log_.push_back(name_ + " gain"); }
    void loseFocus() override {
        log_.push_back(name_ + " lose");
        if (redirectOnLose) Application::getInstance()->setFocus(redirectOnLose);
    }
    // Key calls leave no line in the log, so a key line there comes from the application's own
    // event.
    bool keyDown(int32_t k) override { return consumeDown.count(k) > 0; }
    bool keyUp(int32_t k) override { return consumeUp.count(k) > 0; }
    void textInput(const rt::String& t) override { log_.push_back(name_ + " text " + std::string(t.view())); }
    rt::String onCopy(bool cut) override { return rt::String(cut ? "cut!" : "copied"); }
    void onPaste(const rt::String& t) override { log_.push_back(name_ + " paste " + std::string(t.view())); }
    rt::Ref<display::DisplayObjectContainer> getContainer() override { return nullptr; }

private:
    std::string name_;
    Log& log_;
};

class ApplicationInputTest : public AppFixture {
protected:
    rt::Ref<RecordingTarget> target(const char* name) { return rt::make<RecordingTarget>(name, log); }
};

TEST_F(ApplicationInputTest, WithoutFocusKeysBecomeEventsAndTextGoesNowhere) {
    makeApp(true);
    platform::Keyboard* keyboard = platform::Keyboard::get(0);
    keyboard->sendDownEvent(65);
    keyboard->sendTextEvent("a");
    keyboard->sendUpEvent(65);
    EXPECT_EQ(log, (Log{"key_down 65", "key_up 65"}));
    EXPECT_EQ(app->cut(), rt::String(""));
    EXPECT_EQ(app->copy(), rt::String(""));
}

TEST_F(ApplicationInputTest, TheDefaultFontIsRegisteredOnlyWhenNoneIsSet) {
    auto& fonts = common::FontManager::defaultFont;
    ASSERT_TRUE(fonts);
    // The holder is shared by the whole process and may still carry the font of an earlier test.
    fonts->set(rt::Dynamic());
    makeApp(true);
    EXPECT_EQ(fonts->get().stringView(), "font");
    rt::make<Application>(rt::Dynamic("another font"));
    EXPECT_EQ(fonts->get().stringView(), "font");
    fonts->set(rt::Dynamic());
}

TEST_F(ApplicationInputTest, WithoutADefaultFontNoKeysReachTheApplication) {
    makeApp(false);
    platform::Keyboard::get(0)->sendDownEvent(65);
    platform::System::sendCopyEvent();
    EXPECT_TRUE(log.empty());
}

// The release is put to the target separately: keyDown consumes 65, so no key_down is sent, but
// consumeUp has no entry for it and key_up follows.
TEST_F(ApplicationInputTest, AConsumedPressStillLetsItsReleaseThrough) {
    makeApp(true);
    auto t = target("t");
    t->consumeDown = {65};
    app->setFocus(t);
    log.clear();
    app->onKeyDown(65);
    app->onKeyUp(65);
    EXPECT_EQ(log, (Log{"key_up 65"}));
}

// A modifier's flag is set before its press is dispatched and cleared after its release is, which
// is why both of its own events carry it. Codes 16, 17 and 18 drive shift, ctrl and alt. The log
// has no mark for alt, hence the direct check.
TEST_F(ApplicationInputTest, ModifierFlagsCoverTheirOwnEventsAndLaterKeys) {
    makeApp(true);
    app->onKeyDown(16);
    app->onKeyDown(65);
    app->onKeyUp(65);
    app->onKeyUp(16);
    app->onKeyDown(17);
    app->onKeyDown(18);
    EXPECT_TRUE(Application::altDown);
    app->onKeyDown(66);
    app->onKeyUp(17);
    app->onKeyDown(67);
    EXPECT_EQ(log, (Log{"key_down 16 S", "key_down 65 S", "key_up 65 S", "key_up 16 S", "key_down 17 C",
                        "key_down 18 C", "key_down 66 C", "key_up 17 C", "key_down 67"}));
}

// Here \t, \r, \n and \x1b are dropped, while \x7f and the two bytes of a multi-byte character
// pass unchanged. When nothing remains, as with a lone \r, the target is not called at all.
TEST_F(ApplicationInputTest, TypedAndPastedTextLosesControlCharacters) {
    struct Case {
        const char* typed;
        Log delivered;
    };
    const Case cases[] = {
        {"a\tb", {"t text ab", "t paste ab"}},
        {"\r", {}},
        {"line1\nline2", {"t text line1line2", "t paste line1line2"}},
        {"\x1b\x7f\xc3\xa9", {"t text \x7f\xc3\xa9", "t paste \x7f\xc3\xa9"}},
    };
    makeApp(true);
    app->setFocus(target("t"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        log.clear();
        app->onTextInput(rt::String(c.typed));
        app->paste(rt::String(c.typed));
        EXPECT_EQ(log, c.delivered);
    }
}

TEST_F(ApplicationInputTest, SetFocusTellsBothTargetsOnlyOnAChange) {
    makeApp(true);
    auto a = target("a");
    auto b = target("b");
    app->setFocus(a);
    app->setFocus(b);
    Application::shiftDown = Application::ctrlDown = Application::altDown = true;
    // Setting the same target again tells it nothing, but the modifier flags are still cleared.
    app->setFocus(b);
    EXPECT_FALSE(Application::shiftDown || Application::ctrlDown || Application::altDown);
    app->setFocus(nullptr);
    EXPECT_EQ(log, (Log{"a gain", "a lose", "b gain", "b lose"}));
    EXPECT_FALSE(app->getFocus());

    // A target that moves the focus while losing it: the focus ends on the target it
    // chose, which the outer call tells once more that it has gained the focus.
    log.clear();
    a->redirectOnLose = b;
    auto c = target("c");
    app->setFocus(a);
    // The outer call makes c the focus before it tells a, so the inner setFocus(b) finds c there
    // and makes it lose a focus it was not told it had gained. The outer call then tells the
    // current focus, by now b, instead of c.
    app->setFocus(c);
    EXPECT_EQ(log, (Log{"a gain", "a lose", "c lose", "b gain", "b gain"}));
    EXPECT_EQ(app->getFocus(), b);
    a->redirectOnLose = nullptr;
}

TEST_F(ApplicationInputTest, ThePlatformClipboardShortcutsReachTheFocus) {
    makeApp(true);
    app->setFocus(rt::make<TextFocusable>(rt::String("abc")));
    platform::System::sendCopyEvent();
    EXPECT_EQ(fake->clipboardText(), "abc");
    fake->setClipboardText("");
    platform::System::sendCutEvent();
    EXPECT_EQ(fake->clipboardText(), "abc");

    app->setFocus(target("t"));
    fake->setClipboardText("x\ny");
    platform::System::sendPasteEvent();
    EXPECT_EQ(log.back(), "t paste xy");
    platform::System::sendCutEvent();
    EXPECT_EQ(fake->clipboardText(), "cut!");

    app->setFocus(nullptr);
    platform::System::sendCopyEvent();
    EXPECT_EQ(fake->clipboardText(), "");
}

}  // namespace
}  // namespace quonda
