// The dialogue box: revealing the line after the opening slide, select to complete and then
// close, the speaker's calls, the layout's per-frame script and the dialogue element.

#include "XmlWindowFixture.h"
#include "quonda/adv/DialogueBox.h"
#include "quonda/common/Speakable.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileRevealText.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {

using adv::DialogueBox;
using common::Speakable;

namespace {

// Logs the turn calls and keeps the closed flag apart as "end closed", so a test can tell a
// finished line from a closed box. It gives neither a name nor a position, so the box has to cope
// with both being null.
class Speaker : public rt::RefObj, public Speakable {
public:
    std::vector<std::string> heard;
    rt::Ref<common::mutable_::Mutable> getSpeakerName() override { return nullptr; }
    void beginSpeak() override { heard.emplace_back("begin"); }
    void endSpeak(bool closed) override { heard.emplace_back(closed ? "end closed" : "end"); }
    rt::Dynamic getPos() override { return {}; }
};

class DialogueBoxTest : public XmlWindowFixture {
protected:
    void SetUp() override {
        XmlWindowFixture::SetUp();
        // The box runs the game application base's events; the game registers it with them.
        rt::registerClass<DialogueBox>();
    }
    // Each call replaces line with a new one but passes the same speaker, so heard adds up over
    // all boxes made in one test. With animate false there is no opening slide, and the speaker's
    // turn can begin on the first frame.
    rt::Ref<DialogueBox> box(const std::string& layoutText, bool animate = true) {
        line = rt::make<common::mutable_::Mutable>();
        line->set(rt::Dynamic("Hello there, traveller"));
        return rt::make<DialogueBox>(rt::Ref<Container>(region), rt::Dynamic(skin), layout(layoutText), line,
                                     rt::Dynamic(speaker), vars, nullptr, rt::makeFunction([this](rt::Args) {
                                         log.emplace_back("done");
                                         return rt::Dynamic();
                                     }),
                                     animate);
    }
    // Sends the frame event to the application, not to a box, so a box gets its frames through the
    // application. Each event counts as one frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
    rt::Ref<Speaker> speaker = rt::make<Speaker>();
    rt::Ref<common::mutable_::Mutable> line;
};

// Walks one box through its whole life: slide in, reveal, complete, pause, close. The slide is
// still running after 5 frames and over after 11.
TEST_F(DialogueBoxTest, TheLineGrowsAfterTheSlideSelectCompletesItAndTheNextSelectCloses) {
    rt::Ref<DialogueBox> b = box("<w width='300' height='80'><dialogue width='280'/></w>");
    ASSERT_TRUE(b->text);
    app->root->addChild(b.get());
    frames(5);
    EXPECT_TRUE(speaker->heard.empty());  // still sliding in
    EXPECT_FALSE(b->canSelect(nullptr));
    frames(6);
    EXPECT_EQ(speaker->heard, std::vector<std::string>{"begin"});
    EXPECT_FALSE(b->isTextComplete());
    EXPECT_GT(b->dialogueHeight(), 0);

    ASSERT_TRUE(b->canSelect(nullptr));
    // With the line still growing, the first select ends the speaker's turn but must not close the
    // box. For one frame after it, selecting is refused, so a second select cannot follow at once.
    b->onEmptySelect();  // shows the whole line, keeps the box
    EXPECT_EQ(b->parent, app->root);
    EXPECT_FALSE(b->canSelect(nullptr));  // the one-frame pause
    EXPECT_EQ(speaker->heard, (std::vector<std::string>{"begin", "end"}));
    frames(1);
    ASSERT_TRUE(b->canSelect(nullptr));
    EXPECT_TRUE(b->isTextComplete());
    b->onEmptySelect();
    // Closing takes frames too: the box leaves its parent and the done callback runs within these
    // 11.
    frames(11);
    EXPECT_FALSE(b->parent);
    EXPECT_EQ(speaker->heard, (std::vector<std::string>{"begin", "end", "end closed"}));
    EXPECT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(DialogueBoxTest, ABoxWithoutDialogueClosesOnTheFirstSelectUnlessTheLayoutSaysNot) {
    rt::Ref<DialogueBox> b = box("<w/>", false);
    EXPECT_TRUE(b->closeable);
    EXPECT_TRUE(b->isTextComplete());
    EXPECT_EQ(b->dialogueHeight(), 0);
    // With no line to wait for, the box counts as complete from the start, has no dialogue height
    // and can be skipped.
    EXPECT_TRUE(b->clickables->canSkip);
    app->root->addChild(b.get());
    b->onEmptySelect();
    frames(11);
    EXPECT_FALSE(b->parent);

    rt::Ref<DialogueBox> kept = box("<w closeable='false'/>", false);
    EXPECT_FALSE(kept->closeable);
    app->root->addChild(kept.get());
    // closeable='false' has to hold against both ways out, select and cancel, so both are tried
    // before the frames run.
    kept->onEmptySelect();
    kept->onCancel();
    frames(11);
    EXPECT_EQ(kept->parent, app->root);
    // This box never closes by itself, so the test takes it off the root.
    kept->remove();
}

TEST_F(DialogueBoxTest, ClosingBeforeTheFirstFrameTellsTheSpeakerNothingAndClosingTwiceOnce) {
    rt::Ref<DialogueBox> early = box("<w><dialogue/></w>", false);
    app->root->addChild(early.get());
    // No frame has run, so the speaker never began, and an end without a begin must not be sent.
    early->close();
    frames(11);
    EXPECT_TRUE(speaker->heard.empty());

    rt::Ref<DialogueBox> b = box("<w><dialogue/></w>", false);
    app->root->addChild(b.get());
    frames(1);
    b->close();
    // The second close comes while the first is still in progress and must not add another "end
    // closed". The plain "end" is missing because the line was closed before it was complete.
    b->close();
    frames(11);
    EXPECT_EQ(speaker->heard, (std::vector<std::string>{"begin", "end closed"}));
}

TEST_F(DialogueBoxTest, DialogueColoursAreLiteralHexDigits) {
    struct Case {
        const char* layout;
        int32_t color;
    };
    // Without a colour the line is white. The value is read as hex digits, not as a colour name,
    // so 'red' fails at its first letter and gives 0, black.
    const Case cases[] = {{"<w><dialogue/></w>", 0xFFFFFF},
                          {"<w><dialogue color='ff0000'/></w>", 0xFF0000},
                          {"<w><dialogue color='red'/></w>", 0}};
    for (const Case& c : cases) {
        rt::Ref<DialogueBox> b = box(c.layout, false);
        EXPECT_EQ(b->text->format->default_color, c.color) << c.layout;
    }
}

TEST_F(DialogueBoxTest, OnlyTheFirstDialogueElementMakesTheLine) {
    rt::Ref<DialogueBox> b = box("<w><dialogue/><dialogue/></w>", false);
    // A second line would make this 3.
    EXPECT_EQ(b->numChildren(), 2);  // the line and the details panel
    EXPECT_EQ(b->getChildAt(0).get(), b->text.get());
}

TEST_F(DialogueBoxTest, TheFrameScriptSeesFramesAndTheBoxEveryFrameAlsoWhileSliding) {
    // A value left under this name in the shared variables must not survive the making of a new
    // box.
    vars->set(rt::String("speaker"), rt::Dynamic(1));
    rt::Ref<DialogueBox> b = box("<w><onFrame>log(frames); me = this</onFrame></w>");
    EXPECT_FALSE(vars->exists(rt::String("speaker")));
    app->root->addChild(b.get());
    frames(2);
    // frames holds the amount the event carried, 1.0, logged as "1" once per frame. Both frames
    // fall inside the opening slide.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(vars->get(rt::String("me")).asObject(), b.get());
    b->remove();
}

TEST_F(DialogueBoxTest, ARebuildKeepsTheLineRevealingAndTheSpeakersTurn) {
    rt::Ref<DialogueBox> b = box("<w><dialogue width='280'/><dialogue/></w>", false);
    app->root->addChild(b.get());
    frames(2);
    ASSERT_EQ(b->text->parent.get(), b.get());
    EXPECT_FALSE(b->isTextComplete());
    // Rebuilds the box from its layout in the middle of the reveal. The second dialogue element is
    // there to show that a rebuild skips it as well.
    b->update();
    ASSERT_TRUE(b->text);
    EXPECT_EQ(b->text->parent.get(), b.get());
    EXPECT_EQ(b->numChildren(), 2);  // the line and the details panel
    EXPECT_EQ(b->getChildAt(0).get(), b->text.get());
    EXPECT_FALSE(b->isTextComplete());  // not shown whole, as a rebuild does with other texts
    // Far more frames than the 22 characters need to appear. The line completes without a select,
    // so the speaker hears the plain "end".
    frames(100);
    EXPECT_TRUE(b->isTextComplete());
    EXPECT_EQ(speaker->heard, (std::vector<std::string>{"begin", "end"}));
    // A line shown whole stays whole, and its end is not told twice.
    b->update();
    EXPECT_TRUE(b->isTextComplete());
    EXPECT_EQ(speaker->heard, (std::vector<std::string>{"begin", "end"}));
    b->remove();
}

TEST_F(DialogueBoxTest, ScriptsReachTheFrameScriptAndSetOnlySpeakersAsTheSpeaker) {
    rt::Ref<DialogueBox> b = box("<w><onFrame>log(frames)</onFrame></w>", false);
    const rt::Dynamic tree = rt::readMember(rt::Dynamic(b), "onFrame", true);
    ASSERT_TRUE(tree.isObject());
    // A tree handed back is run; another value is refused with a script error.
    rt::Ref<DialogueBox> other = box("<w/>", false);
    // The tree comes from a box that is never put on the stage, so the single "1" in the log is
    // from the box it was handed to.
    rt::writeMember(rt::Dynamic(other), "onFrame", tree, true);
    app->root->addChild(other.get());
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"1"});
    EXPECT_THROW(rt::writeMember(rt::Dynamic(other), "onFrame", rt::Dynamic(5), true), rt::ScriptException);
    other->remove();

    // Unlike onFrame, a value of the wrong kind raises no error here: a string cannot speak, so
    // the speaker becomes null.
    rt::writeMember(rt::Dynamic(b), "speaker", rt::Dynamic(rt::String("a name")), true);
    EXPECT_TRUE(b->speaker.isNull());
    rt::writeMember(rt::Dynamic(b), "speaker", rt::Dynamic(speaker), true);
    EXPECT_EQ(b->speaker.asObject(), speaker.get());
}

}  // namespace
}  // namespace quonda::ui::test
