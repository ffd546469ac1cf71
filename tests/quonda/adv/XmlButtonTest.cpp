/*
 * Builds button elements from XML text through AdvXMLWindow and checks what kind of object comes
 * out, its size and label, the keys it binds and the scripts it runs. The fixture keeps one host
 * window, made on the first build, and lends its element factory to later builds in the same test.
 * Scripts in the markup report by calling note, and the tests compare log with the expected
 * entries in order; script errors are looked for in traces. Several tests add the button to
 * app->root or take it off again, because some scripts and key releases depend on the stage.
 */
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/CompoundButton.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/StaticButton.h"

namespace advtest {
namespace {

using quonda::adv::AdvXMLWindow;
using Log = std::vector<std::string>;

class XmlButtonTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Registers the skin "tall" with 44 as the height a button takes when its element gives
        // none. The same solid factory serves for both drawable arguments.
        auto solid = rt::Dynamic(rt::make<quonda::ui::SolidDrawableFactory>(0xFFFFFF));
        quonda::data::ModHandler::button_ui->set(
            "tall", rt::Dynamic(rt::make<quonda::ui::DefaultButtonFactory>(solid, solid, 44)));
    }
    // One button element built as a window builds it, with the base window's element factory.
    rt::Dynamic build(const std::string& text, const rt::Ref<rt::StringMap>& keys = nullptr) {
        // The host is made on the first build and then reused, so tests that only call label make
        // none.
        if (!host) host = window("<window/>");
        return AdvXMLWindow::buttonFromXml(rt::Dynamic(region), element(text), vars, rt::make<script::Locals>(),
                                           host->elementFactory(), rt::Dynamic(host), keys);
    }
    std::string label(const std::string& text) {
        auto m = AdvXMLWindow::parseButtonText(element(text), vars, nullptr);
        return m ? rt::toText(m->get()).str() : "<none>";
    }
    rt::Ref<AdvXMLWindow> host;
};

TEST_F(XmlButtonTest, KindFollowsTheAttributes) {
    struct Case {
        const char* name;
        const char* xml;
        const char* kind;
    };
    // The order of precedence shows in the rows: static beats nested buttons, and nested buttons
    // beat the plain kind. Flags are evaluated as script expressions, so '1 == 1' counts as true,
    // while '1' is a number and leaves the button enabled.
    const Case cases[] = {
        {"plain", "<button width='40'/>", "Button"},
        {"compound", "<button width='40'><button width='10'/><button width='10'/></button>", "CompoundButton"},
        {"static", "<button static='true'/>", "StaticButton"},
        {"static wins over nested", "<button static='1 == 1'><button/></button>", "StaticButton"},
        {"disabled", "<button disabled='true'/>", "picture"},
        {"disabled tweenable", "<button disabled='true' lerpable='true'/>", "sprite"},
        {"disabled must be the Boolean", "<button disabled='1'/>", "Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::Dynamic b = build(c.xml);
        const std::string kind = c.kind;
        if (kind == "Button") {
            ASSERT_TRUE(b.as<quonda::ui::Button>());
            // The cast to Button alone would not rule out a more special kind of button, so both
            // are excluded here.
            EXPECT_FALSE(b.as<quonda::ui::CompoundButton>() || b.as<quonda::ui::StaticButton>());
        } else if (kind == "CompoundButton") {
            ASSERT_TRUE(b.as<quonda::ui::CompoundButton>());
            EXPECT_EQ(b.as<quonda::ui::CompoundButton>()->sub->items.size(), 2u);
        } else if (kind == "StaticButton") {
            EXPECT_TRUE(b.as<quonda::ui::StaticButton>());
        } else {
            ASSERT_TRUE(b.as<quonda::display::DisplayObjectContainer>());
            // A disabled button becomes a display container that cannot be clicked; lerpable
            // decides whether that container is a LerpSprite.
            EXPECT_FALSE(b.as<quonda::ui::Clickable>());
            EXPECT_EQ(static_cast<bool>(b.as<quonda::lerp::LerpSprite>()), kind == "sprite");
        }
    }
}

TEST_F(XmlButtonTest, HeightZeroTakesTheSkinsDefaultWidthZeroStays) {
    // A missing height and an explicit 0 must behave alike: both take 44 from the skin, while the
    // width stays at 0.
    for (const char* xml : {"<button ui='tall'/>", "<button ui='tall' height='0'/>"}) {
        auto* b = build(xml).as<quonda::ui::Button>();
        ASSERT_TRUE(b);
        EXPECT_EQ(rt::toNumber(b->getHeight()), 44) << xml;
        EXPECT_EQ(rt::toNumber(b->getWidth()), 0) << xml;
    }
    // An explicit height of 12 wins over the skin's 44, and the single scale attribute sets both
    // axes.
    auto* sized = build("<button ui='tall' width='30' height='12' x='5' y='6' scale='2'/>").as<quonda::ui::Button>();
    EXPECT_EQ(rt::toNumber(sized->getHeight()), 12);
    EXPECT_EQ(sized->get_x(), 5);
    EXPECT_EQ(sized->get_scaleX(), 2);
    EXPECT_EQ(sized->get_scaleY(), 2);
}

TEST_F(XmlButtonTest, TileGoesBeforeTheLabelWithASpaceOnlyWhenThereIsOne) {
    EXPECT_EQ(label("<button text='Go'/>"), "Go");
    // The tile attribute is a script expression, hence the inner quotes around star, whereas text
    // is taken literally.
    EXPECT_EQ(label("<button tile=\"'star'\"/>"), "[tile=star]");
    EXPECT_EQ(label("<button text='Go' tile=\"'star'\"/>"), "[tile=star] Go");
    // An expression that yields null counts as no tile, so neither the tag nor the separating
    // space appears.
    EXPECT_EQ(label("<button text='Go' tile='null'/>"), "Go");
    EXPECT_EQ(label("<button/>"), "<none>");
}

TEST_F(XmlButtonTest, KeysBindPlainButtonsTheLaterWinningAndNeverDisabledOnes) {
    auto keys = rt::make<rt::StringMap>();
    build("<button key='jump'/>", keys);
    // The second button is kept so that the map entry can be compared by object identity, which
    // shows that it replaced the first button under the same key.
    const rt::Dynamic second = build("<button key='jump'/>", keys);
    build("<button key='cancel' disabled='true'/>", keys);
    EXPECT_EQ(keys->get("jump").asObject(), second.asObject());
    EXPECT_FALSE(keys->exists("cancel"));
}

TEST_F(XmlButtonTest, ScriptsSeeACopyOfTheVariablesTakenWhenTheButtonWasMade) {
    vars->set("seen", rt::Dynamic(1));
    auto* b = build(
                  "<button><onSelect><script>note(seen + ' ' + (button != null) + ' ' + (window != null)); "
                  "mine = 1;</script></onSelect></button>")
                  .as<quonda::ui::Button>();
    // Changed after the build but before the click, to tell a copy from a live view of the
    // variables.
    vars->set("seen", rt::Dynamic(2));
    b->onClick();
    // The leading 1 is the value of seen at build time, although vars holds 2 by now. The two true
    // values show that button and window are defined inside the script. On a mismatch the last
    // trace is printed, since a script error is reported there.
    EXPECT_EQ(log, Log{"1 true true"}) << (traces.empty() ? "" : traces.back());
    // The script's assignment to mine lands in the button's own copy and does not leak into the
    // shared variables.
    EXPECT_FALSE(vars->exists("mine"));
}

TEST_F(XmlButtonTest, PressReleaseAndHoverScriptsGetTheirFlags) {
    auto* b = build(
                  "<button><onPress><script>note('press ' + mouse)</script></onPress>"
                  "<onRelease><script>note('release ' + mouse)</script></onRelease>"
                  "<onHover><script>note('hover ' + hover + ' ' + mouse)</script></onHover></button>")
                  .as<quonda::ui::Button>();
    // The handlers are called directly, without input events; their arguments reach the scripts as
    // the variables mouse and hover.
    b->onPress(true);
    b->onRelease(false);
    b->onHover(true, true);
    b->onHover(false, false);
    EXPECT_EQ(log, (Log{"press true", "release false", "hover true true", "hover false false"}));
}

TEST_F(XmlButtonTest, ArrivingOnTheStageRunsRemovedThenAdded) {
    auto* b = build(
                  "<button><added><script>note('added')</script></added>"
                  "<removed><script>note('removed')</script></removed></button>")
                  .as<quonda::ui::Button>();
    app->root->addChild(b);
    // Adding the button runs its removed script first, so such a script must cope with running
    // before the button has ever been on the stage.
    EXPECT_EQ(log, (Log{"removed", "added"}));
    app->root->removeChild(b);
    EXPECT_EQ(log, (Log{"removed", "added", "removed"}));
}

TEST_F(XmlButtonTest, DisabledPictureStillRunsItsScriptsAndBuildsItsContent) {
    const rt::Dynamic b = build(
        "<button disabled='true'><onInit><script>note('init')</script></onInit>"
        "<added><script>note('added')</script></added><rect width='5' height='5'/></button>");
    auto* picture = b.as<quonda::display::DisplayObjectContainer>();
    ASSERT_TRUE(picture);
    // The onInit script has already run during the build, before the picture has a parent; added
    // waits for the stage.
    EXPECT_EQ(log, Log{"init"});
    const int32_t children = picture->numChildren();
    // The rect must have become a child. The test asks for at least one, so other children of the
    // picture do not disturb it.
    EXPECT_GE(children, 1);
    app->root->addChild(picture);
    EXPECT_EQ(log, (Log{"init", "added"}));
}

TEST_F(XmlButtonTest, UpdateButtonRebuildsOnlyWhatItAdded) {
    vars->set("n", rt::Dynamic(2));
    // With n at 2 the repeat element builds two rects inside the button, next to whatever the
    // label adds.
    auto* b = build("<button text='Go'><repeat count='n'><rect width='5' height='5'/></repeat></button>")
                  .as<quonda::ui::Button>();
    ASSERT_TRUE(b && b->inner);
    const int32_t once = b->inner->numChildren();
    // Runs createButton a second time on the existing button, with an element that adds one more
    // rect. The returned map carries updateButton, which is tied to the content of this call.
    auto map = AdvXMLWindow::createButton(rt::Dynamic(region), host->elementFactory(), rt::Dynamic(b),
                                          element("<button><rect width='5' height='5'/></button>"), vars, nullptr,
                                          rt::Dynamic());
    const int32_t withMore = b->inner->numChildren();
    EXPECT_EQ(withMore, once + 1);
    // Each update takes out the rect added by the second createButton call and builds it again, so
    // the count stays at once + 1. Without the removal it would reach once + 3, and clearing
    // everything would lose the content of the first build.
    rt::call(map->get("updateButton"), rt::Args());
    rt::call(map->get("updateButton"), rt::Args());
    EXPECT_EQ(b->inner->numChildren(), withMore);
}

TEST_F(XmlButtonTest, PressKeyBindsAStaticButtonOnlyToAKnownAction) {
    auto* known = build("<button static='true' pressKey='jump'/>").as<quonda::ui::StaticButton>();
    auto* unknown = build("<button static='true' pressKey='nosuch'/>").as<quonda::ui::StaticButton>();
    ASSERT_TRUE(known && unknown);
    // Only a pressKey that names a known action sets max_priority and installs the press function;
    // an unknown name leaves the button without either.
    EXPECT_TRUE(known->max_priority);
    EXPECT_FALSE(unknown->max_priority);
    EXPECT_TRUE(unknown->onPressFunc.isNull());
    rt::call(known->onPressFunc, rt::Args());
    const rt::Dynamic none;
    // The release function is given one null argument here, while the press function above gets
    // none.
    rt::call(known->onReleaseFunc, rt::Args(&none, 1));
    EXPECT_EQ(region->controls->pressed, (Log{"press jump 14", "release jump 14"}));
}

TEST_F(XmlButtonTest, AHeldPressKeyButtonLeavingTheStageReleasesItsAction) {
    rt::Ref<quonda::ui::StaticButton> b(
        build("<button static='true' pressKey='jump' width='50' height='20'/>").as<quonda::ui::StaticButton>());
    ASSERT_TRUE(b);
    app->root->addChild(b.get());
    // The point 10, 10 lies inside the 50 by 20 button.
    auto down = rt::make<quonda::event::TEvent>(rt::String("down"), 0, 10, 10);
    b->down(down.get());
    EXPECT_EQ(region->controls->pressed, Log{"press jump 14"});
    // No release event is sent. Leaving the stage alone has to release the action, or the controls
    // would go on treating jump as held.
    app->root->removeChild(b.get());
    EXPECT_EQ(region->controls->pressed, (Log{"press jump 14", "release jump 14"}));
}

TEST_F(XmlButtonTest, FailingFlagIsReportedAndCountsAsUnset) {
    const rt::Dynamic b = build("<button disabled='nosuch.call()'/>");
    // The expression throws, so disabled counts as unset and an ordinary clickable button is
    // built.
    EXPECT_TRUE(b.as<quonda::ui::Button>());
    ASSERT_FALSE(traces.empty());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(traces.back().rfind("Script Error: ", 0), 0u) << traces.back();
}

}  // namespace
}  // namespace advtest
