/*
 * Checks a group of buttons inside a real window: which button starts selected, how moves,
 * confirms and pointer releases change that, and what is left after closing. Buttons log each
 * state they hear, so the log gives both the receiver and the order. Building a group already logs
 * the initial states, and tests about later changes clear the log first. Disabled buttons are
 * children of the group but not in its button list, so indexes count enabled buttons.
 */
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "quonda/adv/ButtonData.h"
#include "quonda/adv/ButtonGroup.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/event/TEvent.h"
#include "quonda/ui/StaticButton.h"

namespace advtest {
namespace {

using quonda::adv::ButtonData;
using quonda::adv::ButtonGroup;
using Log = std::vector<std::string>;

class ButtonGroupTest : public WindowFixture {
protected:
    // A window holding one group built from the group's element text; every button notes
    // its selection changes as "<id> <selected> <press>".
    rt::Ref<ButtonGroup> group(const std::string& buttons) {
        w = window("<window width='400' height='100'><buttonGroup>" + buttons + "</buttonGroup></window>");
        // The group is looked for among the window's direct children by type, because its position
        // among them is not fixed here.
        for (int32_t i = 0; i < w->numChildren(); ++i)
            if (auto* g = dynamic_cast<ButtonGroup*>(w->getChildAt(i).get())) return rt::Ref<ButtonGroup>(g);
        // Reached when the layout produced no group; the caller has to check.
        return nullptr;
    }
    // The id must be a capital letter, as it also sets the position: A is at 0, B at 60, C at 120.
    // With a width of 50 that leaves gaps of 10.
    static std::string button(const std::string& id, const std::string& attributes = "") {
        return "<button width='50' height='20' x='" + std::to_string(60 * (id[0] - 'A')) + "' " + attributes +
               "><onSelect><script>note('" + id + " ' + selected + ' ' + press)</script></onSelect></button>";
    }
    // The index counts enabled buttons, and at() throws when it is past the end.
    ButtonData* record(const rt::Ref<ButtonGroup>& g, size_t i) { return g->buttons->items.at(i).as<ButtonData>(); }
    // The window of the latest group() call, for tests that open it or need its position or focus.
    rt::Ref<quonda::adv::AdvXMLWindow> w;
};

TEST_F(ButtonGroupTest, SelectionStartsAtTheFirstOrTheLastMarkedEnabledButton) {
    struct Case {
        const char* name;
        std::string buttons;
        int32_t selected;
    };
    // With two marked, the later one wins, giving 2. With A disabled the list is B, C, so the
    // marked C is at index 1.
    const Case cases[] = {
        {"none marked", button("A") + button("B") + button("C"), 0},
        {"two marked", button("A", "selected='true'") + button("B") + button("C", "selected='true'"), 2},
        {"disabled ones do not count", button("A", "disabled='true'") + button("B") + button("C", "selected='true'"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto g = group(c.buttons);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->selected, c.selected);
        // Every enabled button heard its state once, in order.
        ASSERT_EQ(log.size(), g->buttons->items.size());
        // substr(2) cuts the id and the space: "C true false" becomes "true false", where the last
        // word says that selecting is not a press.
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_EQ(log[i].substr(2),
                      std::string(static_cast<int32_t>(i) == c.selected ? "true" : "false") + " false")
                << log[i];
    }
    auto g = group(button("A", "disabled='true'") + button("B") + button("C"));
    EXPECT_EQ(record(g, 0)->button->get_x(), 60) << "index 0 is B";
}

TEST_F(ButtonGroupTest, LeftAndRightWalkTheButtonsWithoutWrapping) {
    // A starts selected, so the move left has nowhere to go. A refused move returns false and
    // notifies no button.
    auto g = group(button("A") + button("B"));
    log.clear();
    EXPECT_FALSE(g->onMove(-1, 0));
    EXPECT_FALSE(g->onMove(0, 1));
    EXPECT_FALSE(g->onMove(0, -1));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(g->onMove(1, 0));
    EXPECT_EQ(g->selected, 1);
    // The button losing the selection hears it before the one gaining it.
    EXPECT_EQ(log, (Log{"A false false", "B true false"}));
    EXPECT_FALSE(g->onMove(1, 0));
    EXPECT_EQ(g->selected, 1);
}

TEST_F(ButtonGroupTest, ConfirmPressesTheSelectedButtonsScript) {
    auto g = group(button("A") + button("B", "selected='true'"));
    log.clear();
    EXPECT_TRUE(g->onClick());
    EXPECT_EQ(log, Log{"B true true"});
    // press is true just while the script handles the press and is back to false afterwards.
    EXPECT_FALSE(rt::toBool(record(g, 1)->vars->get("press")));
}

TEST_F(ButtonGroupTest, AllDisabledLeavesAnEmptyGroupThatHitsNothing) {
    auto g = group(button("A", "disabled='true'") + button("B", "disabled='true'"));
    EXPECT_TRUE(g->buttons->items.empty());
    // Bounds with min above max contain no point, so no pointer position can hit the group.
    EXPECT_GT(g->bounds->min_x, g->bounds->max_x);
    EXPECT_EQ(g->numChildren(), 2);
    // A confirm counts as handled even with nothing to press.
    EXPECT_TRUE(g->onClick());
    g->setSelected(1);
    EXPECT_EQ(g->selected, 0);
    EXPECT_FALSE(g->onMove(1, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonGroupTest, BoundsCoverTheEnabledButtons) {
    auto g = group(button("A") + button("B") + button("C", "disabled='true'"));
    EXPECT_EQ(g->bounds->min_x, 0);
    // A spans 0 to 50 and B 60 to 110; the disabled C would have stretched this to 170.
    EXPECT_EQ(g->bounds->max_x, 110);
    EXPECT_EQ(g->bounds->max_y, 20);
}

TEST_F(ButtonGroupTest, PointerReleaseInsideSelectsAndPressesOutsideOnlyReleases) {
    auto g = group(button("A") + button("B"));
    open(w);
    auto* b = record(g, 1)->button.get();
    // Ten units into B from its top left corner, which is inside its 50 by 20 area. The window
    // must be open by now, since its position is part of the sum.
    const double stageX = w->get_x() + b->get_x() + 10, stageY = w->get_y() + b->get_y() + 10;
    log.clear();
    auto outside = rt::make<quonda::event::TEvent>(rt::String("touch_up"), 0, stageX + 500, stageY);
    g->releaseMouse(rt::Ref<quonda::ui::Button>(b), rt::Dynamic(outside));
    EXPECT_EQ(g->selected, 0);
    EXPECT_TRUE(log.empty());
    auto inside = rt::make<quonda::event::TEvent>(rt::String("touch_up"), 0, stageX, stageY);
    g->releaseMouse(rt::Ref<quonda::ui::Button>(b), rt::Dynamic(inside));
    EXPECT_EQ(g->selected, 1);
    // The selection moves first, with press false, and the press follows as a separate call.
    EXPECT_EQ(log, (Log{"A false false", "B true false", "B true true"}));
}

TEST_F(ButtonGroupTest, InitScriptSeesTheGroupAsButtonOnce) {
    vars->set("button", rt::Dynamic(rt::String("outer")));
    auto g = group(button("A") +
                   "<onInit><script>note(button.selected)</script></onInit>"
                   "<onInit><script>note('second')</script></onInit>");
    // The group's script runs after the buttons have heard their state, and reads the selected
    // index, 0, from the group. The second onInit is not run.
    EXPECT_EQ(log, (Log{"A true false", "0"}));
    EXPECT_EQ(rt::toText(vars->get("button")).str(), "outer");
}

TEST_F(ButtonGroupTest, OtherChildrenGoThroughTheWindowsElements) {
    auto g = group(button("A") + "<rect width='5' height='5'/>");
    // The rect is drawn as a child but cannot be selected.
    EXPECT_EQ(g->numChildren(), 2);
    EXPECT_EQ(g->buttons->items.size(), 1u);
}

TEST_F(ButtonGroupTest, AnIndexOutsideTheButtonsKeepsTheSelectionButTakesTheFocus) {
    auto g = group(button("A") + button("B") + button("C"));
    ASSERT_TRUE(g);
    open(w);
    rt::Ref<quonda::ui::ClickableHandler> focus = w->focusHandler();
    ASSERT_TRUE(focus);
    // Starts from 1 so that a fall back to 0 would be noticed.
    g->setSelected(1);
    for (int32_t index : {-1, 99}) {
        SCOPED_TRACE(index);
        // Focus is taken away before each index, so that finding it on the group proves this call
        // moved it.
        focus->setSelected(nullptr, true);
        log.clear();
        g->setSelected(index);
        EXPECT_EQ(g->selected, 1);
        EXPECT_TRUE(log.empty());  // no button heard a change
        EXPECT_EQ(focus->getSelected().get(), static_cast<quonda::ui::Clickable*>(g.get()));
    }
}

TEST_F(ButtonGroupTest, AClosedWindowOfScriptedButtonsAndGroupsLeavesNothingBehind) {
    std::string content;
    for (int i = 0; i < 25; ++i) content += button("A");
    for (int g = 0; g < 5; ++g) {
        content += "<buttonGroup>";
        for (int i = 0; i < 5; ++i) content += button("B");
        content += "</buttonGroup>";
    }
    const std::string layout = "<window width='400' height='100'>" + content + "</window>";
    // The local window hides the fixture's w, so nothing in the test holds it once the lambda
    // returns.
    auto openAndClose = [&] {
        auto w = window(layout);
        open(w);
        w->close();
        for (int i = 0; i < 20; ++i) frame(1);
        ASSERT_FALSE(w->parent);
    };
    openAndClose();  // the first window leaves the caches it fills
    // Garbage from the first round is collected before counting, or the baseline would be too high
    // and could hide a leak.
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    openAndClose();
    rt::Collector::collect();
    // The second round makes 50 scripted buttons, 25 of them in groups; one object kept alive by
    // any of them would raise the count.
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace advtest
