/*
 * Builds game windows from small XML texts and checks what their elements do to the stage, to the
 * parameters and to the script variables. Objects an element refers to by name go into "vars"
 * before the window is made, because the constructor already processes the elements. Scripts
 * report back through "note", which appends to "log", and time moves on only when a test calls
 * frame.
 */
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/ui/TextField.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace advtest {
namespace {

using Log = std::vector<std::string>;

class WindowElementsTest : public WindowFixture {
protected:
    // Looks at direct children only, in child order, and returns null when none has the type. The
    // pointer is borrowed, so the window must outlive its use.
    template <class T>
    static T* firstChild(const rt::Ref<quonda::adv::AdvXMLWindow>& w) {
        for (int32_t i = 0; i < w->numChildren(); ++i)
            if (auto* c = dynamic_cast<T*>(w->getChildAt(i).get())) return c;
        return nullptr;
    }
};

TEST_F(WindowElementsTest, HideFadesTweenableSpritesOutOrTakesThemAwayAtOnce) {
    auto fading = rt::make<quonda::lerp::LerpSprite>();
    auto gone = rt::make<quonda::lerp::LerpSprite>();
    auto plain = rt::make<quonda::display::DisplayObjectContainer>();
    for (quonda::display::DisplayObject* d : {static_cast<quonda::display::DisplayObject*>(fading.get()),
                                              static_cast<quonda::display::DisplayObject*>(gone.get()),
                                              static_cast<quonda::display::DisplayObject*>(plain.get())})
        app->root->addChild(d);
    vars->set("fading", rt::Dynamic(fading));
    vars->set("gone", rt::Dynamic(gone));
    vars->set("plain", rt::Dynamic(plain));
    auto w = window("<window><hide id='fading' seconds='1'/><hide id='gone'/><hide id='plain'/></window>");
    // Without "seconds" a LerpSprite leaves its parent while the window is being built. The plain
    // container is not tweenable and stays, although it is named in a hide element too.
    EXPECT_FALSE(gone->parent);
    EXPECT_TRUE(plain->parent);
    EXPECT_TRUE(fading->parent);
    // One second is 60 frames of amount 1: after 30 the alpha is 1 - 30/60 = 0.5, after 59 the
    // sprite is still on the stage, and the 60th frame removes it.
    for (int i = 0; i < 30; ++i) frame(1);
    EXPECT_NEAR(fading->get_alpha(), 0.5, 1e-9);
    for (int i = 0; i < 29; ++i) frame(1);
    EXPECT_TRUE(fading->parent);
    frame(1);
    EXPECT_FALSE(fading->parent);
    // Nothing of the three is an element of the window.
    EXPECT_EQ(firstChild<quonda::lerp::LerpSprite>(w), nullptr);
}

TEST_F(WindowElementsTest, InputStartsWithItsTextStoresItselfAndRunsItsActionScript) {
    auto params = rt::make<rt::AnonObj>();
    rt::Dynamic kept;
    vars->set("keep", rt::makeFunction([&kept](rt::Args a) {
                  kept = rt::argOr(a, 0);
                  return rt::Dynamic();
              }));
    vars->set("before", rt::Dynamic(1));
    // Made directly instead of through window(), which passes no parameter object; the input needs
    // one to store itself under "field".
    auto w = rt::make<quonda::adv::AdvXMLWindow>(
        region, quonda::adv::AdvApp::no_ui,
        element("<window><input width='100' text='hello' param='field' max_length='8' x='4' y='5'>"
                "<onAction><script>keep(text); note(before + ' ' + (window != null))</script>"
                "</onAction></input></window>"),
        rt::Dynamic(params), true, vars, nullptr, true);
    // Changed after the window is built: the script must still log 1, the value at build time, so
    // it runs on variables captured then.
    vars->set("before", rt::Dynamic(2));
    auto* field = firstChild<quonda::ui::TextField>(w);
    ASSERT_TRUE(field);
    EXPECT_EQ(rt::toText(field->mutable_->get()).str(), "hello");
    EXPECT_EQ(field->max_length, 8);
    EXPECT_EQ(field->get_x(), 4);
    // The parameter holds the field object, not its text. Both sides are compared as RefObj
    // pointers, which tests identity.
    EXPECT_EQ(params->get("field").asObject(), static_cast<rt::RefObj*>(field));
    field->action(true);
    EXPECT_EQ(kept.asObject(), static_cast<rt::RefObj*>(field)) << rt::toText(kept).str();
    EXPECT_EQ(log, Log{"1 true"}) << (traces.empty() ? "" : traces.back());
}

TEST_F(WindowElementsTest, OtherElementsReachTheBaseWindowAndNonElementsFail) {
    auto w = window("<window><text text='hi'/></window>");
    EXPECT_GE(w->numChildren(), 1);
    // The path is wrapped around the text node inside <a>, so addElement receives a node that is
    // not an element.
    auto text = rt::make<quonda::eventscript::XmlPath>(
        platform::Xml::parse(rt::String("<a>words</a>"))->firstElement()->firstChild(), rt::String("data/"));
    try {
        w->addElement(rt::Dynamic(region), rt::Dynamic(text), vars, nullptr, rt::makeArray());
        FAIL() << "no error";
    } catch (...) {
        // caughtError must be called inside the handler, while the exception is still current.
        // Only the start of the message is compared, because the rest depends on the node found.
        const std::string error = rt::toText(quonda::eventscript::EventHandler::caughtError()).str();
        EXPECT_EQ(error.rfind("Bad node type, expected Element but found ", 0), 0u) << error;
    }
}

TEST_F(WindowElementsTest, SpinnerRunsItsInitOnceAndHearsNothingWithoutAnActionScript) {
    if (!rt::ClassRegistry::find("com.brellwick.quonda.ui.Spinner")) GTEST_SKIP() << "no spinner in this build";
    auto value = rt::make<quonda::common::mutable_::Mutable>();
    value->set(rt::Dynamic(3));
    vars->set("v", rt::Dynamic(value));
    auto w = window(
        "<window><spinner x='7' min='1' max='5' value='v' width='60' height='20'>"
        "<onInit><script>note('init ' + (spinner != null))</script></onInit></spinner>"
        "</window>");
    // A single entry shows that the init script ran once, and "true" that the spinner was already
    // visible to it.
    EXPECT_EQ(log, Log{"init true"});
    std::vector<quonda::display::DisplayObject*> spinners;
    for (int32_t i = 0; i < w->numChildren(); ++i) {
        quonda::display::DisplayObject* c = w->getChildAt(i).get();
        // The class is recognised by its registered name, as no spinner header is included here;
        // an object without class info is passed over.
        if (c->classInfo() && c->classInfo()->fullName() == "com.brellwick.quonda.ui.Spinner") spinners.push_back(c);
    }
    ASSERT_EQ(spinners.size(), 1u);
    EXPECT_EQ(spinners[0]->get_x(), 7);
    // The XML has no onAction, so no listener for "action" may be attached.
    EXPECT_EQ(quonda::adv::AdvApp::countListeners(rt::Dynamic(spinners[0]), rt::String("action")), 0);
}

}  // namespace
}  // namespace advtest
