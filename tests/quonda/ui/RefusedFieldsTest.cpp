// Fields a script can write and native code reads without a check refuse null by name: a
// layout's window keeps its typewriter texts, a window its size, a shown text its mutable,
// and each goes on through the steps that read them (frames, resizes, leaving the stage).

#include "XmlWindowFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/Window.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::test {
namespace {

class RefusedFieldsTest : public XmlWindowFixture {
protected:
    // The script error of writing null into the field, or "(none)".
    static std::string refusal(const rt::Ref<rt::RefObj>& o, const char* field) {
        try {
            rt::writeMember(rt::Dynamic(o), field, rt::Dynamic(), true);
        } catch (const rt::ScriptException& e) {
            return rt::toText(e.value()).str();
        }
        return "(none)";
    }
};

TEST_F(RefusedFieldsTest, ALayoutWindowKeepsItsTypewriterTexts) {
    auto w = window("<w><revealText text='Hello there' width='300'/></w>");
    EXPECT_EQ(refusal(w, "revealText"), "XMLWindow.revealText cannot be null");
    app->root->addChild(w.get());
    w->advanceFrame(1);
    w->update();
    EXPECT_EQ(w->revealText->length(), 1);
    w->remove();
}

TEST_F(RefusedFieldsTest, AWindowKeepsItsSizeThroughResizes) {
    auto w = rt::make<Window>(rt::Ref<Container>(region), rt::make<renderer::Point2D>(100, 50), nullptr, false, false,
                              false, 0.5, 0.5);
    EXPECT_EQ(refusal(w, "size"), "Window.size cannot be null");
    // A point of the wrong class is no size either.
    EXPECT_THROW(rt::writeMember(rt::Dynamic(w), "size", rt::Dynamic(rt::make<rt::ArrayObj>()), true),
                 rt::ScriptException);
    w->onResize(nullptr);
    app->root->addChild(w.get());
    EXPECT_DOUBLE_EQ(w->get_x(), (1280 - 100) * 0.5);
    w->remove();
}

TEST_F(RefusedFieldsTest, AShownTextKeepsItsMutableAsItLeavesTheStage) {
    auto shown = rt::make<text::MutableTextDisplayable>(200, false);
    auto m = rt::make<common::mutable_::Mutable>();
    m->set(rt::Dynamic("A"));
    shown->setText(m);
    auto holder = rt::make<display::DisplayObject>(shown.get());
    app->root->addChild(holder.get());
    shown->canRender();
    EXPECT_EQ(refusal(shown, "mutable"), "MutableTextDisplayable.mutable cannot be null");
    EXPECT_EQ(refusal(shown, "text"), "MutableTextDisplayable.text cannot be null");
    holder->remove();
    shown->decRef(1);
    shown->setText(m);
    EXPECT_EQ(shown->getText().get(), m.get());
}

}  // namespace
}  // namespace quonda::ui::test
