// The prompt: one button or yes and no, functions that run once the window has gone, and
// cancel that runs its own function at once.

#include "XmlWindowFixture.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Prompt.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::test {
namespace {

// Opens prompts in the fixture's region and records in log which callbacks ran and in what order.
// Frames are simulated by dispatching enterFrame events on the app, because closing a prompt takes
// several frames and its answers wait for that.
class PromptTest : public XmlWindowFixture {
protected:
    rt::Dynamic logs(const std::string& what) {
        return rt::makeFunction([this, what](rt::Args) {
            log.push_back(what);
            return rt::Dynamic();
        });
    }
    // The prompt comes back fully opened: ten frames have passed since it was added. Its onClose
    // already holds a logging callback, so "earlier" in the log marks the point where the window
    // finished closing.
    rt::Ref<Prompt> prompt(rt::Dynamic yes, rt::Dynamic no, bool focusNo = true, bool closeButton = false) {
        auto p = rt::make<Prompt>(rt::Ref<Container>(region), rt::Dynamic("Sure?"), yes, no, closeButton,
                                  logs("cancelled"), 0.5, 0.5, focusNo);
        p->onClose = logs("earlier");
        app->root->addChild(p.get());
        frames(10);
        return p;
    }
    // The index follows the order in the clickables list: yes is 0 and no is 1, while a prompt
    // without answers has its one button at 0.
    Button* button(const rt::Ref<Prompt>& p, int32_t i) { return p->clickables->clickables->list->get(i).as<Button>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
};

TEST_F(PromptTest, ATellingPromptHasOneCentredButtonThatOnlyCloses) {
    rt::Ref<Prompt> p = prompt(rt::Dynamic(), rt::Dynamic());
    ASSERT_EQ(p->clickables->clickables->list->length(), 1);
    EXPECT_EQ(button(p, 0)->get_x(), 150);
    // The window grows with the message: margins and gaps of 92 around the text and the button.
    auto* text = dynamic_cast<text::TileFormattedText*>(p->getChildAt(0).get());
    ASSERT_NE(text, nullptr);
    // The bounds are measured before scaling, so the height is multiplied by the node's own scale
    // to match window units.
    const double textHeight = rt::toNumber(text->displayable->getBounds()->height) * text->get_scaleY();
    EXPECT_DOUBLE_EQ(p->size->y, 92 + textHeight + rt::toNumber(button(p, 0)->getHeight()));
    // The button starts 62 below the text's height, which leaves 92 - 62 = 30 between its bottom
    // edge and the window's.
    EXPECT_DOUBLE_EQ(button(p, 0)->get_y(), 62 + textHeight);
    button(p, 0)->onClick();
    frames(10);
    EXPECT_FALSE(p->parent);
    EXPECT_EQ(log, std::vector<std::string>{"earlier"});
}

TEST_F(PromptTest, YesAndNoRunAfterTheSlideBeforeTheEarlierCloseCallback) {
    rt::Ref<Prompt> p = prompt(logs("yes"), logs("no"));
    // With focusNo left at true the no button starts out selected; the second prompt passes false
    // and starts on yes.
    EXPECT_EQ(p->clickables->selected.get(), button(p, 1));
    EXPECT_EQ(button(p, 1)->get_x(), 270);
    button(p, 0)->onClick();
    // The click starts the closing but must not run the answer yet; the log fills once the frames
    // have passed.
    EXPECT_TRUE(log.empty());
    frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"yes", "earlier"}));
    log.clear();
    rt::Ref<Prompt> q = prompt(logs("yes"), logs("no"), false);
    EXPECT_EQ(q->clickables->selected.get(), button(q, 0));
    button(q, 1)->onClick();
    frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"no", "earlier"}));
}

TEST_F(PromptTest, CancelRunsItsFunctionAtOnceAndNeitherAnswer) {
    rt::Ref<Prompt> p = prompt(logs("yes"), logs("no"), true, true);
    ASSERT_EQ(p->clickables->clickables->list->length(), 3);
    // The close button comes after yes and no in the list, so it is found at index 2.
    auto* close = p->clickables->clickables->list->get(2).as<Clickable>();
    // The close button is centred on the window's top right corner.
    EXPECT_EQ(close->get_x() + rt::toNumber(close->getWidth()) / 2, 500);
    EXPECT_EQ(close->get_y() + rt::toNumber(close->getHeight()) / 2, 0);
    p->onCancel();
    EXPECT_EQ(log, std::vector<std::string>{"cancelled"});
    frames(10);
    EXPECT_FALSE(p->parent);
    // Closing still runs the onClose callback after the frames, but neither "yes" nor "no" is
    // logged.
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled", "earlier"}));
}

TEST_F(PromptTest, ANullMessageIsANullReference) {
    // The exception comes from building the prompt, so no window is ever opened for a null
    // message.
    EXPECT_THROW(rt::make<Prompt>(rt::Ref<Container>(region), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()),
                 rt::ScriptException);
}

}  // namespace
}  // namespace quonda::ui::test
