/*
 * Checks a panel that lets an info object draw into it, fits its height to what was drawn and then
 * places itself against an element or its region. The info object logs its arguments into the
 * fixture's calls, and take() empties that log, so a comparison covers just what happened since
 * the last take. The panel's background comes from the static window_ui map, which SetUp fills and
 * TearDown replaces. Order matters within a test, because setInfo remembers the entry it was last
 * given.
 */
#include "WidgetFixture.h"
#include "quonda/data/ModHandler.h"
#include "quonda/ui/ContainerSprite.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/Window.h"
#include "runtime/StringMap.h"

namespace quonda::ui::test {

using data::ModHandler;

namespace {

// An info object that notes each call and reaches the y it is told to.
class NoteInfo : public rt::RefObj {
    RT_CLASS(NoteInfo)
public:
    std::vector<std::string>* log = nullptr;
    int32_t reach = 60;
    int32_t addInfo(const rt::Dynamic&, const rt::Dynamic& panel, int32_t width, int32_t x, int32_t y) {
        // Adds one empty child per draw, so numChildren shows whether the previous content was
        // cleared.
        panel.as<display::DisplayObjectContainer>()->addChild(rt::make<display::DisplayObject>().get());
        log->push_back("addInfo " + std::to_string(width) + " " + std::to_string(x) + " " + std::to_string(y));
        return reach;
    }
};

void NoteInfo::reflect(rt::ClassBuilder<NoteInfo>& c) {
    c.name("test.NoteInfo").method("addInfo", &NoteInfo::addInfo);
}

// Gives the region a fixed height for the placement cases to run into: a panel may not reach below
// 600.
class TallRegion : public TestRegion {
public:
    double getHeight() override { return 600; }
};

class DetailsTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        rt::registerClass<NoteInfo>();
        ModHandler::window_ui = rt::make<rt::StringMap>();
        ModHandler::window_ui->set(rt::String("details"), rt::Dynamic(rt::make<SolidDrawableFactory>(0x7F000000)));
        panel = rt::make<Details>(region, 200);
    }
    void TearDown() override {
        // The map is static, so a factory left in it would carry over into the next test.
        ModHandler::window_ui = rt::make<rt::StringMap>();
        panel = nullptr;
        WidgetFixture::TearDown();
    }
    // addInfo uses log without a null check, so an info object needs its log set here before a
    // panel sees it.
    rt::Ref<NoteInfo> info(int32_t reach) {
        auto i = rt::make<NoteInfo>();
        i->log = &calls;
        i->reach = reach;
        return i;
    }

    rt::Ref<Details> panel;
};

TEST_F(DetailsTest, TheInfoDrawsInsideTheMarginAndThePanelFitsIt) {
    EXPECT_FALSE(panel->visible);
    auto i = info(60);
    panel->setInfo(rt::Dynamic(i));
    // The margin of 4 on both sides leaves 200 - 2 * 4 = 192 to draw in, starting at (4, 4). The
    // returned y of 60 plus the bottom margin gives the height of 64.
    EXPECT_EQ(take(), (std::vector<std::string>{"addInfo 192 4 4"}));
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->height, 64);
    ASSERT_NE(panel->displayable.get(), nullptr);
    auto b = panel->displayable->getBounds();
    EXPECT_DOUBLE_EQ(rt::toNumber(b->width), 200);
    EXPECT_DOUBLE_EQ(rt::toNumber(b->height), 64);

    panel->setInfo(rt::Dynamic(i));  // the same entry again: no redraw
    EXPECT_TRUE(take().empty());
    // refresh redraws even though the entry is unchanged, which setInfo does not.
    panel->refresh();
    EXPECT_EQ(take(), (std::vector<std::string>{"addInfo 192 4 4"}));
    EXPECT_EQ(panel->numChildren(), 1);  // the old content went

    // An additional function appends below, from where the info ended.
    auto additional = rt::makeFunction(
        [this](rt::Args a) {
            calls.push_back("additional " + std::to_string(rt::toInt(a[4])));
            return rt::Dynamic(rt::toInt(a[4]) + 10);
        },
        5);
    // The fifth argument is the y where the info ended: 30 goes in, 40 comes back, and the bottom
    // margin makes the height 44.
    panel->setInfo(rt::Dynamic(info(30)), additional);
    EXPECT_EQ(take(), (std::vector<std::string>{"addInfo 192 4 4", "additional 30"}));
    EXPECT_EQ(panel->height, 44);
}

TEST_F(DetailsTest, NothingDrawnOrNullHidesThePanel) {
    panel->setInfo(rt::Dynamic(info(60)));
    panel->setInfo(rt::Dynamic());
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(panel->numChildren(), 1);  // kept, hidden
    panel->setInfo(rt::Dynamic());
    // An info that reaches y 0 counts as nothing drawn, so the panel stays hidden although addInfo
    // ran.
    panel->setInfo(rt::Dynamic(info(0)));
    EXPECT_FALSE(panel->visible);

    try {
        // A string has no addInfo to call. The checks after the catch fix the order inside
        // setInfo: the new info is stored and the old content removed before the call fails.
        panel->setInfo(rt::Dynamic("plain text"));
        ADD_FAILURE();
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Null Function Pointer");
    }
    EXPECT_EQ(panel->numChildren(), 0);
    EXPECT_EQ(rt::toText(panel->info).str(), "plain text");
}

TEST_F(DetailsTest, BesideAnElementItGoesBelowUnlessItWouldLeaveTheRegion) {
    auto window = rt::make<Window>(rt::make<TallRegion>());
    window->addChild(panel.get());
    struct Case {
        // The panel is 96 + 4 = 100 high and the element 40. At y 500, below would start at 500 +
        // 40 + 4 = 544 and end at 644, past 600, so it goes above: 500 - 100 - 4 = 396. At y 100
        // it fits below, at 144.
        double y, expected;
    } cases[] = {{500, 396}, {100, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        panel->setInfoPos(rt::Dynamic(info(96)), c.y, 40);
        EXPECT_EQ(panel->height, 100);
        EXPECT_DOUBLE_EQ(panel->get_y(), c.expected);
    }
    // Without a window around it the panel keeps its y.
    auto loose = rt::make<Details>(region, 200);
    loose->setInfoPos(rt::Dynamic(info(96)), 500, 40);
    EXPECT_DOUBLE_EQ(loose->get_y(), 0);
}

// Shown inside a screen region, the panel keeps its margin from the region's edges,
// measured in the region's own units wherever the region sits and however it is scaled; a
// panel wider than the region ends at its right edge.
TEST_F(DetailsTest, InsideARegionThePanelKeepsClearOfItsEdges) {
    auto screen = rt::make<ContainerSprite>(region->controls, 800, 600);
    screen->set_x(50);
    screen->set_scaleX(0.5);
    screen->set_scaleY(0.5);
    app->root->addChild(screen.get());
    auto window = rt::make<display::DisplayObjectContainer>();
    window->set_x(30);
    screen->addDisplay(rt::Dynamic(window), 2);
    struct Case {
        int32_t width;
        // In region units, 800 wide: -100 is pushed to the margin at 4, 700 is pulled back to 800
        // - 200 - 4 = 596, and 300 already fits. A width of 900 cannot fit, so the right edge
        // wins: 800 - 900 - 4 = -104.
        double x, expected;
    } cases[] = {{200, -100, 4}, {200, 700, 596}, {200, 300, 300}, {900, 0, -104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto inside = rt::make<Details>(screen, c.width);
        window->addChild(inside.get());
        // The window sits at x 30 in the region, so the panel's own x is the region x less 30. The
        // check below adds it back.
        inside->set_x(c.x - 30);
        inside->setInfo(rt::Dynamic(info(40)));
        EXPECT_NEAR(inside->get_x() + 30, c.expected, 1e-9);
    }

    // A region that is no display object, or a panel off the stage, keeps the panel's x.
    auto loose = rt::make<Details>(region, 200);
    window->addChild(loose.get());
    loose->set_x(-100);
    loose->setInfo(rt::Dynamic(info(40)));
    EXPECT_DOUBLE_EQ(loose->get_x(), -100);
    auto offStage = rt::make<Details>(screen, 200);
    auto aside = rt::make<display::DisplayObjectContainer>();
    // aside is never added to the root, so this panel has no path to the region it was given.
    aside->addChild(offStage.get());
    offStage->set_x(-100);
    offStage->setInfo(rt::Dynamic(info(40)));
    EXPECT_DOUBLE_EQ(offStage->get_x(), -100);
    screen->remove();
}

TEST_F(DetailsTest, ANullStringHidesAndAStringTooltipIsMadeByName) {
    panel->setInfo(rt::Dynamic(info(60)));
    panel->setString(rt::Dynamic());
    EXPECT_TRUE(panel->info.isNull());
    EXPECT_FALSE(panel->visible);
    const std::vector<rt::Dynamic> args{rt::Dynamic("hello")};
    rt::Dynamic tip = rt::createInstance(rt::registerClass<StringTooltip>()->classValue(), args);
    EXPECT_EQ(rt::toText(rt::readMember(tip, "message", true)).str(), "hello");
    // A tooltip offers addInfo by name, just as NoteInfo does, so it can serve as a panel's info.
    EXPECT_FALSE(rt::readMember(tip, "addInfo", false).isNull());
}

}  // namespace
}  // namespace quonda::ui::test
