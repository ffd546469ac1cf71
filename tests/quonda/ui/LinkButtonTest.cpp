/*
 * Checks text links: their scaled height, the tint that fades over frame events on hover, and the
 * script expression run on a click. The fixture builds one font from XML and link makes buttons
 * from it, parsing the code into a value tree when there is any. The two link colours are static
 * and shared by all links, so they are restored after each test, whereas script variables belong
 * to the single link.
 */
#include "TextKinds.h"
#include "WidgetFixture.h"
#include "platform/Xml.h"
#include "quonda/common/Font.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/ui/LinkButton.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "script/Parser.h"
#include "script/TreeValues.h"

namespace quonda::ui::test {
namespace {

class LinkButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        registerTextKinds();  // so that the collector sees inside the links' faces
        font = rt::make<common::Font>(
            platform::Xml::parse(rt::String("<font><info size='16'/><common lineHeight='20'/><pages><page "
                                            "file='p.png'/></pages><chars/></font>"))
                ->firstElement(),
            rt::String(""));
        // Replaces the sizes read from the XML with ones that make the scale easy to follow: text
        // of size 20 is half of 40.
        font->size = 40;
        font->lineHeight = 48;
    }
    void TearDown() override {
        // The colours are static, so a test that changes them would otherwise tint the links of
        // the next one.
        LinkButton::setLinkColor(0xFFFFFF, 0x999999);
        font = nullptr;
        WidgetFixture::TearDown();
    }
    rt::Ref<LinkButton> link(const char* code = nullptr) {
        // Stays null when no code is given, which makes a link whose click has nothing to run.
        rt::Dynamic expr;
        if (code) {
            script::Parser parser;
            script::ExprPtr e = parser.parseString(code, "link");
            expr = script::TreeValues::expr(e.get());
        }
        auto l = rt::make<LinkButton>(font, rt::String("more"), expr, 20, 80);
        app->root->addChild(l.get());
        return l;
    }
    // Each event carries an amount of 1, so n is also the amount of frame time delivered.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
    static std::vector<double> tint(const rt::Ref<LinkButton>& l) {
        const display::ColorTransform& c = *l->colorTransform;
        return {c.red, c.green, c.blue};
    }

    rt::Ref<common::Font> font;
};

TEST_F(LinkButtonTest, ALinkIsOneScaledLineTintedGreyThatBrightensWhileHovered) {
    auto l = link();
    // Line height 48 scaled by 20 / 40 gives 24.
    EXPECT_DOUBLE_EQ(rt::toNumber(l->getHeight()), 24);
    EXPECT_EQ(l->numChildren(), 1);
    // The grey 0x999999 has 153 in each channel, and 153 / 255 = 0.6.
    EXPECT_EQ(tint(l), (std::vector<double>{0.6, 0.6, 0.6}));

    l->onHover(true, true);
    // The fade takes ten frames, so five of them reach the middle: 0.6 + 0.4 * 5 / 10 = 0.8.
    frames(5);
    EXPECT_NEAR(tint(l)[0], 0.8, 1e-9);
    frames(5);
    EXPECT_EQ(tint(l), (std::vector<double>{1, 1, 1}));
    l->onHover(false, true);
    frames(10);
    EXPECT_EQ(tint(l), (std::vector<double>{0.6, 0.6, 0.6}));

    // Without an expression a click does nothing, and a null text makes an empty face.
    EXPECT_TRUE(l->onClick());
    // A null text is accepted, and without an expression no click function is set.
    auto blank = rt::make<LinkButton>(font, rt::String(), rt::Dynamic(), 20, 80);
    EXPECT_TRUE(blank->onClickFunc.isNull());
}

TEST_F(LinkButtonTest, TheLinkColoursAreSharedByEveryLink) {
    auto old = link();
    LinkButton::setLinkColor(0xFF0000, 0x00FF00);
    // The link keeps the tint it was given when made; the new colours are picked up when a hover
    // fade starts.
    EXPECT_EQ(tint(old), (std::vector<double>{0.6, 0.6, 0.6}));  // until its next hover change
    old->onHover(true, true);
    frames(10);
    EXPECT_EQ(tint(old), (std::vector<double>{1, 0, 0}));
    // A link made after the change starts in the new idle colour, 0x00FF00, at once.
    EXPECT_EQ(tint(link()), (std::vector<double>{0, 1, 0}));
}

TEST_F(LinkButtonTest, EveryClickRunsTheExpressionWithTheLinksOwnVariables) {
    auto l = link("clicks = clicks + 1");
    auto other = link("clicks = clicks + 1");
    // Both scripts use the name clicks, but each link looks it up in its own vars: two clicks take
    // 0 to 2 here while the other stays at 10.
    l->vars->set(rt::String("clicks"), rt::Dynamic(0));
    other->vars->set(rt::String("clicks"), rt::Dynamic(10));
    l->onClick();
    l->onClick();
    EXPECT_EQ(rt::toInt(l->vars->get(rt::String("clicks"))), 2);
    EXPECT_EQ(rt::toInt(other->vars->get(rt::String("clicks"))), 10);
}

TEST_F(LinkButtonTest, TheTextEngineMakesOneByName) {
    const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.ui.LinkButton");
    ASSERT_NE(c, nullptr);
    const rt::Dynamic made = rt::createInstance(c, rt::Args({rt::Dynamic(font), rt::Dynamic(rt::String("go")),
                                                             rt::Dynamic(), rt::Dynamic(20), rt::Dynamic(80.0)}));
    ASSERT_NE(made.as<LinkButton>(), nullptr);
    // Calls the static method by name on the class value, as a script would; the first argument
    // becomes the hover colour.
    rt::callMethod(rt::Dynamic(c->classValue()), "setLinkColor", rt::Args({rt::Dynamic(0xFF0000), rt::Dynamic(0)}));
    EXPECT_EQ(LinkButton::HOVER, 0xFF0000);
}

}  // namespace
}  // namespace quonda::ui::test
