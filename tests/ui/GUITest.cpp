#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "HudFixture.h"
#include "physics/World.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "runtime/ScriptException.h"
#include "ui/KeyTooltip.h"
#include "ui/MyKeyRenderer.h"
#include "ui/ItemPopup.h"
#include "ui/QuestItem.h"
#include "ui/QuestList.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/CharacterInfo.h"
#include "world/info/ObjectInfo.h"
#include "world/objects/Player.h"
#include "world/state/Quest.h"

namespace hudtest {
namespace {

using quonda::common::mutable_::Mutable;

TEST_F(HudTest, TheToolBarSplitsTheSlotsAndHangsFromTheScreenEdges) {
    ui::GUI& g = hud();
    // Five slots: two on the left from x 0, three on the right ending at the right edge.
    const double expected[] = {0, 64, -192, -128, -64};
    for (int32_t i = 0; i < 5; ++i) {
        auto* d = g.getTool(i).as<quonda::display::DisplayObject>();
        ASSERT_NE(d, nullptr) << i;
        EXPECT_DOUBLE_EQ(d->get_x(), expected[i]) << i;
        EXPECT_EQ(d->parent.get(), i < 2 ? g.left.get() : g.right.get()) << i;
        // Each slot is followed by the hint of its own number.
        auto* hint = dynamic_cast<ui::MyKeyRenderer*>(d->parent->getChildAt(d->parent->getChildIndex(d) + 1).get());
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->key.str(), "tool" + std::to_string(i + 1));
    }
    EXPECT_TRUE(g.getTool(5).isNull());
    EXPECT_TRUE(g.getTool(-1).isNull());
    EXPECT_DOUBLE_EQ(g.right->get_x(), 820 - 2);
    EXPECT_DOUBLE_EQ(g.left->get_y(), 720 - 80);
    EXPECT_DOUBLE_EQ(g.getToolX(0), 2);
    EXPECT_DOUBLE_EQ(g.getToolX(4), 820 - 2 - 64);
    EXPECT_DOUBLE_EQ(g.notifications->get_x(), 410);
    EXPECT_DOUBLE_EQ(g.notifications->get_y(), 720);
    // Quest list first, then the tool bar, then the notices.
    EXPECT_EQ(g.getChildAt(0).get(), g.quests.get());
    EXPECT_EQ(g.getChildAt(1).get(), g.tools.get());
    EXPECT_EQ(g.getChildAt(2).get(), g.notifications.get());
    EXPECT_FALSE(g.bag.isNull());
    EXPECT_EQ(g.help.get(), nullptr);
    // The script variables and locals of the HUD.
    EXPECT_EQ(g.vars->get(rt::String("gui")).asObject(), &g);
    EXPECT_EQ(g.vars->get(rt::String("object")).asObject(), player.get());
    EXPECT_EQ(rt::toInt(g.evaluate(rt::String("1 + 2"))), 3);
}

TEST_F(HudTest, KeyCapsWiderThanTheirPlacesStayInsideTheBar) {
    // The game draws caps 48 wide; the places are those of 32-wide caps.
    const int32_t width = quonda::ui::KeyRenderer::WIDTH;
    quonda::ui::KeyRenderer::WIDTH = 48;
    ui::GUI& g = hud();
    quonda::ui::KeyRenderer::WIDTH = width;
    std::map<std::string, double> x;
    for (auto* half : {g.left.get(), g.right.get()}) {
        for (int32_t i = 0; i < half->numChildren(); ++i)
            if (auto* hint = dynamic_cast<ui::MyKeyRenderer*>(half->getChildAt(i).get()))
                x[hint->key.str()] = hint->get_x() * (half == g.right.get() ? -1 : 1);
    }
    // Distances from the bar's ends: each slot's cap, at three quarters of the size (36
    // wide), inside its slot's lower left, clear of the count and of the slot before; the
    // bag's keys in a row left of the bag (64 wide at the right end), clear of it.
    const std::map<std::string, double> expected = {{"tool1", 18},      {"tool2", 82},      {"tool3", 174},
                                                    {"tool4", 110},     {"tool5", 46},      {"prev_tool", 204},
                                                    {"next_tool", 148}, {"cancel", 92}};
    EXPECT_EQ(x, expected);
    for (const char* key : {"prev_tool", "next_tool", "cancel"}) EXPECT_GE(x[key] - 48 / 2, 64) << key;
}

TEST_F(HudTest, SettingsKeepStoredValuesAndGetDefaultsOtherwise) {
    quonda::adv::AdvApp::settings->get(rt::String("mouse_sensitivity"))->setString(rt::Dynamic(rt::String("x")));
    hud(false);
    EXPECT_EQ(quonda::adv::AdvApp::settings->get(rt::String("mouse_sensitivity"))->getString().str(), "x");
    EXPECT_DOUBLE_EQ(rt::toNumber(quonda::adv::AdvApp::settings->get(rt::String("look_sensitivity"))->get()), 6);
}

TEST_F(HudTest, StageEntriesSubscribeOnceAndTheCursorGoesToTheTopLayer) {
    slot(0, "pick");
    slot(1, "rock");
    slot(2, "pick");
    ui::GUI& g = hud(false);
    showScreen();
    g.init(nullptr);  // a second init leaves one set of listeners and one activation
    EXPECT_EQ(counter("on"), 1);
    input->press(rt::String("next_tool"), 26);
    input->release(rt::String("next_tool"), 26);
    EXPECT_EQ(selected(), 1);
    auto* cursor = g.cursor.as<quonda::display::DisplayObject>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(cursor->parent.get(), nullptr);
    // Without a stage event: listeners and cursor go, the tool stays active.
    const int off = counter("off");
    g.destroy(nullptr);
    EXPECT_EQ(cursor->parent.get(), nullptr);
    EXPECT_EQ(counter("off"), off);
    input->press(rt::String("next_tool"), 26);
    EXPECT_EQ(selected(), 1);
}

TEST_F(HudTest, SteppingSkipsUnusableSlotsAndWrapsOnlyWhenAsked) {
    slot(0, "pick");
    slot(2, "rock", 0);  // no count: not usable
    slot(3, "pick");
    ui::GUI& g = hud();
    g.nextTool();
    EXPECT_EQ(selected(), 3);
    g.nextTool();
    EXPECT_EQ(selected(), 3);
    g.nextTool(true);
    EXPECT_EQ(selected(), 0);
    g.previousTool();
    EXPECT_EQ(selected(), 0);
    g.previousTool(true);
    EXPECT_EQ(selected(), 3);
    // The highlight slides to the new slot.
    g.tool_selection->advanceTracks(5);
    EXPECT_DOUBLE_EQ(g.tool_selection->get_x(), g.getToolX(3));
    // A value outside the slots selects nothing and stepping starts from it.
    g.selected_tool->set(rt::Dynamic(-3));
    EXPECT_EQ(g.getSelectedItem().get(), nullptr);
    g.nextTool();
    EXPECT_EQ(selected(), 0);
}

TEST_F(HudTest, ToolKeysSelectSlotsByNumber) {
    ui::GUI& g = hud();
    const std::pair<const char*, int32_t> cases[] = {{"tool3", 2}, {"tool0", 0}, {"tool-4", 0},
                                                     {"toolx", 0}, {"tool9", 4}, {"tool2", 1},
                                                     {"tool99999999999", 4}, {"tool-99999999999", 0}};
    for (const auto& [name, expected] : cases) {
        g.onRelease(actionEvent("release", name));
        EXPECT_EQ(selected(), expected) << name;
    }
}

TEST_F(HudTest, ASelectPressUsesTheHeldToolAndItsReleaseSelects) {
    slot(0, "pick");
    slot(1, "pick");
    ui::GUI& g = hud();
    input->press(rt::String("select"), 8);
    EXPECT_EQ(counter("press"), 1);
    EXPECT_NE(g.pressAction.get(), nullptr);
    input->release(rt::String("select"), 8);
    EXPECT_EQ(counter("select"), 1);
    EXPECT_EQ(counter("release"), 1);
    EXPECT_EQ(g.pressAction.get(), nullptr);

    // Switching tools while held ends the press without selecting.
    input->press(rt::String("select"), 8);
    g.selected_tool->set(rt::Dynamic(1));
    EXPECT_EQ(counter("release"), 2);
    EXPECT_EQ(counter("select"), 1);
    EXPECT_EQ(counter("off"), 1);
    EXPECT_EQ(counter("on"), 2);
    input->release(rt::String("select"), 8);
    EXPECT_EQ(counter("select"), 1);
}

TEST_F(HudTest, ALockedHudOnlyEndsPresses) {
    slot(0, "pick");
    ui::GUI& g = hud();
    input->press(rt::String("select"), 8);
    g.locked = true;
    input->press(rt::String("alternate"), 12);
    EXPECT_EQ(g.altPressAction.get(), nullptr);
    input->release(rt::String("select"), 8);
    EXPECT_EQ(counter("release"), 1);
    EXPECT_EQ(counter("select"), 0);
    EXPECT_EQ(g.pressAction.get(), nullptr);
}

TEST_F(HudTest, StructuresTakeTheInputTheirDefinitionAndTheHeldToolAllow) {
    slot(0, "pick");  // its action lets nothing through to structures
    slot(1, "key");   // its action lets everything through
    ui::GUI& g = hud();
    auto lever = rt::make<world::BaseObject>();
    lever->info =
        rt::make<world::BaseObjectInfo>(rt::String("lever"), rt::String("object"), view(R"(<object id="lever"/>)"));
    struct Case {
        int32_t slot, access, mask;
        bool expected;
    };
    const Case cases[] = {{0, 3, 1, false}, {1, 3, 1, true}, {1, 2, 1, false},
                          {1, 2, 2, true},  {2, 1, 1, true}, {2, 0, 1, false}};
    for (const Case& c : cases) {
        g.selected_tool->set(rt::Dynamic(c.slot));
        lever->info->access = c.access;
        EXPECT_EQ(g.accessStructure(c.mask, lever), c.expected) << c.slot << " " << c.access << " " << c.mask;
    }
    // Without a structure given, the selected object is asked; none means no access.
    EXPECT_FALSE(g.accessStructure(1));
}

TEST_F(HudTest, WheelStepsAtMostEveryTenthOfASecondAndNotUnderAWindow) {
    slot(0, "pick");
    slot(1, "pick");
    slot(2, "pick");
    ui::GUI& g = hud();
    auto wheelEvent = [](int32_t delta) {
        auto e = rt::make<quonda::event::TEvent>(rt::String("mouse_wheel"));
        e->id = delta;
        return rt::Dynamic(e);
    };
    g.lastWheel = -1;
    g.wheel(wheelEvent(1));
    g.wheel(wheelEvent(1));
    EXPECT_EQ(selected(), 1);
    g.lastWheel = -1;
    input->incPriority(1);
    g.wheel(wheelEvent(-1));
    EXPECT_EQ(selected(), 1);
    input->incPriority(-1);
    g.wheel(wheelEvent(-1));
    EXPECT_EQ(selected(), 0);
}

TEST_F(HudTest, NextToolWrapsOnlyWithoutAPreviousKey) {
    slot(0, "pick");
    slot(4, "pick");
    ui::GUI& g = hud();
    g.selected_tool->set(rt::Dynamic(4));
    table->setKey(rt::Dynamic(rt::String("prev_tool")), rt::Dynamic(rt::make<quonda::controls::KeyboardKey>(81)));
    g.onKey(actionEvent("tap", "next_tool"));
    EXPECT_EQ(selected(), 4);
    table->setKey(rt::Dynamic(rt::String("prev_tool")), rt::Dynamic());
    g.onKey(actionEvent("tap", "next_tool"));
    EXPECT_EQ(selected(), 0);
}

TEST_F(HudTest, TooltipsAreKeptForTheSameTextAndReplacedWithAFade) {
    ui::GUI& g = hud();
    auto text = rt::make<Mutable>();
    text->set(rt::Dynamic(rt::String("Dig")));
    g.setTooltips(text, nullptr, nullptr, nullptr, text);
    auto* first = g.tooltips->items.at(0).as<ui::KeyTooltip>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key.str(), "select");
    EXPECT_EQ(first->parent.get(), g.left.get());
    auto* centre = g.tooltips->items.at(4).as<ui::KeyTooltip>();
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->key.isNull());
    EXPECT_EQ(centre->parent.get(), g.notifications.get());
    // Another value of the same text keeps the tooltip.
    auto same = rt::make<Mutable>();
    same->set(rt::Dynamic(rt::String("Dig")));
    g.setTooltip(0, rt::String("select"), same, 64, -40, g.left, 0);
    EXPECT_EQ(g.tooltips->items.at(0).as<ui::KeyTooltip>(), first);
    // A new text fades the old one out over 10 frames; the new one waits 20 before showing.
    auto other = rt::make<Mutable>();
    other->set(rt::Dynamic(rt::String("Chop")));
    rt::Ref<ui::KeyTooltip> old(first);
    g.setTooltip(0, rt::String("select"), other, 64, -40, g.left, 0);
    auto* replaced = g.tooltips->items.at(0).as<ui::KeyTooltip>();
    ASSERT_NE(replaced, old.get());
    old->advanceTracks(10);
    EXPECT_EQ(old->parent.get(), nullptr);
    replaced->advanceTracks(20);
    EXPECT_DOUBLE_EQ(replaced->get_alpha(), 0);
    replaced->advanceTracks(10);
    EXPECT_DOUBLE_EQ(replaced->get_alpha(), 1);
    // A null text only removes.
    g.setTooltip(0, rt::String("select"), nullptr, 64, -40, g.left, 0);
    EXPECT_TRUE(g.tooltips->items.at(0).isNull());
}

// A hook may name any slot: one past the five is stored there and found again, so a
// selection update that sets it again adds nothing; a negative or huge one is refused.
TEST_F(HudTest, ATooltipBeyondTheFiveIsStoredAndABadIndexRefused) {
    ui::GUI& g = hud();
    auto text = rt::make<Mutable>();
    text->set(rt::Dynamic(rt::String("Far")));
    const int32_t before = g.left->getNumChildren();
    for (int update = 0; update < 3; ++update) g.setTooltip(100, rt::String("select"), text, 0, 0, g.left, 0);
    EXPECT_EQ(g.left->getNumChildren(), before + 1);
    ASSERT_EQ(g.tooltips->length(), 101);
    EXPECT_NE(g.tooltips->items[100].as<ui::KeyTooltip>(), nullptr);
    for (int32_t bad : {-1, 1024, 2147483647}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(g.setTooltip(bad, rt::String("select"), text, 0, 0, g.left, 0), rt::ScriptException);
        EXPECT_EQ(g.left->getNumChildren(), before + 1);
        EXPECT_EQ(g.tooltips->length(), 101);
    }
}

TEST_F(HudTest, LookTargetsStayWithinTheTiltLimitAndFollowInversion) {
    ui::GUI& g = hud();
    const double t0 = g.target_tilt;
    g.look(10, 1000);
    EXPECT_DOUBLE_EQ(g.target_tilt, 1.3089969389957472);
    EXPECT_NEAR(g.target_pan - g.pan, 10 * 3.141592653589793 / 180, 1e-12);
    g.look(0, -2000);
    EXPECT_DOUBLE_EQ(g.target_tilt, -1.3089969389957472);
    g.target_tilt = t0;
    quonda::adv::AdvApp::settings->get(rt::String("invert_y"))->setBool(rt::Dynamic(true));
    g.look(0, 10);
    EXPECT_NEAR(g.target_tilt, t0 - 10 * 3.141592653589793 / 180, 1e-12);
}

TEST_F(HudTest, SmoothingFollowsTheCameraSetting) {
    ui::GUI& g = hud();
    g.rotatePower = 0;
    quonda::common::Data* smooth = quonda::adv::AdvApp::settings->get(rt::String("camera_smooth")).get();
    smooth->setFloat(rt::Dynamic(0.0));
    g.target_pan = g.pan + 1;
    g.smoothLook();
    EXPECT_DOUBLE_EQ(g.pan, g.target_pan);
    smooth->setFloat(rt::Dynamic(1.0));
    const double before = g.pan;
    g.target_pan = before + 1;
    g.smoothLook();
    EXPECT_DOUBLE_EQ(g.pan, before);
    // Within the snap distance the angle lands on its target whatever the smoothing.
    g.target_pan = before + 0.00005;
    g.smoothLook();
    EXPECT_DOUBLE_EQ(g.pan, g.target_pan);
}

TEST_F(HudTest, RotationEventsSetAngleAndTargetTogether) {
    ui::GUI& g = hud();
    player->setRotation(0, 0, 1.5, true);
    EXPECT_NEAR(g.pan, 1.5, 1e-9);
    EXPECT_NEAR(g.target_pan, 1.5, 1e-9);
    // A mouse move without motion changes nothing.
    auto still = rt::make<quonda::event::TEvent>(rt::String("touch_move"));
    g.mouseMove(rt::Dynamic(still));
    EXPECT_DOUBLE_EQ(g.lookFrames, 0);
}

TEST_F(HudTest, OneWarningAtATimeAndNoticesPileUp) {
    ui::GUI& g = hud();
    auto text = rt::make<Mutable>();
    text->set(rt::Dynamic(rt::String("Careful")));
    g.showWarning(text);
    const rt::Dynamic first = g.warningPopup;
    ASSERT_FALSE(first.isNull());
    g.showWarning(text);
    EXPECT_EQ(g.warningPopup.asObject(), first.asObject());

    for (int i = 0; i < 3; ++i)
        g.notification(
            rt::Dynamic(rt::make<quonda::event::ObjectEvent>(rt::String("notification"), rt::Dynamic(text))));
    ASSERT_EQ(g.notifications->numChildren(), 3);
    auto* a = g.notifications->getChildAt(0).get();
    auto* b = g.notifications->getChildAt(1).get();
    auto* c = g.notifications->getChildAt(2).get();
    const double h = a->displayable ? rt::toNumber(a->displayable->getBounds()->height) : 0;
    EXPECT_DOUBLE_EQ(a->get_y(), -h - 108);
    EXPECT_DOUBLE_EQ(b->get_y(), a->get_y() - h - 8);
    EXPECT_DOUBLE_EQ(c->get_y(), b->get_y() - h - 8);
}

TEST_F(HudTest, QuestCardsFollowTheEyesQuests) {
    ui::GUI& g = hud();
    player->addQuest(rt::String("first"));
    player->addQuest(rt::String("second"));
    ASSERT_EQ(g.quests->quests->length(), 2);
    rt::Ref<world::Quest> second = player->getQuest(rt::String("second"));
    player->remQuest(second);
    ASSERT_EQ(g.quests->quests->length(), 1);
    EXPECT_EQ(g.quests->quests->items[0].as<ui::QuestItem>()->data.asObject(),
              player->getQuest(rt::String("first")).get());
    // A quest without a card changes nothing.
    g.rem_quest(rt::Dynamic(rt::make<quonda::event::ObjectEvent>(rt::String("rem_quest"), rt::Dynamic(second))));
    EXPECT_EQ(g.quests->quests->length(), 1);
}

// Two items picked up at once: each notice (the item's square and its name) has a line of
// its own to the right of the aim mark, and they stay apart and clear of it as they rise.
TEST_F(HudTest, PickUpNoticesStandApartBesideTheAimMark) {
    ui::GUI& g = hud();
    auto markRect = rt::make<quonda::display::Rectangle2D>(0, 0, 24, 24);
    g.aimMark = rt::make<quonda::display::DisplayObject>(
        rt::make<quonda::display::RectangleDisplayable>(int32_t(0xFFFFFFFF), markRect.get()).get());
    g.addChild(g.aimMark.get());
    g.placeAimMark();
    for (const char* id : {"rock", "pick"})
        g.collect_item(rt::Dynamic(rt::make<quonda::event::ObjectEvent>(
            rt::String("collect_item"), rt::Dynamic(rt::make<world::Item>(itemInfo(id), 1)))));
    std::vector<ui::ItemPopup*> notices;
    const std::function<void(quonda::display::DisplayObject*)> find = [&](quonda::display::DisplayObject* o) {
        if (auto* n = dynamic_cast<ui::ItemPopup*>(o)) notices.push_back(n);
        if (auto* c = dynamic_cast<quonda::display::DisplayObjectContainer*>(o))
            for (int32_t i = 0; i < c->numChildren(); ++i) find(c->getChildAt(i).get());
    };
    find(screen.get());
    ASSERT_EQ(notices.size(), 2u);
    struct Box {
        double left, top, right, bottom;
    };
    const auto apart = [](const Box& a, const Box& b) {
        return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    };
    const Box mark{g.aimMark->get_x(), g.aimMark->get_y(), g.aimMark->get_x() + 24, g.aimMark->get_y() + 24};
    for (int frame = 0; frame <= 60; frame += 20) {
        SCOPED_TRACE(frame);
        std::vector<Box> lines;
        for (ui::ItemPopup* n : notices) {
            lines.push_back({n->lineLeft(), n->lineTop(), n->lineRight(), n->lineBottom()});
            EXPECT_GT(lines.back().bottom - lines.back().top, 60);  // the item's square at least
            EXPECT_TRUE(apart(lines.back(), mark));
        }
        EXPECT_TRUE(apart(lines[0], lines[1]));
        for (ui::ItemPopup* n : notices) n->advanceTracks(20);
    }
}

// The cards reach down to the tool row of the screen, whatever its size; a quest whose
// card had no room ends without one coming back for it.
TEST_F(HudTest, QuestCardsHaveTheRoomAboveTheToolRow) {
    ui::GUI& g = hud();
    EXPECT_DOUBLE_EQ(g.quests->getRoom(), 720 - 64 - 16 - 8);
    screen->resize(820, 1440);  // a window twice as tall: its logical height too
    EXPECT_DOUBLE_EQ(g.quests->getRoom(), 1440 - 64 - 16 - 8);
    // Cards without a size take 8 each: room for one.
    g.quests->setRoom(20);
    player->addQuest(rt::String("first"));
    player->addQuest(rt::String("second"));
    ASSERT_EQ(g.quests->quests->length(), 1);
    EXPECT_EQ(g.quests->waitingCount(), 1u);
    player->remQuest(player->getQuest(rt::String("first")));
    EXPECT_EQ(g.quests->waitingCount(), 0u);
    player->remQuest(player->getQuest(rt::String("second")));
    EXPECT_EQ(g.quests->quests->length(), 0);
}

TEST_F(HudTest, ASelectionUpdateWithoutATargetLeavesNoPosition) {
    ui::GUI& g = hud();
    g.updateSelection();
    EXPECT_EQ(g.selection->pos->x, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(g.selection->object.isNull());
    EXPECT_TRUE(g.notSelf(rt::Dynamic(rt::make<world::BaseObject>())));
    EXPECT_FALSE(g.notSelf(rt::Dynamic(player)));
    const rt::Dynamic alt = ui::GUI::makeAltSelect(actionEvent("press", "cancel"));
    auto* event = alt.as<quonda::event::ObjectEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->type.str(), "press");
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

TEST_F(HudTest, TheFrameStepMovesOnlyWithLiveInput) {
    ui::GUI& g = hud();
    const bool focus = quonda::Application::hasFocus;
    quonda::Application::hasFocus = true;
    g.advanceFrame(1);
    EXPECT_DOUBLE_EQ(g.motionState.moveFrames, 0);
    input->press(rt::String("right"), 6);
    g.advanceFrame(1);
    EXPECT_DOUBLE_EQ(g.motionState.moveFrames, 1);
    // A window owning the input blocks movement and releases held presses.
    input->incPriority(1);
    g.advanceFrame(1);
    EXPECT_DOUBLE_EQ(g.motionState.moveFrames, 1);
    input->incPriority(-1);
    // A locked HUD does nothing at all.
    g.locked = true;
    g.advanceFrame(1);
    EXPECT_DOUBLE_EQ(g.motionState.moveFrames, 1);
    quonda::Application::hasFocus = focus;
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

TEST_F(HudTest, PauseEndsPressesAndOpensOneMenu) {
    slot(0, "pick");
    ui::GUI& g = hud();
    input->press(rt::String("select"), 8);
    ASSERT_NE(g.pressAction.get(), nullptr);
    g.onRelease(actionEvent("release", "pause"));
    // Opening the menu ended the press without selecting.
    EXPECT_EQ(g.pressAction.get(), nullptr);
    EXPECT_EQ(counter("release"), 1);
    EXPECT_EQ(counter("select"), 0);
    // While the menu is on the stage, "pause" opens nothing new.
    if (auto* menu = g.pause_window.as<quonda::display::DisplayObject>()) {
        EXPECT_NE(menu->stage.get(), nullptr);
        g.onRelease(actionEvent("release", "pause"));
        EXPECT_EQ(g.pause_window.asObject(), menu);
    }
}

TEST_F(HudTest, CancelWithoutAWindowOpensTheInventoryEvent) {
    ui::GUI& g = hud();
    player->jumpStrength = 1;
    g.onRelease(actionEvent("release", "cancel"));
    EXPECT_DOUBLE_EQ(player->jumpStrength, 7);
}

TEST_F(HudTest, ACarriedItemKeepsSelectFromTheTool) {
    slot(0, "pick");
    ui::GUI& g = hud();
    carry("rock");
    // With an item on the cursor the press does not reach the tool.
    input->press(rt::String("select"), 8);
    EXPECT_EQ(g.pressAction.get(), nullptr);
    EXPECT_EQ(counter("press"), 0);
    input->release(rt::String("select"), 8);
    EXPECT_EQ(counter("select"), 0);
}

// The alarm turns the music down while a player's health is low; the music comes back when
// it is no longer low for any player, whether or not the alarm's sound ever arrived (this
// data has none: the sound's callback comes at once, without a channel).
TEST_F(HudTest, TheLowHealthAlarmHoldsTheMusicDownUntilNoPlayerIsLow) {
    using quonda::sound::SoundManager;
    ui::GUI& g = hud();
    SoundManager::setBGMPeak(1.0);
    player->max_health->set(rt::Dynamic(100));
    const struct {
        int health;
        bool alarm;
        double peak;
    } steps[] = {{19, true, 0.5}, {15, true, 0.5}, {20, false, 1.0}, {19, true, 0.5},
                 {0, false, 1.0}, {19, true, 0.5}, {80, false, 1.0}};
    for (const auto& step : steps) {
        player->health->set(rt::Dynamic(step.health));
        SCOPED_TRACE(step.health);
        EXPECT_EQ(g.alarmOn, step.alarm);
        EXPECT_DOUBLE_EQ(SoundManager::bgm_peak, step.peak);
    }

    // A second player's HUD: the music waits for both, and comes back when the last HUD
    // with its alarm on is destroyed.
    auto other = rt::make<world::Player>(definition<world::CharacterInfo>("character", "hero"), state);
    other->max_health->set(rt::Dynamic(100));
    other->health->set(rt::Dynamic(10));
    auto otherScreen = rt::make<ui::GameScreen>(rt::Dynamic(player->area), rt::Dynamic(other), rt::Dynamic(input), 1);
    auto otherHud = rt::make<ui::GUI>(other, otherScreen);
    otherHud->updateHealth(rt::Dynamic());
    player->health->set(rt::Dynamic(10));
    player->health->set(rt::Dynamic(90));
    EXPECT_DOUBLE_EQ(SoundManager::bgm_peak, 0.5);
    otherHud->destroy(nullptr);
    EXPECT_FALSE(otherHud->alarmOn);
    EXPECT_DOUBLE_EQ(SoundManager::bgm_peak, 1.0);
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

TEST_F(HudTest, FallsAboveFourUnitsDamageByTheDefinitionsRate) {
    ui::GUI& g = hud();
    player->setPosition(4.5, 4.5, 3.5);
    player->info->aabb->min_z = -1;  // the test's character has no shapes of its own
    double x = 0, y = 0, z = 0;
    player->body->readPosition(x, y, z);
    const double feet = z + player->info->aabb->min_z + 0.01;
    // Solid ground under the feet.
    player->area->set(int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::floor(feet)) - 1,
                      rt::String("stone"), rt::String());
    struct Case {
        double fall;
        int health, max, expected;
    };
    // 4 exactly does nothing; 2.5 rounds up to 3; the result stays within 0 and the maximum.
    // A fall far past any Int still deals a bounded blow.
    const Case cases[] = {{4, 10, 10, 10}, {4.5, 10, 10, 7}, {4.75, 3, 10, 0}, {5, 20, 10, 10}, {1e12, 10, 10, 0}};
    for (const Case& c : cases) {
        player->max_health->set(rt::Dynamic(c.max));
        player->health->set(rt::Dynamic(c.health));
        g.motionState.last_z = z;
        g.motionState.z_ground = z + c.fall;
        g.advanceFrame(1);
        EXPECT_EQ(rt::toInt(player->health->get()), c.expected) << c.fall;
        EXPECT_DOUBLE_EQ(g.motionState.z_ground, z);
    }
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

TEST_F(HudTest, HudWindowsGoBeneathTheirSiblingsAndLeaveTheListWithTheStage) {
    ui::GUI& g = hud();
    auto first = rt::make<quonda::display::DisplayObjectContainer>();
    screen->addDisplay(rt::Dynamic(first), 2);
    auto window = rt::make<quonda::ui::ClickableWindow>(screen);
    screen->addDisplay(rt::Dynamic(window), 2);
    g.addWindow(rt::Dynamic(window));
    ASSERT_EQ(g.windows->length(), 1);
    EXPECT_EQ(window->parent->getChildIndex(window.get()), 0);
    window->remove();
    EXPECT_EQ(g.windows->length(), 0);
    // With no window left, cancel goes to the inventory again.
    player->jumpStrength = 1;
    g.onRelease(actionEvent("release", "cancel"));
    EXPECT_DOUBLE_EQ(player->jumpStrength, 7);
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

TEST_F(HudTest, WaterAtTheFeetSlowsAndLightensTheCharacter) {
    ui::GUI& g = hud();
    player->info->aabb->min_z = -1;  // the test's character has no shapes of its own
    player->setPosition(4.5, 4.5, 3);
    // The feet stand 0.01 above the floor of cell z 2.
    player->area->setWaterLevel(4, 4, 2, 7);
    g.motionState.last_z = 3;
    g.advanceFrame(1);
    EXPECT_NEAR(player->body->getLinearDamping(), 19.9, 1e-9);
    EXPECT_NEAR(player->body->getGravityScale(), 0.505, 1e-9);
    // Water over the head: fully submerged.
    player->area->setWaterLevel(4, 4, 3, 7);
    g.advanceFrame(1);
    EXPECT_DOUBLE_EQ(player->body->getLinearDamping(), 20);
    EXPECT_DOUBLE_EQ(player->body->getGravityScale(), 0.5);
    // Deep water restarts the fall height every frame.
    g.motionState.z_ground = 10;
    g.advanceFrame(1);
    EXPECT_DOUBLE_EQ(g.motionState.z_ground, 3);
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

// A look hook of the character that takes its body out of the world and away from it, and
// drops the definition it alone held: the step goes on with what it read before the hook
// and stops with a script error where it asks the character for its body again.
TEST_F(HudTest, ALookHookMayTakeTheBodyAndTheDefinitionAway) {
    ui::GUI& g = hud();
    player->info = rt::make<world::CharacterInfo>(view("<character id='solo'/>"));
    player->vars->set(rt::String("handleLook"), rt::makeFunction([this](rt::Args) {
                          player->area->world->removeRigidBody(player->body.get());
                          player->body = nullptr;
                          player->info = nullptr;
                          return rt::Dynamic();
                      }));
    EXPECT_THROW(g.advanceFrame(1), rt::ScriptException);
    EXPECT_FALSE(player->body);
    EXPECT_FALSE(player->info);
}

// A movement hook that gives the HUD's shared move vector another point: the step moves by
// the point it handed the hook.
TEST_F(HudTest, AMovementHookMayReplaceTheMoveVector) {
    ui::GUI& g = hud();
    const bool focus = quonda::Application::hasFocus;
    quonda::Application::hasFocus = true;
    player->vars->set(rt::String("adjustMovement"), rt::makeFunction([](rt::Args a) {
                          rt::argOr(a, 1).as<quonda::renderer::Point>()->set(0, 0, 0);
                          ui::GUI::point_() = rt::make<quonda::renderer::Point>(9, 9, 9);
                          return rt::Dynamic();
                      }));
    input->press(rt::String("right"), 6);
    const rt::Ref<physics::Vec3> before = player->body->getLinearVelocity();
    g.advanceFrame(1);
    const rt::Ref<physics::Vec3> after = player->body->getLinearVelocity();
    EXPECT_DOUBLE_EQ(g.motionState.moveFrames, 1);
    EXPECT_DOUBLE_EQ(after->x, before->x);
    EXPECT_DOUBLE_EQ(after->y, before->y);
    quonda::Application::hasFocus = focus;
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

TEST_F(HudTest, ReleasingSelectThrowsTheCarriedItem) {
    slot(0, "pick");
    ui::GUI& g = hud();
    carry("rock");
    const size_t loose = player->area->items->items->items.size();
    g.onRelease(actionEvent("release", "select"));
    EXPECT_FALSE(g.cursorItem->info_);
    EXPECT_EQ(player->area->items->items->items.size(), loose + 1);
    // Nothing carried: the release goes to the tool.
    EXPECT_EQ(counter("select"), 0);
}

// A listener of the eye that cancels "select_object" keeps the structure pressed; without
// it the release ends the press and selects.
TEST_F(HudTest, ACancelledSelectObjectKeepsThePressOnTheStructure) {
    slot(1, "key");  // its action lets everything through to structures
    ui::GUI& g = hud();
    g.selected_tool->set(rt::Dynamic(1));
    auto lever = rt::make<world::BaseObject>();
    lever->info =
        rt::make<world::BaseObjectInfo>(rt::String("lever"), rt::String("object"), view(R"(<object id="lever"/>)"));
    lever->info->access = 1;
    int asked = 0;
    bool refuse = true;
    const rt::Dynamic listener = rt::makeFunction([&](rt::Args a) {
        ++asked;
        if (refuse) rt::argOr(a, 0).as<quonda::event::Event>()->cancel();
        return rt::Dynamic();
    });
    player->addEventListener(rt::String("select_object"), listener);
    for (bool cancelled : {true, false}) {
        refuse = cancelled;
        g.selection->object = rt::Dynamic(lever);
        g.onPress(actionEvent("press", "select"));
        ASSERT_EQ(g.pressObject.get(), lever.get());
        g.onRelease(actionEvent("release", "select"));
        EXPECT_EQ(g.pressObject.get(), cancelled ? lever.get() : nullptr) << cancelled;
    }
    EXPECT_EQ(asked, 2);
    player->removeEventListener(rt::String("select_object"), listener);
}

// With a HUD window open, cancel belongs to the window: the inventory stays shut.
TEST_F(HudTest, CancelWithAHudWindowOpenGoesToTheWindow) {
    ui::GUI& g = hud();
    auto window = rt::make<quonda::ui::ClickableWindow>(screen);
    screen->addDisplay(rt::Dynamic(window), 2);
    g.addWindow(rt::Dynamic(window));
    player->jumpStrength = 1;
    g.onPress(actionEvent("press", "cancel"));
    g.onRelease(actionEvent("release", "cancel"));
    EXPECT_DOUBLE_EQ(player->jumpStrength, 1);
    window->remove();
}

TEST_F(HudTest, ADisconnectedPadOpensThePauseMenuWithAWarning) {
    ui::GUI& g = hud();
    g.onDisconnect(rt::Dynamic());
    auto* menu = g.pause_window.as<quonda::display::DisplayObject>();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->stage.get(), nullptr);
    EXPECT_FALSE(g.warningPopup.isNull());
}

// Mouse looks turn the view only while the window has the focus and the game runs.
TEST_F(HudTest, MouseLookIsIgnoredWithoutFocusAndWhileTheGameStands) {
    ui::GUI& g = hud();
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    const bool focus = quonda::Application::hasFocus;
    const double speed = app->speed_mod;
    auto move = rt::make<quonda::event::TEvent>(rt::String("touch_move"));
    move->dx = 40;
    move->dy = 0;
    const struct {
        bool focus;
        double speed;
        bool turns;
    } cases[] = {{false, 1, false}, {true, 0, false}, {true, 1, true}};
    for (const auto& c : cases) {
        quonda::Application::hasFocus = c.focus;
        app->speed_mod = c.speed;
        const double before = g.target_pan;
        g.mouseMove(rt::Dynamic(move));
        EXPECT_EQ(g.target_pan != before, c.turns) << c.focus << " " << c.speed;
    }
    quonda::Application::hasFocus = focus;
    app->speed_mod = speed;
}

// The help icon is drawn at the size its definition gives and scaled to the 64-pixel slot.
TEST_F(HudTest, TheHelpIconIsScaledFromItsSizeToTheSlot) {
    quonda::ModHandler::vars->set(rt::String("help"), rt::Dynamic(view(R"(<help><icon size="32"/></help>)")));
    auto withHelp = rt::make<ui::GUI>(player, screen);
    ASSERT_TRUE(withHelp->help);
    EXPECT_DOUBLE_EQ(withHelp->help->get_scaleX(), 2);
    EXPECT_DOUBLE_EQ(withHelp->help->get_scaleY(), 2);
    quonda::ModHandler::vars->remove(rt::String("help"));
}

// When the camera sits in another object, its tint is laid over the character's.
TEST_F(HudTest, TheViewTakesTheEyesTintOverTheCharacters) {
    ui::GUI& g = hud();
    auto* view = screen && screen->numChildren() > 0 ? screen->getChildAt(0).get() : nullptr;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->colorTransform);
    player->tint_ = rt::make<quonda::renderer::Color>(0.5, 1.0, 1.0, 1.0);
    auto camera = rt::make<world::Player>(definition<world::CharacterInfo>("character", "hero"), state);
    camera->tint_ = rt::make<quonda::renderer::Color>(0.5, 0.5, 1.0, 1.0);
    for (bool elsewhere : {false, true}) {
        g.eye = elsewhere ? rt::Ref<world::Object>(camera) : rt::Ref<world::Object>(player);
        g.advanceFrame(1);
        EXPECT_DOUBLE_EQ(view->colorTransform->red, elsewhere ? 0.25 : 0.5) << elsewhere;
        EXPECT_DOUBLE_EQ(view->colorTransform->green, elsewhere ? 0.5 : 1.0) << elsewhere;
        EXPECT_DOUBLE_EQ(view->colorTransform->blue, 1.0) << elsewhere;
    }
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

// A tool whose selection script answers what the test puts in gui.params, and two posts
// that trace when the pointer comes over them and leaves them.
class SelectionTest : public HudTest {
protected:
    std::string data() const override {
        std::string base = HudTest::data();
        const std::string hero = R"(<character id="hero" player="true" fall_damage="5">)";
        base.replace(base.find(hero), hero.size(), hero + R"(<model id="hand" tool="true"/>)");
        return base +
               R"(<action id="aim" accessStructures="none"><getSelection>)"
               R"(selection.pos.x = gui.params.x; selection.object = gui.params.target; gui.params.accept)"
               R"(</getSelection></action><item id="sight" action="aim"/>)"
               R"(<object id="post_a"><onOver><script>trace("over a")</script></onOver>)"
               R"(<onOut><script>trace("out a")</script></onOut></object>)"
               R"(<object id="post_b"><onOver><script>trace("over b")</script></onOver>)"
               R"(<onOut><script>trace("out b")</script></onOut></object>)"
               // Boxes the structure ray can hit: one that answers what gui.params.open says,
               // one that blocks the ray but is not to be used.
               R"(<object id="crate"><shape type="box" width="0.6" height="0.6" depth="1" z="0.5"/>)"
               R"(<getSelection>trace("crate asked"); gui.params.open</getSelection></object>)"
               R"(<object id="shut" access="none" block="512"><shape type="box" width="0.6" height="0.6" depth="1" z="0.5"/>)"
               R"(<getSelection>trace("shut asked"); true</getSelection></object>)"
               // Tools that reach structures: the missing access alone, "action" on top.
               R"(<action id="reach"><getSelection>trace("tool asked"); true</getSelection></action>)"
               R"(<action id="poke" accessStructures="action"><getSelection>trace("tool asked"); true</getSelection></action>)"
               R"(<item id="hook" action="reach"/><item id="prod" action="poke"/>)"
               // A bolt calls for the wrench; the hand shows models of the game's table.
               R"(<object id="bolt" tool="wrench"><shape type="box" width="0.6" height="0.6" depth="1" z="0.5"/>)"
               R"(<getSelection>true</getSelection></object>)"
               R"(<item id="drill" model="drill_m"/><item id="wrench" model="wrench_m"/>)";
    }
    void aim(bool accept, double x, const rt::Dynamic& target = rt::Dynamic()) {
        rt::writeMember(rt::Dynamic(gui->params), "accept", rt::Dynamic(accept), true);
        rt::writeMember(rt::Dynamic(gui->params), "x", rt::Dynamic(x), true);
        rt::writeMember(rt::Dynamic(gui->params), "target", target, true);
        gui->updateSelection();
    }
    rt::Dynamic post(const char* id) {
        return definition<world::ObjectInfo>("object", id)->create(rt::Dynamic(state), false);
    }
    // An object of the definition in the player's area, a cell ahead of the camera.
    rt::Ref<world::BaseObject> ahead(const char* id) {
        auto made = rt::Ref<world::BaseObject>(post(id).as<world::BaseObject>());
        player->setPosition(8.5, 8.5, 2);
        screen->placeEye(false);
        quonda::renderer::Camera& camera = *screen->camera;
        const rt::Ref<quonda::renderer::Point> dir = camera.rotation->getDir();
        player->area->add(made, false);
        made->setPosition(camera.x + dir->x, camera.y + dir->y, camera.z + dir->z - 0.5);
        return made;
    }
};

// A refusing tool marks the selection red and without a place; an accepting one whose
// script left no place gets 0, so the place counts as valid.
TEST_F(SelectionTest, TheToolsAnswerSetsThePlaceAndColour) {
    slot(0, "sight");
    ui::GUI& g = hud();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        bool accept;
        double x, expected;
        bool red;
    } cases[] = {{true, inf, 0, false}, {true, 3, 3, false}, {false, 3, inf, true}, {false, inf, inf, true}};
    for (const auto& c : cases) {
        aim(c.accept, c.x);
        EXPECT_EQ(g.selection->pos->x, c.expected) << c.accept << " " << c.x;
        EXPECT_EQ(g.selection->color->r == 1 && g.selection->color->b == 0, c.red) << c.accept << " " << c.x;
    }
}

// The object left is told first, then the one pointed at; pointing at the same one again
// tells neither.
TEST_F(SelectionTest, TheObjectLeftHearsOutBeforeTheNextHearsOver) {
    slot(0, "sight");
    hud();
    const rt::Dynamic a = post("post_a"), b = post("post_b");
    const struct {
        rt::Dynamic target;
        std::vector<std::string> heard;
    } steps[] = {{a, {"over a"}}, {a, {}}, {b, {"out a", "over b"}}, {rt::Dynamic(), {"out b"}}};
    for (const auto& step : steps) {
        lines.clear();
        aim(true, 1, step.target);
        EXPECT_EQ(lines, step.heard);
    }
}

// The hand shows the tool the object pointed at calls for only while the eye carries one,
// else the selected item's model; the same model in the same tint is not installed again,
// a new tint alone is.
TEST_F(SelectionTest, TheHandShowsTheObjectsToolOnlyWhileCarried) {
    using quonda::voxels::world::TexturedObject;
    const rt::Dynamic drill(rt::make<TexturedObject>()), wrench(rt::make<TexturedObject>());
    game::Main::models->set(rt::String("drill_m"), drill);
    game::Main::models->set(rt::String("wrench_m"), wrench);
    int installs = 0;
    player->vars->set("showTool", rt::makeFunction(
                                      [&installs](rt::Args) {
                                          ++installs;
                                          return rt::Dynamic();
                                      },
                                      2));
    slot(0, "drill");
    ui::GUI& g = hud();
    ASSERT_TRUE(player->tool);
    g.updateSelection();
    ASSERT_EQ(g.lastTool.asObject(), drill.asObject());
    const rt::Ref<world::BaseObject> bolt = ahead("bolt");
    const struct {
        const char* step;
        std::function<void()> change;
        const rt::Dynamic& shown;
        int installed;
    } steps[] = {
        {"aimed at the bolt without a wrench", [] {}, drill, 0},
        {"a wrench in the bag", [&] { slot(1, "wrench"); }, wrench, 1},
        {"nothing changed", [] {}, wrench, 0},
        {"the bolt gone", [&] { bolt->remove(); }, drill, 1},
        {"the drill's tint changed", [&] { itemInfo("drill")->modelTint->set(1, 0, 0, 1); }, drill, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        installs = 0;
        g.updateSelection();
        EXPECT_EQ(g.lastTool.asObject(), step.shown.asObject());
        EXPECT_EQ(installs, step.installed);
    }
    game::Main::models->remove(rt::String("drill_m"));
    game::Main::models->remove(rt::String("wrench_m"));
}

// A HUD whose held item has no model empties the hand at once: the character's tool model
// would otherwise go on showing what it was made with (a loaded game's pickaxe while the
// highlighted slot holds a belt).
TEST_F(SelectionTest, AHeldItemWithoutAModelEmptiesTheHandFromTheStart) {
    using quonda::voxels::world::TexturedObject;
    slot(0, "rock");
    ASSERT_TRUE(player->tool);
    player->tool->setRenderable(rt::make<TexturedObject>());
    ui::GUI& g = hud();
    g.updateSelection();
    EXPECT_TRUE(g.lastTool.isNull());
    EXPECT_EQ(player->tool->renderable.get(), nullptr);
}

// The structure ray: cast without a tool and with one that reaches structures, not with one
// whose access is "none"; an object whose access is 0 is passed over; one that refuses
// leaves the selection reset and the tool's own selection runs.
TEST_F(SelectionTest, TheStructureRayTakesOnlyObjectsThatAnswerAndMayBeUsed) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* tool;
        const char* target;
        bool opens, selected;
        std::vector<std::string> heard;
    } rows[] = {{nullptr, "crate", true, true, {"crate asked"}},
                {nullptr, "crate", false, false, {"crate asked"}},
                {nullptr, "shut", true, false, {}},
                {"sight", "crate", true, false, {}},
                {"hook", "crate", true, true, {"crate asked"}},
                {"prod", "crate", true, true, {"crate asked", "tool asked"}},
                {"prod", "crate", false, false, {"crate asked", "tool asked"}}};
    ui::GUI& g = hud();
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << (row.tool ? row.tool : "no tool") << " " << row.target << " " << row.opens);
        slot(0, row.tool);
        const rt::Ref<world::BaseObject> box = ahead(row.target);
        rt::writeMember(rt::Dynamic(g.params), "open", rt::Dynamic(row.opens), true);
        rt::writeMember(rt::Dynamic(g.params), "target", rt::Dynamic(), true);
        lines.clear();
        g.updateSelection_();
        EXPECT_EQ(lines, row.heard);
        EXPECT_EQ(g.selection->object.asObject(), row.selected ? box.get() : nullptr);
        if (row.selected) {
            EXPECT_EQ(g.selection->color->g, 1);
        } else if (!row.tool) {
            EXPECT_EQ(g.selection->pos->x, inf);
        }
        box->remove();
    }
}

}  // namespace
}  // namespace hudtest
