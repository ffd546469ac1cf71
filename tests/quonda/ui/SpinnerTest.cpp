/*
 * Checks a Spinner, a number field between a down and an up button, that edits an observable
 * number shared with the test. Clicks, moves, arrow keys and typed text write to that number
 * within the limits, and a change of the number rewrites the field. Tests therefore compare two
 * things: held() for the number and the field's text for what is shown, which may differ while
 * someone types. The log records confirmations only, not changes of value.
 */
#include "OptionFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/ui/Spinner.h"
#include "quonda/ui/StaticButton.h"

namespace quonda::ui::test {

namespace {

// Controls whose "shift" action is key 16, held while `shift` is set.
class ShiftControls : public TestControls {
public:
    bool shift = false;
    bool isPressed(int32_t code) override { return shift && code == 16; }
    // Other names give -1, the answer the base class gives for every name.
    int32_t getKeyCode(const rt::String& name) override { return name.str() == "shift" ? 16 : -1; }
};

class SpinnerTest : public OptionFixture {
protected:
    void SetUp() override {
        OptionFixture::SetUp();
        controls = rt::make<ShiftControls>();
        // The region hands out these controls in place of its plain ones. This has to happen
        // before a spinner is made, since the spinner gets its controls from the region.
        region->other = rt::Dynamic(controls);
        value = observable(rt::Dynamic(5));
    }
    void TearDown() override {
        value = nullptr;
        controls = nullptr;
        OptionFixture::TearDown();
    }
    rt::Ref<Spinner> spinner(int32_t min = 0, int32_t max = 99) {
        auto s = rt::make<Spinner>(region, min, max, value, 200, 30);
        s->addEventListener(rt::String(Spinner::ACTION), rt::makeFunction(
                                                             [this](rt::Args) {
                                                                 calls.emplace_back("action");
                                                                 return rt::Dynamic();
                                                             },
                                                             1));
        return onStage(s);
    }
    // Reads the number itself rather than the field's text.
    int32_t held() { return rt::toInt(value->get()); }

    rt::Ref<ShiftControls> controls;
    rt::Ref<common::mutable_::Mutable> value;
};

TEST_F(SpinnerTest, TheFieldSitsBetweenTheButtons) {
    auto s = spinner();
    EXPECT_DOUBLE_EQ(s->down->get_x(), 0);
    EXPECT_DOUBLE_EQ(s->up->get_x(), 170);
    EXPECT_DOUBLE_EQ(rt::toNumber(s->up->getWidth()), 30);
    EXPECT_DOUBLE_EQ(rt::toNumber(s->up->getHeight()), 30);
    // The buttons are 30 wide and the field keeps 8 pixels from each: it starts at 30 + 8 = 38 and
    // is 200 - 2 * 38 = 124 wide.
    EXPECT_DOUBLE_EQ(s->field->get_x(), 38);
    EXPECT_DOUBLE_EQ(rt::toNumber(s->field->getWidth()), 124);
    // The field is aligned by its lower edge, one pixel above the bottom of the spinner, whatever
    // height its font gives it.
    EXPECT_DOUBLE_EQ(s->field->get_y(), 30 - 1 - rt::toNumber(s->field->getHeight()));
    EXPECT_EQ(s->field->getText().str(), "5");
    EXPECT_EQ(s->shift, 16);
    EXPECT_EQ(s->field->input_type, 3);
}

// A layout whose "value" is not an observable number makes a spinner without one: it shows
// 0 and its buttons change nothing.
TEST_F(SpinnerTest, WithoutAValueItShowsZeroAndStepsNowhere) {
    // Must come before spinner(), which passes the member on to the constructor.
    value = nullptr;
    auto s = spinner();
    EXPECT_EQ(s->field->getText().str(), "0");
    EXPECT_NO_THROW(s->up->onClick());
    EXPECT_NO_THROW(s->spinDown());
    EXPECT_FALSE(s->setValue(7));
    EXPECT_EQ(s->getValue(), 0);
}

TEST_F(SpinnerTest, StepsWrapAtTheEndsAndShiftStepsByTen) {
    auto s = spinner();
    value->set(rt::Dynamic(99));
    s->up->onClick();
    EXPECT_EQ(held(), 0);
    s->down->onClick();
    EXPECT_EQ(held(), 99);
    controls->shift = true;
    value->set(rt::Dynamic(95));
    s->spinUp();
    // A step that would pass the end stops there first: 95 + 10 becomes 99, not a wrapped number.
    // Only a step that starts at the end wraps, as the next one does from 99 to 0.
    EXPECT_EQ(held(), 99);
    s->spinUp();
    EXPECT_EQ(held(), 0);
    controls->shift = false;
    EXPECT_TRUE(s->onMove(-1, 0));
    EXPECT_EQ(held(), 99);
    EXPECT_TRUE(s->onMove(1, 0));
    EXPECT_EQ(held(), 0);
    // Vertical moves are not used by the spinner, so they are left for others.
    EXPECT_FALSE(s->onMove(0, 1));
    EXPECT_EQ(s->field->getText().str(), "0");
    // The result tells whether the number changed, not whether the input was in range: -7 is
    // clamped to the 0 already held, while 500 becomes 99.
    EXPECT_FALSE(s->setValue(-7));
    EXPECT_TRUE(s->setValue(500));
    EXPECT_EQ(held(), 99);
}

TEST_F(SpinnerTest, TypingFollowsTheNumberAndConfirmingShowsTheValue) {
    auto s = spinner();
    s->setFocused();
    EXPECT_TRUE(s->hasFocus());
    EXPECT_EQ(s->field->cursor, 0);
    EXPECT_EQ(s->field->cursor_end, 1);  // the whole number is selected
    // The selected "5" is replaced. The number is clamped to 99 at once, but the text stays as
    // typed until it is confirmed.
    s->field->textInput(rt::String("150"));
    EXPECT_EQ(held(), 99);
    EXPECT_EQ(s->field->getText().str(), "150");
    // Enter shows the clamped number, reports the action and gives up the focus.
    s->field->keyDown(13);
    EXPECT_EQ(s->field->getText().str(), "99");
    EXPECT_EQ(take(), (std::vector<std::string>{"action"}));
    EXPECT_FALSE(s->hasFocus());

    struct Case {
        const char* typed;
        int32_t value;
    } cases[] = {{"1,234", 99}, {"12abc", 12}, {"abc", 12}, {"7.5", 8}, {"-3", 0}};
    for (const Case& c : cases) {
        s->field->setText(rt::String(c.typed));
        EXPECT_EQ(held(), c.value) << c.typed;
    }
    // Leaving the field shows the value again and confirms nothing.
    s->field->setText(rt::String("xyz"));
    s->setFocused();
    app->setFocus(nullptr);
    EXPECT_EQ(s->field->getText().str(), "0");
    EXPECT_EQ(take(), (std::vector<std::string>{}));

    int32_t n = 0;
    // Digits beyond the 32-bit range stop at the largest value and still count as a number, while
    // a lone point does not.
    EXPECT_TRUE(MyTextField::readNumber(rt::String("99999999999"), n));
    EXPECT_EQ(n, 2147483647);
    EXPECT_FALSE(MyTextField::readNumber(rt::String("."), n));
}

TEST_F(SpinnerTest, ArrowKeysSpinAndTheSelectActionConfirms) {
    auto s = spinner();
    s->setFocused();
    EXPECT_TRUE(s->field->keyDown(38));
    EXPECT_EQ(held(), 6);
    controls->shift = true;
    EXPECT_TRUE(s->field->keyDown(40));
    // Shift makes the step ten, and 6 - 10 stops at 0 instead of wrapping.
    EXPECT_EQ(held(), 0);
    // Called with true it confirms nothing; with false it reports the action.
    s->onRelease(true);
    EXPECT_EQ(take(), (std::vector<std::string>{}));
    s->onRelease(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"action"}));
    // A change from elsewhere rewrites the text with the caret at its end.
    value->set(rt::Dynamic(42));
    EXPECT_EQ(s->field->getText().str(), "42");
    EXPECT_EQ(s->field->cursor, 2);
    // Both ends of the selection are at 2, so nothing is selected and typing would append.
    EXPECT_EQ(s->field->cursor_end, 2);
    s->onHover(true, false);
    EXPECT_DOUBLE_EQ(s->colorTransform->brightness, 20);
    s->onHover(false, false);
    EXPECT_DOUBLE_EQ(s->colorTransform->contrast, 0);
}

}  // namespace
}  // namespace quonda::ui::test
