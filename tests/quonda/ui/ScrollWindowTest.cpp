/*
 * Drives scrolling list windows and clickable windows through a test region and stage, checking
 * their sizes, their focus, what they leave behind and how a script uses them. The fixture owns
 * one cell renderer and one scroll skin, and each scrolling window is built from that pair. Input
 * goes in through the region's controls and time through dispatched frame events, so nothing here
 * waits on a real clock. Bar width and window margin are process-wide statics: they must be set
 * before a window is built and put back afterwards.
 */
#include "FocusFixture.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/ScrollWindow.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::ui::test {

using eventscript::EventHandler;

namespace {

// Cells of 200 x 30, each a clickable.
class WideRenderer : public rt::RefObj, public ListItemRenderer {
public:
    rt::Dynamic create(const rt::Dynamic&, double x, double y) override {
        auto c = rt::make<Clickable>(nullptr, 200, 30);
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 200; }
    // Ignores its argument, so the nominal row is 30 as well and five rows give a viewport of 5 *
    // 30 = 150.
    double getHeight(const rt::Dynamic&) override { return 30; }
};

class ScrollWindowTest : public FocusFixture {
protected:
    // The bar width is changed before the skin and any window exist, because the expected window
    // widths depend on it.
    void SetUp() override {
        FocusFixture::SetUp();
        scroll::DefaultScrollUI::SCROLL = 16;
        cells = rt::make<WideRenderer>();
        skin = rt::make<scroll::DefaultScrollUI>();
    }
    // Puts both statics back, since a later test in the same process would otherwise inherit them;
    // the sizing test leaves its last margin, 10, behind.
    void TearDown() override {
        scroll::DefaultScrollUI::SCROLL = 6;
        ScrollWindow::PAD = 4;
        cells = nullptr;
        skin = nullptr;
        FocusFixture::TearDown();
    }
    // Builds a window of five visible rows in one column, centred by the two 0.5 alignments. A
    // null padTop leaves the vertical margins to PAD.
    rt::Ref<ScrollWindow> make(const rt::Dynamic& padTop = rt::Dynamic()) {
        return rt::make<ScrollWindow>(region, rt::Dynamic(rt::make<SolidDrawableFactory>(0x202020)),
                                      display::InterfaceRef<ListItemRenderer>(cells.get()), 5, 1,
                                      display::InterfaceRef<scroll::ScrollUI>(skin.get()), 0.5, 0.5, true, true, false,
                                      false, padTop);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }

    rt::Ref<WideRenderer> cells;
    rt::Ref<scroll::DefaultScrollUI> skin;
};

// Width comes to 213 + 2 * PAD: 221 for 4 and 233 for 10. Height is the 150 of the viewport plus
// twice the vertical margin: 158 for PAD 4, but 150 + 2 * 20 = 190 when padTop is 20, which leaves
// the width and the list's x alone.
TEST_F(ScrollWindowTest, TheWindowIsSizedFromItsListAndItsMargins) {
    struct Case {
        int32_t pad;
        rt::Dynamic padTop;
        double w, h, listX, listY;
    } cases[] = {
        {4, rt::Dynamic(), 221, 158, 4, 4},
        {4, rt::Dynamic(20), 221, 190, 4, 20},
        {10, rt::Dynamic(), 233, 170, 10, 10},
    };
    for (const Case& c : cases) {
        ScrollWindow::PAD = c.pad;
        auto w = make(c.padTop);
        EXPECT_EQ(w->getWidth(), c.w) << c.pad;
        EXPECT_EQ(w->getHeight(), c.h) << c.pad;
        EXPECT_EQ(w->size->x, c.w);
        EXPECT_EQ(w->size->y, c.h);
        EXPECT_EQ(w->list->get_x(), c.listX);
        EXPECT_EQ(w->list->get_y(), c.listY);
        // Aligned in the 1280 x 720 region by its own size, not the region's.
        EXPECT_EQ(w->get_x(), (1280 - c.w) * 0.5);
        // For the first case this is (720 - 158) * 0.5 = 281.
        EXPECT_EQ(w->get_y(), (720 - c.h) * 0.5);
        // The background has to be as wide as the window, not just as wide as the list.
        EXPECT_EQ(rt::toNumber(w->displayable->getBounds()->width), c.w);
    }
}

TEST_F(ScrollWindowTest, RowsJoinTheWindowsFocusAndASwitchKeepsTheFocusInPlace) {
    auto w = make();
    app->root->addChild(w.get());
    for (int i = 0; i < 3; ++i) w->addItem(rt::Dynamic(i));
    EXPECT_EQ(w->clickables->clickables->list->length(), 3);
    // Gives the window a selected row first; without one the switch would have no place to carry
    // over.
    region->controls->send("tap", "down");
    auto* second = w->clickables->selected.get();
    ASSERT_NE(second, nullptr);

    // Another grid of the same rows: the row at the old place is selected there.
    auto grid = rt::make<scroll::ListGrid>(200, w->list->viewportHeight, w->list.get(), rt::Dynamic(w->list),
                                           w->clickables->clickables);
    // Filled before the switch, so that a row already stands at the old position when the focus is
    // looked up.
    for (int i = 0; i < 3; ++i) grid->addItem(display::InterfaceRef<ListItemRenderer>(cells.get()), rt::Dynamic(i), 1);
    w->switchList(grid);
    EXPECT_EQ(w->list->list, grid);
    ASSERT_NE(w->clickables->selected, nullptr);
    // A different object at the same y shows that the focus moved to the new grid's row and did
    // not stay on the old one.
    EXPECT_NE(w->clickables->selected.get(), second);
    EXPECT_EQ(w->clickables->selected->get_y(), second->get_y());
    w->remove();  // the test region's controls are out of the collector's sight
}

TEST_F(ScrollWindowTest, OpeningAndClosingWindowsLeavesNoObjectBehind) {
    const rt::Dynamic solid(rt::make<SolidDrawableFactory>(0xff404040));
    const rt::Dynamic buttons(rt::make<DefaultButtonFactory>(solid, solid, 30));
    // One full life of both window kinds. The inner scopes drop the local references before the
    // collector runs, so whatever is still alive afterwards is held by something else.
    auto round = [&] {
        {
            auto w = rt::make<ClickableWindow>(region, rt::make<renderer::Point2D>(300, 100), nullptr, true, true);
            for (int i = 0; i < 3; ++i) w->addClickable(rt::make<Button>(10 + 90 * i, 10, 80, 30, buttons, nullptr,
                                                                         rt::Dynamic()));
            app->root->addChild(w.get());
            frames(12);
            w->close();
            // The window is checked for having left the stage only after these frames.
            frames(12);
            EXPECT_EQ(w->parent, nullptr);
        }
        {
            auto s = make();
            app->root->addChild(s.get());
            for (int i = 0; i < 100; ++i) s->addItem(rt::Dynamic(i));
            region->controls->send("tap", "down");
            // No frames follow here, so this window has to let go of its hundred rows without any.
            s->doClose();
        }
        rt::Collector::collect();
    };
    round();  // the first round makes the shared scratch objects
    // Counted while the shared skins are alive, as they are at the second count too, so they
    // cancel out.
    const int64_t before = rt::RefObj::liveCount();
    round();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
    // A window that closed without giving back its hold on the controls would leave this above 0.
    EXPECT_EQ(region->controls->counter, 0);
}

TEST_F(ScrollWindowTest, AScriptOpensAWindowMovesTheFocusSelectsAndCloses) {
    script::registerClasses();
    script::registerInterpClasses();
    const rt::Dynamic solid(rt::make<SolidDrawableFactory>(0xff404040));
    // Declared before the variables, so it outlives the function among them that refers to it.
    std::vector<std::string> log;
    rt::Ref<rt::StringMap> vars = EventHandler::createVariables();
    // The engine hands scripts their classes as variables.
    vars->set(rt::String("ClickableWindow"), rt::registerClass<ClickableWindow>()->classValue());
    vars->set(rt::String("Button"), rt::registerClass<Button>()->classValue());
    vars->set(rt::String("region"), rt::Dynamic(region));
    vars->set(rt::String("skin"), rt::Dynamic(rt::make<DefaultButtonFactory>(solid, solid, 30)));
    vars->set(rt::String("stage"), rt::Dynamic(app->root));
    vars->set(rt::String("log"), rt::makeFunction(
                                     [&log](rt::Args a) {
                                         // Values are logged as text, so a comparison in the
                                         // script arrives as "true" or "false".
                                         log.push_back(rt::toText(rt::argOr(a, 0)).str());
                                         return rt::Dynamic();
                                     },
                                     1));
    // The first button added holds the focus once the window is on stage, and one step right
    // reaches the second. Its click logs "b" and closes the window from inside the handler, and
    // the next line already expects the parent to be gone, with no frame in between.
    const char* text = R"(
        var w = new ClickableWindow(region, new Point2D(300, 100), null, true, true, false);
        var a = new Button(10, 10, 80, 30, skin, null, function() { log("a"); });
        var b = new Button(100, 10, 80, 30, skin, null, function() { log("b"); w.close(); });
        w.addClickable(a);
        w.addClickable(b);
        stage.addChild(w);
        log(w.clickables.selected == a);
        w.clickables.moveSelection(1, 0);
        log(w.clickables.selected == b);
        w.clickables.doClick(false);
        log(w.parent == null);
    )";
    EventHandler::interpret(EventHandler::parseString(rt::String(text), rt::String("test"), 1), vars, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"true", "true", "b", "true"}));
    EXPECT_EQ(region->controls->counter, 0);
}

}  // namespace
}  // namespace quonda::ui::test
