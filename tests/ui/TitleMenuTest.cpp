// The title menu: its row of buttons, the title events its choices run, how "play" reaches
// the save-slot list or slot 0, and the way from "play" into a running game.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/Gamepad.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/display/Transform.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "runtime/AnonObj.h"
#include "tests/game/GameRootFixture.h"
#include "ui/EntryList.h"
#include "ui/GameScreen.h"
#include "ui/MenuButton.h"
#include "ui/MenuOptions.h"
#include "ui/MenuScreen.h"
#include "ui/MenuWindow.h"
#include "ui/PauseWindow.h"
#include "ui/SaveList.h"
#include "ui/SelectControllers.h"
#include "ui/SelectPlayer.h"
#include "ui/SplitScreen.h"
#include "ui/SubContainer.h"
#include "world/area/Area.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"

namespace {

using quonda::adv::AdvApp;

// Fixture for title screens built by hand. title() builds one whose scripts write into "rec", a
// test then drives its MenuOptions through onSelect, onHover and onCancel, and onLayer() finds
// what those calls put on the screen. The menu sits on layer 1 and the windows and lists it opens
// on layer 2.
class TitleMenuTest : public gameroottest::GameRootTest {
protected:
    // A title whose select, cancelLoad and hover events write into the record "rec".
    rt::Ref<ui::MenuScreen> title(const char* options) {
        // The options go into a single-quoted attribute, so the text must hold no single quote.
        // The select script appends the id and a comma, so choosing "play" and then "reload"
        // leaves "play,reload," and the order of events can be checked as one string.
        const std::string text = std::string("<title options='") + options +
                                 "'><select><script>rec.ids = rec.ids + id + ','</script></select>"
                                 "<hover><script>rec.hover = id</script></hover>"
                                 "<cancelLoad><script>rec.cancels = rec.cancels + 1</script></cancelLoad>"
                                 "<load><script>rec.slot = slot</script></load>"
                                 "<setState><script>rec.states = rec.states + 1</script></setState></title>";
        auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), titleXml(text.c_str()), false);
        // The ids, cancels and states scripts add to the old value, so those three need a start
        // value. "hover" and "slot" are plainly assigned and stay unset until their event has run.
        rec = rt::make<rt::AnonObj>();
        rec->set("ids", rt::Dynamic(rt::String("")));
        rec->set("cancels", rt::Dynamic(0));
        rec->set("states", rt::Dynamic(0));
        // The variables belong to the screen, so "rec" can be set only once it exists. A script
        // that ran during construction would not find it.
        screen->vars->set(rt::String("rec"), rt::Dynamic(rec));
        return screen;
    }
    // A title definition read from the text; null for none.
    static rt::Dynamic titleXml(const char* text) {
        if (!text) return rt::Dynamic();
        // Parsing yields the document around the text; firstElement() steps down to the title
        // element, which is what the path has to start at.
        return rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(
            platform::Xml::parse(rt::String(text))->firstElement(), rt::String("data/")));
    }
    // Looks only at the direct children of one layer, not deeper. A layer that is missing or is no
    // container gives an empty list, so callers check the size before they take element 0. The
    // pointers are plain ones: a test that examines an object after it has closed takes an rt::Ref
    // to it first.
    template <class T, class S>
    static std::vector<T*> onLayer(const rt::Ref<S>& screen, int32_t layer) {
        std::vector<T*> found;
        auto* l = layer < screen->numChildren()
                      ? dynamic_cast<quonda::display::DisplayObjectContainer*>(screen->getChildAt(layer).get())
                      : nullptr;
        for (int32_t i = 0; l && i < l->numChildren(); ++i)
            if (auto* t = dynamic_cast<T*>(l->getChildAt(i).get())) found.push_back(t);
        return found;
    }
    std::string ids() const { return rec->get("ids").asString().str(); }
    rt::Ref<rt::AnonObj> rec;
};

TEST_F(TitleMenuTest, TheDefaultRowStandsCentredOnTheBottomEdge) {
    auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), false);
    auto menus = onLayer<ui::MenuOptions>(screen, 1);
    ASSERT_EQ(menus.size(), 1u);
    ui::MenuOptions* menu = menus[0];
    ASSERT_TRUE(menu->size);
    EXPECT_DOUBLE_EQ(menu->size->x, 800);
    EXPECT_DOUBLE_EQ(menu->size->y, 720);
    std::vector<double> xs;
    for (int32_t i = 0; i < menu->numChildren(); ++i)
        if (auto* b = dynamic_cast<ui::MenuButton*>(menu->getChildAt(i).get())) {
            // A button whose pivot was moved has its position moved along with it. Taking the
            // pivot off gives the left edge again, at full scale; a button without a transform has
            // no pivot to take off.
            xs.push_back(b->get_x() - (b->transform ? b->transform->center_x : 0));
            EXPECT_NEAR(b->get_y() - (b->transform ? b->transform->center_y : 0), 630, 1e-9);
        }
    // The steps of 210 put the last button at 630, which leaves 170 up to the menu's width of 800.
    // The top edge of 630 checked above leaves 90 to the bottom at 720.
    EXPECT_EQ(xs, (std::vector<double>{0, 210, 420, 630}));
    EXPECT_TRUE(menu->first);
    // This link is also the sign of an open menu: later tests read an empty screen as "the menu
    // closed".
    EXPECT_EQ(menu->screen.get(), screen.get());
}

TEST_F(TitleMenuTest, ATitleThatNamesNoOptionsOffersTheFourOfEveryTitle) {
    struct Case {
        const char* xml;
        size_t buttons;
    };
    // No title at all and a title without the attribute must both fall back to four buttons. The
    // third case shows that a given list replaces the four and is not added to them.
    for (const Case& c : {Case{nullptr, 4}, Case{"<title id='t'/>", 4}, Case{"<title options='play,exit'/>", 2}}) {
        SCOPED_TRACE(c.xml ? c.xml : "no title");
        auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), titleXml(c.xml), false);
        // at(0) throws when the menu is missing, so the test fails there and does not read past
        // the end of an empty list.
        ui::MenuOptions* menu = onLayer<ui::MenuOptions>(screen, 1).at(0);
        size_t buttons = 0;
        // The menu may hold children that are no buttons, so they are told apart by type and
        // numChildren() is not used as the count.
        for (int32_t i = 0; i < menu->numChildren(); ++i)
            buttons += dynamic_cast<ui::MenuButton*>(menu->getChildAt(i).get()) != nullptr;
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST_F(TitleMenuTest, AddedOptionsGoSecondInTheExtraMenuUntilReset) {
    // The options are static and outlive any one screen. Resetting first makes the result
    // independent of earlier tests, and the reset at the end keeps "A" and "B" out of later ones.
    ui::MenuScreen::resetOptions();
    ui::MenuScreen::addOption(rt::String("A"), rt::Dynamic());
    ui::MenuScreen::addOption(rt::String("B"), rt::Dynamic());
    std::vector<std::string> ids;
    for (const rt::Dynamic& v : ui::MenuScreen::OPTIONS->items) ids.push_back(v.asString().str());
    // Each new option goes in at index 1, right behind "options", so the one added last stands
    // first: "A" gives options, A, mods, close, and "B" then pushes "A" one further.
    EXPECT_EQ(ids, (std::vector<std::string>{"options", "B", "A", "mods", "close"}));
    // FUNCTIONS runs parallel to OPTIONS, so the two must keep equal lengths: 3 + 2 = 5 after the
    // additions and 3 again after the reset.
    EXPECT_EQ(ui::MenuScreen::FUNCTIONS->length(), 5);
    ui::MenuScreen::resetOptions();
    EXPECT_EQ(ui::MenuScreen::OPTIONS->length(), 3);
    EXPECT_EQ(ui::MenuScreen::FUNCTIONS->length(), 3);
}

TEST_F(TitleMenuTest, CancelRunsTheSelectEventAndOpensTheExtraMenu) {
    auto screen = title("play,menu");
    ui::MenuOptions* menu = onLayer<ui::MenuOptions>(screen, 1).at(0);
    menu->onHover(rt::Dynamic(rt::String("play")));
    EXPECT_EQ(rec->get("hover").asString().str(), "play");
    // Cancel acts like choosing "menu": the select event sees that id, and the extra menu opens as
    // a MenuWindow on layer 2.
    menu->onCancel();
    EXPECT_EQ(ids(), "menu,");
    EXPECT_EQ(onLayer<ui::MenuWindow>(screen, 2).size(), 1u);
    // Unknown ids run only the event; a closed menu runs nothing.
    menu->onSelect(rt::Dynamic(rt::String("other")));
    EXPECT_EQ(ids(), "menu,other,");
    // From here on the recorded ids must stay as they are, which shows that a closed menu drops a
    // choice before the select event runs.
    menu->doClose();
    menu->onSelect(rt::Dynamic(rt::String("play")));
    EXPECT_EQ(ids(), "menu,other,");
}

TEST_F(TitleMenuTest, PlayAndReloadOfferTheLoadListWhenASaveExists) {
    // One byte is no real game, but it makes the slot count as used, and that is all this test
    // needs because it never loads the slot.
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot2"), rt::make<quonda::common::Bytes>(std::vector<uint8_t>{1})));
    auto screen = title("play,reload");
    ui::MenuOptions* menu = onLayer<ui::MenuOptions>(screen, 1).at(0);
    // The second pass relies on the first list being gone; if it stayed open, two lists would be
    // found for "reload".
    for (const char* id : {"play", "reload"}) {
        menu->onSelect(rt::Dynamic(rt::String(id)));
        auto lists = onLayer<ui::SaveList>(screen, 2);
        ASSERT_EQ(lists.size(), 1u) << id;
        // exportRenderer tells the two uses of a SaveList apart: true for a list that loads, false
        // for the one the pause menu opens to save.
        EXPECT_TRUE(lists[0]->exportRenderer) << id;
        // Closing the list without a choice tells the title.
        lists[0]->doClose();
        EXPECT_TRUE(onLayer<ui::SaveList>(screen, 2).empty());
    }
    // One cancel for each of the two closed lists. The ids below stay at two entries, so closing a
    // list is not reported as a choice.
    EXPECT_EQ(rt::toInt(rec->get("cancels")), 2);
    EXPECT_EQ(ids(), "play,reload,");
}

// The logo of the game stands over the title menu unless the title's logo attribute is
// exactly "false".
TEST_F(TitleMenuTest, TheLogoShowsUnlessTheTitleSaysFalse) {
    // The logo is static and is read by each title built below, so it must be set before the loop
    // and is cleared after it.
    game::Main::logo = platform::Image::create(258, 100);
    struct Case {
        const char* xml;
        bool logo;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"<title options='play' logo='false'/>", false},
                          Case{"<title options='play' logo='no'/>", true}, Case{"<title options='play'/>", true}}) {
        SCOPED_TRACE(c.xml ? c.xml : "no title");
        auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), titleXml(c.xml), false);
        // The logo is the menu's own displayable, not a child of it. The value "no" still shows
        // it, since only the exact word "false" turns it off.
        EXPECT_EQ(onLayer<ui::MenuOptions>(screen, 1).at(0)->displayable != nullptr, c.logo);
    }
    game::Main::logo = nullptr;
}

// Title buttons: one whose condition is not true (false, or a script that fails) is left
// out and named nowhere; a named one is a title variable, on the menu and in its focus list.
// "init" runs once at the end of construction and "resize" after every resize.
TEST_F(TitleMenuTest, TitleButtonsNeedTheirConditionAndTheirNamesBecomeVariables) {
    // The doubled backslash puts a backslash and an "n" into the attribute, not a real line break.
    // The condition breaks off after its last plus sign, so evaluating it fails. The report
    // checked below has lost the outer blanks, shows the two characters as a line break and keeps
    // the inner blank before the 2.
    const char* text = "<title options='play'><button if='false' name='hidden' width='40' height='20'/>"
                       "<button if='  1 + \\n 2 +  ' name='broken' width='40' height='20'/>"
                       "<button name='start' width='40' height='20'/><button width='40' height='20'/>"
                       "<init><script>trace('init ' + (start != null))</script></init>"
                       "<resize><script>trace('resize')</script></resize></title>";
    auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), titleXml(text), false);
    ui::MenuOptions* menu = onLayer<ui::MenuOptions>(screen, 1).at(0);
    EXPECT_FALSE(screen->vars->exists(rt::String("hidden")));
    EXPECT_FALSE(screen->vars->exists(rt::String("broken")));
    EXPECT_TRUE(hasLine("Script Error: ")) << "the failed condition is reported";
    // With its text as reports show a script's source: trimmed, line breaks read.
    EXPECT_TRUE(hasLine("\n1 + \n 2 +")) << "the failed condition is shown escaped";
    const rt::Dynamic start = screen->vars->get(rt::String("start"));
    auto* button = start.as<quonda::display::DisplayObject>();
    ASSERT_NE(button, nullptr);
    // The cast brings both sides to the same base type, so the comparison is one of object
    // identity.
    EXPECT_EQ(button->parent.get(), static_cast<quonda::display::DisplayObjectContainer*>(menu));
    // The option "play" and the two built buttons take the focus.
    EXPECT_EQ(menu->clickables->clickables->list->length(), 3);
    // The text "true" shows that the variable "start" was already set when init ran, so init
    // scripts can use the named buttons.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "init true"), 1);
    // Building the title runs no resize event. The two calls below, and nothing else, must give
    // the count of 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "resize"), 0);
    screen->resize(1280, 720);
    screen->resize(640, 360);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "resize"), 2);
}

// The version line of the core pack at the bottom right, its message line centred above
// it unless the message is a link; neither on the screen after a game.
TEST_F(TitleMenuTest, TheTitleShowsTheCoreVersionAndItsMessage) {
    // The mod table is keyed by ids made from names, hence the conversion. The record found is
    // changed in place, so each title built below shows the values set just before it.
    auto* core = quonda::data::ModHandler::modInfo->get(quonda::data::ModHandler::modNameToId(rt::String("core")))
                     .as<quonda::data::ModInfo>();
    ASSERT_NE(core, nullptr);
    // Reads the text drawn by a holder's first child. A first child that draws no text gives an
    // empty string, so the comparison fails with a readable message.
    auto lineOf = [](const rt::Ref<quonda::display::DisplayObjectContainer>& holder) {
        auto* line = dynamic_cast<quonda::text::MutableTextDisplayable*>(holder->getChildAt(0)->displayable.get());
        return line ? rt::toText(line->getText()->get()).str() : std::string();
    };
    // A null version must still show a line, and "0.0.0" is what stands in for it.
    core->version = rt::String();
    core->versionCheck = rt::String("A new version is out");
    auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
    screen->resize(1280, 720);
    ASSERT_TRUE(screen->right);
    EXPECT_EQ(lineOf(screen->right), "0.0.0");
    // On a screen of 1280 by 720 the version line stands 40 from the right and 150 from the
    // bottom. The message stands at half the width, 640, and 30 higher, at 540.
    EXPECT_DOUBLE_EQ(screen->right->get_x(), 1240);
    EXPECT_DOUBLE_EQ(screen->right->get_y(), 570);
    ASSERT_TRUE(screen->center);
    EXPECT_EQ(lineOf(screen->center), "A new version is out");
    EXPECT_DOUBLE_EQ(screen->center->get_x(), 640);
    EXPECT_DOUBLE_EQ(screen->center->get_y(), 540);

    core->version = rt::String("1.4.2");
    core->versionCheck = rt::String("http://example.invalid/news");
    screen = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
    ASSERT_TRUE(screen->right);
    EXPECT_EQ(lineOf(screen->right), "1.4.2");
    EXPECT_FALSE(screen->center) << "a link is no message";

    core->versionCheck = rt::String("A new version is out");
    // Version and message are both set and the message is no link, so it is the third constructor
    // argument alone that keeps both lines off.
    screen = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), false);
    EXPECT_FALSE(screen->right);
    EXPECT_FALSE(screen->center);
}

// A menu button on the stage waits out its delay unseen, then grows from half size and
// fades in over 20 frame units about its own centre.
TEST_F(TitleMenuTest, AMenuButtonAppearsAfterItsDelayAboutItsCentre) {
    auto screen = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), false);
    ui::MenuOptions* menu = onLayer<ui::MenuOptions>(screen, 1).at(0);
    // The menu only serves as the button's handler; the button itself goes straight onto the
    // stage, so its place does not depend on the menu's layout. The last argument, 30, is the
    // delay that the frame counts below are built around.
    auto button = rt::make<ui::MenuButton>(quonda::display::InterfaceRef<quonda::ui::ItemHandler>(menu),
                                           rt::String("play"), 100, 200, 170, 30);
    ASSERT_TRUE(button->bounds);
    const double w = button->bounds->max_x - button->bounds->min_x, h = button->bounds->max_y - button->bounds->min_y;
    // The point of the parent the button's middle is drawn at.
    auto centre = [&] {
        const double ox = button->transform ? button->transform->center_x : 0;
        const double oy = button->transform ? button->transform->center_y : 0;
        return std::pair<double, double>(button->get_x() + (w * 0.5 - ox) * button->get_scaleX(),
                                         button->get_y() + (h * 0.5 - oy) * button->get_scaleY());
    };
    const std::pair<double, double> middle(100 + w * 0.5, 200 + h * 0.5);
    root->root->addChild(button.get());
    // One frame short of the delay of 30. The next 2 frames end at 31, just inside the growth, and
    // 20 more end at 51, past its end at 30 + 20 = 50.
    platform::System::run(29);
    EXPECT_EQ(button->get_alpha(), 0) << "unseen during the delay";
    EXPECT_EQ(button->get_scaleX(), 1);
    platform::System::run(2);
    // Barely started, the scale is still close to its start of one half and the alpha close to 0.
    // The upper limits leave room for the exact step of the first frames.
    EXPECT_GE(button->get_scaleX(), 0.5);
    EXPECT_LT(button->get_scaleX(), 0.6);
    EXPECT_LT(button->get_alpha(), 0.2);
    EXPECT_EQ(centre(), middle) << "the pivot moved to the centre, the button did not";
    platform::System::run(20);
    EXPECT_DOUBLE_EQ(button->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(button->get_scaleX(), 1);
    EXPECT_DOUBLE_EQ(button->get_scaleY(), 1);
    EXPECT_EQ(centre(), middle);
    button->remove();
}

TEST_F(TitleMenuTest, PlayWithoutSavesGoesStraightToSlotZero) {
    auto screen = title("play");
    ui::MenuOptions* menu = onLayer<ui::MenuOptions>(screen, 1).at(0);
    menu->onSelect(rt::Dynamic(rt::String("play")));
    // This test checks the title's side only: no list opens and the select event runs. That such a
    // load ends in "slot0" is checked by expectRunningGame in the tests on the root's own title.
    EXPECT_TRUE(onLayer<ui::SaveList>(screen, 2).empty());
    EXPECT_EQ(ids(), "play,");
}

}  // namespace

namespace {

// "play" on a title with nothing saved, through the game root's new game of slot 0, into
// the running game. The title's "load" and "setState" events write into the record "rec".
class PlayTest : public TitleMenuTest {
protected:
    // The list of games comes from entries(), so a derived fixture can offer more of them and keep
    // the rest of the data. The campaign "other" is defined here although the single entry does
    // not use it; ChoosePlayTest adds the entry that does.
    std::string data() const override {
        return R"(<title id="default" options="play"><load><script>rec.slot = slot</script></load>)"
               R"(<cancelLoad><script>rec.cancelled = true</script></cancelLoad>)"
               R"(<setState><script>rec.states = rec.states + 1</script></setState></title>)" +
               entries() +
               R"(<campaign id="story" area="meadow" player="hero"/><campaign id="other" area="meadow" player="hero"/>)"
               R"(<area id="meadow" width="16" height="16" depth="16"/><character id="hero" player="true"/>)";
    }
    // The games the data offers.
    virtual std::string entries() const { return R"(<entry id="main" campaign="story"/>)"; }

    // The title menu of the root's title screen, with "rec" in the title's variables.
    ui::MenuOptions* titleMenu() {
        // Works on the screen that is current at the moment of the call. It gives null when that
        // is no title or holds no single menu, so each caller checks the result before using it.
        auto* screen = game::Main::screen.as<ui::MenuScreen>();
        if (!screen) return nullptr;
        // Every call starts a fresh record. After a return to the title it must be called again,
        // because the new title has its own variables and its own menu, and the new record holds
        // nothing of the load before.
        rec = rt::make<rt::AnonObj>();
        rec->set("states", rt::Dynamic(0));
        screen->vars->set(rt::String("rec"), rt::Dynamic(rec));
        auto menus = onLayer<ui::MenuOptions>(rt::Ref<ui::MenuScreen>(screen), 1);
        return menus.size() == 1 ? menus[0] : nullptr;
    }
    // Runs frames until a game screen is current; at most 300.
    static ui::GameScreen* runUntilInGame() {
        // Stops at the first game screen and runs no frame at all if one is already current. After
        // the limit the result is null, which the tests report as a failure instead of waiting
        // forever.
        for (int i = 0; i < 300 && !game::Main::screen.as<ui::GameScreen>(); ++i) platform::System::run(1);
        return game::Main::screen.as<ui::GameScreen>();
    }
    // The running game holds one local player of the campaign, standing in the area the
    // game screen shows; the title saw the load of the slot and the state once.
    void expectRunningGame(const ui::GameScreen& screen, ui::MenuOptions& menu, const char* campaign,
                           const char* slot = "slot0") {
        EXPECT_FALSE(menu.screen) << "the title menu closed";
        // If the load event never ran, the slot is no string; an empty text is compared in its
        // place, so the check fails without converting a missing value.
        EXPECT_EQ(rec->get("slot").isString() ? rec->get("slot").asString().str() : "", slot);
        EXPECT_EQ(rt::toInt(rec->get("states")), 1);
        auto* state = game::Main::state.as<world::GameState>();
        // A failed ASSERT leaves only this helper, not the test that called it, so callers must
        // not rely on anything it checked.
        ASSERT_TRUE(state);
        ASSERT_TRUE(state->campaign);
        EXPECT_EQ(state->campaign->id.str(), campaign);
        ASSERT_EQ(state->localPlayers->length(), 1);
        auto* player = state->localPlayers->items[0].as<world::Player>();
        ASSERT_TRUE(player);
        EXPECT_EQ(screen.object.asObject(), player);
        ASSERT_TRUE(player->area);
        EXPECT_EQ(screen.area.asObject(), player->area.get());
        bool inArea = false;
        // The player naming the area is only half of the link; the area must list the player among
        // its objects too.
        for (const rt::Dynamic& o : player->area->objects->items) inArea = inArea || o.asObject() == player;
        EXPECT_TRUE(inArea);
    }
};

TEST_F(PlayTest, PlayWithTheOnlyGameStartsItWithThePlayerInItsArea) {
    ui::MenuOptions* menu = titleMenu();
    ASSERT_TRUE(menu);
    menu->onSelect(rt::Dynamic(rt::String("play")));
    ui::GameScreen* screen = runUntilInGame();
    ASSERT_TRUE(screen) << "no game screen after 300 frames";
    expectRunningGame(*screen, *menu, "story");
}

TEST_F(PlayTest, PlayWithASaveLoadsTheChosenSlot) {
    auto saved = game(1, 1);
    // The flag is set before the save is written and marks this one game. Finding it after the
    // load proves that the slot's content was read and no new game was made.
    saved->setFlag(rt::String("saved"), true);
    // saveGame is given a slot but no state, so the game has to be the running one before it can
    // be saved.
    root->startGame(rt::Dynamic(saved), controls(1));
    ASSERT_TRUE(root->saveGame(rt::String("slot1")));
    root->titleScreen();
    ui::MenuOptions* menu = titleMenu();
    ASSERT_TRUE(menu);
    menu->onSelect(rt::Dynamic(rt::String("play")));
    auto lists = onLayer<ui::SaveList>(rt::Ref<ui::MenuScreen>(game::Main::screen.as<ui::MenuScreen>()), 2);
    ASSERT_EQ(lists.size(), 1u);
    // The list closes while the game loads. Holding a reference keeps it readable for the check of
    // its parent at the end.
    const rt::Ref<ui::SaveList> list(lists[0]);
    // The first argument is the slot number, so 1 stands for the save written as "slot1" above.
    list->onSelect(rt::Dynamic(1), rt::Dynamic());
    ui::GameScreen* screen = runUntilInGame();
    ASSERT_TRUE(screen) << "no game screen after 300 frames";
    expectRunningGame(*screen, *menu, "story", "slot1");
    auto* loaded = game::Main::state.as<world::GameState>();
    ASSERT_TRUE(loaded);
    // "saved" is still held here, so its address cannot have been given to a new object, and a
    // different pointer really means a different state.
    EXPECT_NE(loaded, saved.get());
    EXPECT_TRUE(loaded->getFlag(rt::String("saved")));
    EXPECT_FALSE(list->parent) << "the list closed";
    EXPECT_TRUE(rec->get("cancelled").isNull()) << "a load that proceeds is no cancel";
}

// With several games to choose from, the load waits for the player's choice.
class ChoosePlayTest : public PlayTest {
protected:
    std::string entries() const override {
        return R"(<entry id="main" campaign="story"/><entry id="second" campaign="other"/>)";
    }
};

TEST_F(ChoosePlayTest, PlayWaitsForTheChoiceOfAGame) {
    ui::MenuOptions* menu = titleMenu();
    ASSERT_TRUE(menu);
    menu->onSelect(rt::Dynamic(rt::String("play")));
    // Gives the load ample time to go on by itself if it were not waiting. That the title is still
    // current after 60 frames is the point of the test.
    platform::System::run(60);
    auto title = rt::Ref<ui::MenuScreen>(game::Main::screen.as<ui::MenuScreen>());
    ASSERT_TRUE(title) << "still on the title";
    auto lists = onLayer<ui::EntryList>(title, 2);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(menu->screen) << "nothing is set up before the choice";
    // Index 1 is the entry "second", whose campaign is "other". Choosing the first one would not
    // show whether the choice was followed or simply the first game taken.
    lists[0]->onSelect(quonda::data::ModHandler::entries->items.at(1), rt::Dynamic());
    ui::GameScreen* screen = runUntilInGame();
    ASSERT_TRUE(screen) << "no game screen after 300 frames";
    expectRunningGame(*screen, *menu, "other");
}

}  // namespace

namespace {

// A game played on the fake platform: pads drive the game's own input path (joining,
// choosing, pausing); menu and list choices go through the handlers their buttons call.
// The character's "create" event is the new game's character step.
class PlayedGameTest : public PlayTest {
protected:
    // The create script traces one line for each character made, which created() counts. A loaded
    // character must add none, and that is how the tests tell a new game from a saved one.
    std::string data() const override {
        return R"(<title id="default" options="play,multiplayer"><load><script>rec.slot = slot</script></load>)"
               R"(<setState><script>rec.states = rec.states + 1</script></setState></title>)"
               R"(<entry id="main" campaign="story"/><campaign id="story" area="meadow" player="hero"/>)"
               R"(<area id="meadow" width="16" height="16" depth="16"/>)"
               R"(<character id="hero" player="true"><create><script>trace("create " + id)</script></create>)"
               R"(</character>)";
    }
    void SetUp() override {
        PlayTest::SetUp();
        // The focus flag is global, so its former value is kept for TearDown to put back.
        focus = quonda::app::Application::hasFocus;
        quonda::app::Application::hasFocus = true;
    }
    void TearDown() override {
        // Connected pads are platform state that would outlast the test. All slots are released,
        // used or not, so a test need not keep track of the ones it connected.
        for (int slot = 0; slot < platform::Gamepad::SLOTS; ++slot) platform::Gamepad::sendDisconnect(slot);
        quonda::app::Application::hasFocus = focus;
        PlayTest::TearDown();
    }
    static void tapButton(int slot, int button) {
        // The press and the release each get a frame of their own, so a tap takes two frames and
        // leaves the button up, ready to count as a new press next time. The slot must have been
        // connected before.
        platform::Gamepad::get(slot)->sendButton(button, 1);
        platform::System::run(1);
        platform::Gamepad::get(slot)->sendButton(button, 0);
        platform::System::run(1);
    }
    static rt::Ref<ui::MenuScreen> titleScreen() {
        // Unlike the root's method of the same name, this one only waits for a title, for at most
        // 300 frames, and gives a null reference if none came.
        for (int i = 0; i < 300 && !game::Main::screen.as<ui::MenuScreen>(); ++i) platform::System::run(1);
        return rt::Ref<ui::MenuScreen>(game::Main::screen.as<ui::MenuScreen>());
    }
    int created() const {
        auto isCreate = [](const std::string& l) { return l.starts_with("create "); };
        // Counts over all lines traced so far, not since the last call. A count that stays at 1
        // across a load therefore means that no further character was made.
        return int(std::count_if(lines.begin(), lines.end(), isCreate));
    }
    int32_t pauses() const { return root->pause_ct; }
    static rt::Ref<ui::GameScreen> screenOf(const ui::SplitScreen& split, int i) {
        return rt::Ref<ui::GameScreen>(split.screens->items.at(size_t(i)).as<ui::GameScreen>());
    }

    static constexpr int PAD_SELECT = 0, PAD_PAUSE = 8;
    bool focus = false;
};

TEST_F(PlayedGameTest, ANewGameSavedInSlotOneIsLoadedAgainFromTheTitle) {
    platform::Gamepad::sendConnect(0, "pad");
    ui::MenuOptions* menu = titleMenu();
    ASSERT_TRUE(menu);
    menu->onSelect(rt::Dynamic(rt::String("play")));
    rt::Ref<ui::GameScreen> screen(runUntilInGame());
    ASSERT_TRUE(screen) << "no game screen after 300 frames";
    EXPECT_EQ(created(), 1) << "the new game made its character";
    EXPECT_EQ(rec->get("slot").asString().str(), "slot0");
    // Holding the first state keeps its address taken, which the later comparison with the loaded
    // state needs in order to mean anything.
    const rt::Ref<world::GameState> played(game::Main::state.as<world::GameState>());
    ASSERT_TRUE(played);
    // Set once the game is running, so the flag can reach the loaded game only through the save
    // made from the pause menu.
    played->setFlag(rt::String("played"), true);

    tapButton(0, PAD_PAUSE);
    auto menus = onLayer<ui::PauseWindow>(screen, 2);
    ASSERT_EQ(menus.size(), 1u) << "the pad's pause opens the menu";
    const rt::Ref<ui::PauseWindow> pause(menus[0]);
    EXPECT_TRUE(root->isPaused());
    pause->onSelect(rt::Dynamic(rt::String("save")));
    auto lists = onLayer<ui::SaveList>(screen, 2);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0]->exportRenderer) << "a save list";
    // With nothing saved the list has a single row, the free slot 1. Slot 0, where the new game
    // was started, is not offered.
    EXPECT_EQ(lists[0]->rowSlots(), (std::vector<int32_t>{1}));
    lists[0]->onSelect(rt::Dynamic(1), rt::Dynamic());
    platform::System::run(2);
    EXPECT_TRUE(AdvApp::hasSave(rt::String("slot1")));

    pause->onSelect(rt::Dynamic(rt::String("quit")));
    rt::Ref<ui::MenuScreen> title = titleScreen();
    ASSERT_TRUE(title) << "no title after 300 frames";
    EXPECT_FALSE(root->isPaused());
    // The earlier menu belonged to the title that the game replaced, so the menu and its record
    // are fetched anew.
    menu = titleMenu();
    ASSERT_TRUE(menu);
    menu->onSelect(rt::Dynamic(rt::String("play")));
    lists = onLayer<ui::SaveList>(title, 2);
    ASSERT_EQ(lists.size(), 1u) << "with a save, play offers the list";
    EXPECT_TRUE(lists[0]->exportRenderer) << "a load list";
    EXPECT_EQ(lists[0]->rowSlots(), (std::vector<int32_t>{1, 2})) << "slot 1, then a new game in slot 2";
    lists[0]->onSelect(rt::Dynamic(1), rt::Dynamic());
    screen = rt::Ref<ui::GameScreen>(runUntilInGame());
    ASSERT_TRUE(screen) << "no game screen after 300 frames";
    auto* loaded = game::Main::state.as<world::GameState>();
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded, played.get());
    EXPECT_TRUE(loaded->getFlag(rt::String("played")));
    EXPECT_EQ(rec->get("slot").asString().str(), "slot1");
    EXPECT_EQ(created(), 1) << "the saved character plays on";
    ASSERT_EQ(loaded->localPlayers->length(), 1);
    EXPECT_EQ(screen->object.asObject(), loaded->localPlayers->items[0].asObject());
}

TEST_F(PlayedGameTest, FourPadsJoinChooseAndPauseEachOnTheirOwnScreen) {
    for (int slot = 0; slot < 4; ++slot) platform::Gamepad::sendConnect(slot, "pad");
    platform::System::run(1);
    ui::MenuOptions* menu = titleMenu();
    ASSERT_TRUE(menu);
    const rt::Ref<ui::MenuScreen> title(game::Main::screen.as<ui::MenuScreen>());
    menu->onSelect(rt::Dynamic(rt::String("multiplayer")));
    platform::System::run(2);
    auto joins = onLayer<ui::SelectControllers>(title, 2);
    ASSERT_EQ(joins.size(), 1u) << "multiplayer opens the join window";
    const rt::Ref<ui::SelectControllers> join(joins[0]);
    // Each pad's first select joins its player. The pads join in slot order, which is why pad i
    // can be matched with screen i further down.
    for (int slot = 0; slot < 4; ++slot) tapButton(slot, PAD_SELECT);
    ASSERT_EQ(join->containers->length(), 4);
    EXPECT_EQ(created(), 4) << "each joined player starts with a new character";
    // The first pad's next select confirms: every slot has a character.
    tapButton(0, PAD_SELECT);
    ui::SplitScreen* split = nullptr;
    // The assignment inside the condition keeps the screen found, so "split" is either the running
    // split screen or null after 300 frames.
    for (int i = 0; i < 300 && !(split = game::Main::screen.as<ui::SplitScreen>()); ++i) platform::System::run(1);
    ASSERT_TRUE(split) << "no split screen after 300 frames";
    ASSERT_EQ(split->screens->length(), 4);
    // Four equal cells of a 1280 by 720 stage, filled row by row: player 2, counted from 0, gets
    // column 0 and row 1, so x is 0 and y is 360.
    const double cells[4][2] = {{0, 0}, {640, 0}, {0, 360}, {640, 360}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* screen = split->screens->items[size_t(i)].as<ui::GameScreen>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->get_x(), cells[i][0]);
        EXPECT_EQ(screen->get_y(), cells[i][1]);
        EXPECT_EQ(rt::toInt(screen->bounds->width), 640);
        EXPECT_EQ(rt::toInt(screen->bounds->height), 360);
    }
    EXPECT_FALSE(root->isPaused());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const rt::Ref<ui::GameScreen> screen = screenOf(*split, i);
        // Each pass must leave the game running again; otherwise the next pad's menu would raise
        // the pause count to 2 and not to 1.
        tapButton(i, PAD_PAUSE);
        auto menus = onLayer<ui::PauseWindow>(screen, 2);
        ASSERT_EQ(menus.size(), 1u) << "the pad opened its own player's menu";
        for (int j = 0; j < 4; ++j) {
            if (j != i) {
                EXPECT_TRUE(onLayer<ui::PauseWindow>(screenOf(*split, j), 2).empty()) << "not on " << j;
            }
        }
        EXPECT_EQ(pauses(), 1);
        menus[0]->onSelect(rt::Dynamic(rt::String("return_game")));
        // The window gets 20 frames to close before it is looked for.
        platform::System::run(20);
        EXPECT_TRUE(onLayer<ui::PauseWindow>(screen, 2).empty());
        EXPECT_EQ(pauses(), 0) << "closing gives the pause back";
    }
}

}  // namespace
