// Joining a local game: devices claim panels by releasing select, jump or help, at most
// four, each once; panels take the quarters in slot order and the hint marks the next one.

#include <gtest/gtest.h>

#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/ui/Tooltip.h"
#include "tests/game/GameRootFixture.h"
#include "tests/ui/ClipProbe.h"
#include "ui/SelectControllers.h"
#include "ui/SubContainer.h"

namespace {

using quonda::controls::AdaptiveControls;
using uitest::ClipProbe;

class JoinTest : public gameroottest::GameRootTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        hub = quonda::controls::ControlsHandler::instance();
        ASSERT_TRUE(hub);
        whole = quonda::adv::AdvApp::getFullContainer();
        panels = rt::make<rt::ArrayObj>();
        window = rt::make<ui::SelectControllers>(rt::Ref<quonda::ui::Container>(whole.get()), panels,
                                                 rt::makeFunction(
                                                     [this](rt::Args a) {
                                                         added.push_back(rt::argOr(a, 0));
                                                         return rt::Dynamic();
                                                     },
                                                     1),
                                                 rt::Dynamic());
    }
    void TearDown() override {
        window = nullptr;
        panels = nullptr;
        added.clear();
        whole = nullptr;
        hub = nullptr;
        GameRootTest::TearDown();
    }
    // A release of the action by the device, as the adaptive front passes it on.
    bool release(const rt::Ref<quonda::controls::IControls>& device, const char* action) {
        hub->get_adaptive()->current = device;
        auto e = rt::make<quonda::event::ObjectEvent>(rt::String("release"), rt::Dynamic(action));
        window->onInput(rt::Dynamic(e));
        return e->cancelled;
    }
    rt::Ref<quonda::controls::IControls> pad() {
        return rt::make<quonda::controls::Controls>(hub->gamepadMapping, hub->keyNames);
    }
    rt::Ref<quonda::controls::ControlsHandler> hub;
    rt::Ref<quonda::adv::FullContainer> whole;
    rt::Ref<rt::ArrayObj> panels;
    rt::Ref<ui::SelectControllers> window;
    std::vector<rt::Dynamic> added;
};

TEST_F(JoinTest, EachDeviceJoinsOnceUpToFourPlayers) {
    rt::Ref<quonda::controls::IControls> keyboard(hub->keyboard.get());
    EXPECT_FALSE(release(keyboard, "alternate"));
    EXPECT_FALSE(release(keyboard, "cancel"));
    EXPECT_EQ(panels->length(), 0);
    EXPECT_TRUE(release(keyboard, "select"));
    EXPECT_FALSE(release(keyboard, "jump"));  // joined already
    ASSERT_EQ(panels->length(), 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].asObject(), panels->items[0].asObject());
    auto* first = panels->items[0].as<ui::SubContainer>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->getControls().asObject(), keyboard.get());
    EXPECT_TRUE(release(pad(), "jump"));
    EXPECT_TRUE(release(pad(), "help"));
    EXPECT_TRUE(release(pad(), "select"));
    EXPECT_EQ(panels->length(), 4);
    EXPECT_FALSE(release(pad(), "select"));  // a fifth device gets nothing
    EXPECT_EQ(panels->length(), 4);
    EXPECT_EQ(panels->items[3].as<ui::SubContainer>()->index, 3);
}

TEST_F(JoinTest, PanelsTakeTheQuartersAndTheHintMarksTheNextOne) {
    struct Hint {
        double x, y;
    } hints[] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.25, 1.25}};
    const double W = whole->getWidth(), H = whole->getHeight();
    for (int n = 0; n < 5; ++n) {
        window->onResize(nullptr);
        EXPECT_DOUBLE_EQ(window->tooltip->get_x(), hints[n].x * W) << n << " joined";
        EXPECT_DOUBLE_EQ(window->tooltip->get_y(), hints[n].y * H) << n << " joined";
        if (n < 4) release(pad(), "select");
    }
    auto* last = panels->items[3].as<ui::SubContainer>();
    last->onResize();
    // A 1280 x 720 window: quarters of 640 x 360 at half scale, each 1280 x 720 inside.
    EXPECT_EQ(last->get_x(), 640);
    EXPECT_EQ(last->get_y(), 360);
    EXPECT_EQ(last->get_scaleX(), 0.5);
    EXPECT_EQ(last->getWidth(), 1280);
    EXPECT_EQ(last->getHeight(), 720);
    EXPECT_EQ(rt::toInt(last->bounds->width), 640);
}

// The join window is as large as the whole window and stays so when the window is resized:
// it keeps its place at the corner, so the hint marks the next quarter of the new size.
TEST_F(JoinTest, AfterAResizeTheHintMarksTheNextQuarterOfTheNewSize) {
    whole->addDisplay(rt::Dynamic(window), 2);
    release(pad(), "select");
    platform::FakeBackend::current()->resizeWindow(1024, 768);
    platform::System::run(1);
    EXPECT_EQ(window->get_x(), 0);
    EXPECT_EQ(window->get_y(), 0);
    EXPECT_EQ(window->size->x, 1024);
    EXPECT_EQ(window->size->y, 768);
    EXPECT_DOUBLE_EQ(window->get_x() + window->tooltip->get_x(), 0.75 * 1024);
    EXPECT_DOUBLE_EQ(window->get_y() + window->tooltip->get_y(), 0.25 * 768);
    window->remove();
}

TEST_F(JoinTest, LeavingTheStageGivesThePointerBackAndTakesThePanelsOff) {
    whole->addDisplay(rt::Dynamic(window), 2);
    EXPECT_FALSE(AdaptiveControls::ADAPTIVE_ONLY);
    release(pad(), "select");
    auto* panel = panels->items.at(0).as<ui::SubContainer>();
    ASSERT_TRUE(panel->parent);
    window->remove();
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
    EXPECT_FALSE(panel->parent);
    EXPECT_EQ(panels->length(), 1);  // the list keeps its entries
}

// Each panel draws only inside its own quarter of the window, and the clip ends with it.
TEST_F(JoinTest, APanelDrawsOnlyInsideItsQuarter) {
    release(pad(), "select");
    release(pad(), "select");
    release(pad(), "select");
    std::vector<rt::Ref<ClipProbe>> probes;
    for (const rt::Dynamic& entry : panels->items) {
        auto probe = rt::make<ClipProbe>();
        entry.as<ui::SubContainer>()->addDisplay(rt::Dynamic(probe), 2);
        probes.push_back(probe);
    }
    auto after = rt::make<ClipProbe>();  // drawn after the panels, over the whole window
    root->root->addChild(after.get());
    platform::System::run(1);
    const char* quarters[] = {"0 0 640 360", "640 0 640 360", "0 360 640 360"};
    for (size_t i = 0; i < probes.size(); ++i) {
        ASSERT_FALSE(probes[i]->seen.empty()) << "panel " << i << " was drawn";
        EXPECT_EQ(probes[i]->seen.back(), quarters[i]) << "panel " << i;
    }
    ASSERT_FALSE(after->seen.empty());
    EXPECT_EQ(after->seen.back(), "none");
    after->remove();
    for (const rt::Dynamic& entry : panels->items) entry.as<ui::SubContainer>()->remove();
}

}  // namespace
