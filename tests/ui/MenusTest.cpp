// Menu windows and the pause menu: the column's size, which function an option runs, the
// pause they hold while on stage, the pause menu's option lists and its loading of a save.

#include <gtest/gtest.h>

#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Lang.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/transition/Block.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/Prompt.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "tests/game/GameRootFixture.h"
#include "ui/CameraScreen.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/MenuWindow.h"
#include "ui/PauseWindow.h"
#include "ui/SaveList.h"
#include "ui/ScreenHost.h"

namespace {

// Shared ground for the menu tests. Functions made by recorder() append to ran and given in step,
// so entry i of both vectors belongs to the same call, and a test can check which option ran and
// what it was handed.
class MenusTest : public gameroottest::GameRootTest {
protected:
    void TearDown() override {
        // The pause menu's option list is static, so an option added by one test would show up in
        // the menus of the next one if it were not reset here.
        ui::PauseWindow::resetOptions();
        GameRootTest::TearDown();
    }
    // The application's full container, typed as the plain Container that menu constructors take;
    // menus built on it need no game or screen.
    static rt::Ref<quonda::ui::Container> whole() {
        return rt::Ref<quonda::ui::Container>(quonda::adv::AdvApp::getFullContainer().get());
    }
    static rt::Ref<rt::ArrayObj> list(std::initializer_list<const char*> ids) {
        auto a = rt::make<rt::ArrayObj>();
        for (const char* id : ids) a->items.emplace_back(id);
        return a;
    }
    // An entry that is not a string becomes "?", so a wrong type shows up as a mismatch in the
    // compared list instead of being converted unnoticed.
    static std::vector<std::string> texts(const rt::Ref<rt::ArrayObj>& a) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : a->items) out.push_back(v.isString() ? v.asString().str() : "?");
        return out;
    }
    // A function that records the container it was given under the name.
    rt::Dynamic recorder(const char* name) {
        // The closure keeps a bare pointer to the fixture, so the function may only run while the
        // test object lives. A call without arguments records the default of argOr instead of
        // reading past the end.
        return rt::makeFunction(
            [this, name](rt::Args a) {
                ran.emplace_back(name);
                given.push_back(rt::argOr(a, 0));
                return rt::Dynamic();
            },
            1);
    }
    std::vector<std::string> ran;
    std::vector<rt::Dynamic> given;
};

TEST_F(MenusTest, AnEmptyMenuIsOnlyItsHeading) {
    auto menu = rt::make<ui::MenuWindow>(whole(), rt::make<rt::ArrayObj>(), rt::make<rt::ArrayObj>(), false);
    ASSERT_TRUE(menu->size);
    // With no options the column keeps its fixed width of 300, and 28 is the height left for the
    // heading. Centring puts half the spare width on the left: a container 1280 wide would give x
    // = 490.
    EXPECT_EQ(menu->size->x, 300);
    EXPECT_EQ(menu->size->y, 28);
    EXPECT_DOUBLE_EQ(menu->get_x(), (whole()->getWidth() - 300) * 0.5);
}

// A window size change lays the screens out again; a menu open on one is centred in its
// new size, with the backdrop over all of it, on the title and in one- and four-player games.
TEST_F(MenusTest, AResizeCentresAnOpenMenuAndItsBackdropAgain) {
    // 0 stands for the title screen with a plain menu; 1 and 4 start a game and use the pause
    // menu. With four players the first screen is only one of several, so centring on the window
    // instead of the screen would show.
    for (int players : {0, 1, 4}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        if (players == 0)
            root->titleScreen();
        else
            root->startGame(rt::Dynamic(game(players, players)), controls(players));
        auto* region = game::Main::game_screens->items.at(0).as<ui::CameraScreen>();
        ASSERT_NE(region, nullptr);
        const rt::Ref<quonda::ui::Container> container(region);
        rt::Ref<ui::MenuWindow> menu = players == 0 ? rt::make<ui::MenuWindow>(container, list({"a", "b"}),
                                                                                rt::make<rt::ArrayObj>(), false)
                                                    : rt::make<ui::PauseWindow>(container);
        container->addDisplay(rt::Dynamic(menu), 2);
        // Kept to prove that the resize reached the screen. Without that check the assertions
        // below could pass on the old layout.
        const double before = container->getWidth();
        platform::FakeBackend::current()->resizeWindow(1024, 768);
        platform::System::run(1);
        const double cw = container->getWidth(), ch = container->getHeight();
        ASSERT_NE(cw, before) << "the screen takes the new size";
        EXPECT_DOUBLE_EQ(menu->get_x(), (cw - 300) * 0.5);
        EXPECT_DOUBLE_EQ(menu->get_y(), (ch - menu->size->y) * 0.5);
        // The bounds are in the menu's own coordinates, so a backdrop over the whole container
        // starts at minus the menu's position. In a container 1024 wide the menu sits at x = 362,
        // and the backdrop runs from -362 for 1024, which is 0 to 1024 in the container.
        rt::Ref<quonda::display::Rectangle2D> shade = menu->displayable->getBounds();
        EXPECT_DOUBLE_EQ(rt::toNumber(shade->x), -menu->get_x());
        EXPECT_DOUBLE_EQ(rt::toNumber(shade->y), -menu->get_y());
        EXPECT_DOUBLE_EQ(rt::toNumber(shade->width), cw);
        EXPECT_DOUBLE_EQ(rt::toNumber(shade->height), ch);
        menu->remove();
        // Back to the starting size, since a second change to 1024 x 768 would otherwise alter
        // nothing and the width check of the next pass would fail.
        platform::FakeBackend::current()->resizeWindow(1280, 720);
        platform::System::run(1);
    }
}

TEST_F(MenusTest, AnOptionRunsTheFunctionOfItsFirstOccurrence) {
    auto fns = rt::makeArray({recorder("f"), recorder("g"), recorder("h")});
    // "a" stands at 0 and 2, so a lookup that took the last occurrence would run "h" instead of
    // "f". "c" is at index 3, while the functions end at index 2.
    auto menu = rt::make<ui::MenuWindow>(whole(), list({"a", "b", "a", "c"}), fns, false);
    menu->onSelect(rt::Dynamic("a"));
    menu->onSelect(rt::Dynamic("c"));  // beyond the functions: only closes
    EXPECT_EQ(ran, (std::vector<std::string>{"f"}));
    ASSERT_EQ(given.size(), 1u);
    // Compared by identity: the function gets the very container the menu was built on.
    EXPECT_EQ(given[0].asObject(), rt::objectOf(whole().get()));
    // The built-in ids never run a paired function.
    auto fixed = rt::make<ui::MenuWindow>(whole(), list({"options", "mods"}),
                                          rt::makeArray({recorder("o"), recorder("m")}), false);
    fixed->onSelect(rt::Dynamic("options"));
    fixed->onSelect(rt::Dynamic("mods"));
    // Still the single "f" from the first menu; ran is not cleared in between, so any call from
    // the second menu would make it 2.
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(MenusTest, APausingMenuHoldsOnePauseWhileOnStage) {
    for (bool paused : {false, true}) {
        auto menu = rt::make<ui::MenuWindow>(whole(), list({"a"}), rt::make<rt::ArrayObj>(), paused);
        // Building the menu must not pause anything yet. The pause starts when the menu is added
        // to the stage and ends when it is removed, which the two checks below pin down.
        EXPECT_FALSE(root->isPaused());
        whole()->addDisplay(rt::Dynamic(menu), 2);
        EXPECT_EQ(root->isPaused(), paused);
        menu->remove();
        EXPECT_FALSE(root->isPaused()) << paused;
    }
}

TEST_F(MenusTest, PauseMenuListsTheSharedOptionsUnlessItsXmlNamesItsOwn) {
    // Added before the window is built, and expected at the end, behind the five built-in options.
    ui::PauseWindow::addOption(rt::String("extra"), rt::Dynamic());
    auto shared = rt::make<ui::PauseWindow>(whole());
    EXPECT_EQ(texts(shared->options),
              (std::vector<std::string>{"save", "load", "options", "quit", "return_game", "extra"}));
    EXPECT_TRUE(shared->paused);
    // One option without content and one with a script step, to cover both kinds of entry in a
    // menu's own list.
    auto xml = rt::make<quonda::eventscript::XmlPath>(
        platform::Xml::parse(rt::String("<menu><option id='quit'/><option id='story'><log/></option></menu>"))
            ->firstElement(),
        rt::String("data/"));
    auto own = rt::make<ui::PauseWindow>(whole(), rt::Dynamic(xml), false);
    EXPECT_EQ(texts(own->options), (std::vector<std::string>{"quit", "story"}));
    // Options and functions are paired by index, so "quit" needs an entry too although its tag
    // holds no steps.
    EXPECT_EQ(own->functions->length(), 2);
    ui::PauseWindow::resetOptions();
    EXPECT_EQ(ui::PauseWindow::OPTIONS->length(), 5);
}

// The pause menu of a running game's screen, on the screen's window layer.
class PauseLoadTest : public MenusTest {
protected:
    // Leaves a running game whose flag "saved" is false, while slot1 holds the same game with the
    // flag true. The tests tell a loaded game from the running one by that flag.
    void SetUp() override {
        MenusTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // asked for here before the game is used.
        if (HasFatalFailure()) return;
        state = game(1, 1);
        state->setFlag(rt::String("saved"), true);
        root->startGame(rt::Dynamic(state), controls(1));
        ASSERT_TRUE(root->saveGame(rt::String("slot1")));
        // Cleared only after the save has been written; clearing it earlier would make the slot
        // and the running game indistinguishable.
        state->setFlag(rt::String("saved"), false);
        screen = rt::Ref<ui::GameScreen>(game::Main::getGameScreens()->items.at(0).as<ui::GameScreen>());
        ASSERT_TRUE(screen);
        menu = rt::make<ui::PauseWindow>(rt::Ref<quonda::ui::Container>(screen.get()));
        // Layer 2 is where the tests look for windows: the menu, the slot list and the prompt. The
        // input block is looked for on layer 3.
        screen->addDisplay(rt::Dynamic(menu), 2);
    }
    // Lets go of the game's objects before the base class takes the game down.
    void TearDown() override {
        state = nullptr;
        screen = nullptr;
        menu = nullptr;
        MenusTest::TearDown();
    }
    template <class T>
    std::vector<T*> onLayer(int32_t layer) const {
        std::vector<T*> found;
        auto* l = dynamic_cast<quonda::display::DisplayObjectContainer*>(screen->getChildAt(layer).get());
        for (int32_t i = 0; l && i < l->numChildren(); ++i)
            if (auto* t = dynamic_cast<T*>(l->getChildAt(i).get())) found.push_back(t);
        return found;
    }
    // "load" in the menu (a list opened before is closed first), then the slot's row.
    ui::SaveList* chooseSlot(int32_t slot) {
        // onLayer returns a vector of its own, so a list that leaves the layer while closing does
        // not disturb this loop.
        for (auto* open : onLayer<ui::SaveList>(2)) open->doClose();
        menu->onSelect(rt::Dynamic("load"));
        auto lists = onLayer<ui::SaveList>(2);
        // None or several lists give null, which the callers' ASSERT_TRUE turns into a failure.
        if (lists.size() != 1) return nullptr;
        lists[0]->onSelect(rt::Dynamic(slot), rt::Dynamic());
        return lists[0];
    }
    rt::Ref<world::GameState> state;
    rt::Ref<ui::GameScreen> screen;
    rt::Ref<ui::PauseWindow> menu;
};

TEST_F(PauseLoadTest, SaveAndLoadOpenTheSlotListInTheirModesUnderTheirTitles) {
    const std::pair<const char*, const char*> cases[] = {{"save", "select_save"}, {"load", "load"}};
    for (const auto& [option, titleId] : cases) {
        for (auto* open : onLayer<ui::SaveList>(2)) open->doClose();
        menu->onSelect(rt::Dynamic(option));
        auto lists = onLayer<ui::SaveList>(2);
        ASSERT_EQ(lists.size(), 1u) << option;
        // The tests tell the two modes apart by exportRenderer, which is set on a load list and
        // empty on a save list.
        EXPECT_EQ(static_cast<bool>(lists[0]->exportRenderer), std::string(option) == "load") << option;
        const rt::Dynamic title = quonda::common::Lang::getText(rt::String("common"), rt::String(titleId));
        bool titled = false;
        for (int32_t i = 0; i < lists[0]->numChildren(); ++i) {
            auto* text =
                dynamic_cast<quonda::text::MutableTextDisplayable*>(lists[0]->getChildAt(i)->displayable.get());
            // Compares the text objects by identity, not by their letters, so the list has to show
            // the very object that Lang returns for this id.
            titled = titled || (text && text->getText().get() == title.as<rt::RefObj>());
        }
        EXPECT_TRUE(titled) << option;
        EXPECT_EQ(onLayer<ui::PauseWindow>(2).size(), 1u) << "the menu stays open under the list";
    }
}

TEST_F(PauseLoadTest, LoadingASaveSwitchesToItOnThePlayersScreens) {
    ui::SaveList* list = chooseSlot(1);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->exportRenderer) << "a load list";
    EXPECT_EQ(onLayer<quonda::transition::Block>(3).size(), 1u) << "the input is held while loading";
    EXPECT_EQ(game::Main::state.asObject(), state.get()) << "not before the next frame";
    // Runs frame by frame until the state object changes, at most 120 times. If the load never
    // finishes the loop still ends, and the ASSERT_NE below reports it.
    for (int i = 0; i < 120 && game::Main::state.asObject() == state.get(); ++i) platform::System::run(1);
    auto* loaded = game::Main::state.as<world::GameState>();
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded, state.get());
    EXPECT_TRUE(loaded->getFlag(rt::String("saved")));
    // Read anew from Main, because the fixture's screen still refers to the one the old game was
    // shown on.
    auto* now = game::Main::screen.as<ui::GameScreen>();
    ASSERT_TRUE(now);
    EXPECT_EQ(controlsName(now->controls), "controls0");
    ASSERT_EQ(loaded->localPlayers->length(), 1);
    // The new screen must follow the player inside the loaded state; the old state's player would
    // be a different object.
    EXPECT_EQ(now->object.asObject(), loaded->localPlayers->items[0].asObject());
    // The pause menu held a pause on the old game, and it must not carry over into the loaded one.
    EXPECT_FALSE(root->isPaused());
}

TEST_F(PauseLoadTest, ByNameTheLoadStepsRefuseWhatIsNotAScreenOrAGame) {
    const rt::Dynamic self(menu);
    // Each row hands a step a null or a string where it needs a screen or a game state. Calls by
    // name take untyped values, so the step itself has to reject them with a ScriptException.
    const std::vector<std::pair<const char*, std::vector<rt::Dynamic>>> calls = {
        {"doLoad", {rt::Dynamic(rt::String("screen")), rt::Dynamic(), rt::Dynamic(rt::String("slot1"))}},
        {"onLoad", {rt::Dynamic(), rt::Dynamic(rt::String("slot1"))}},
        {"loadState", {rt::Dynamic(), rt::Dynamic()}},
        {"loadState", {rt::Dynamic(rt::String("state")), rt::Dynamic()}},
    };
    for (const auto& [name, args] : calls)
        EXPECT_THROW(rt::callMethod(self, name, rt::Args(args.data(), args.size())), rt::ScriptException) << name;
    // Two more frames, so that a step which had queued work before throwing would be noticed by
    // the checks below.
    platform::System::run(2);
    EXPECT_EQ(game::Main::state.asObject(), state.get());
    EXPECT_TRUE(onLayer<quonda::transition::Block>(3).empty());
}

// Quitting darkens the window, then the root shows the title; without a root's hooks the
// fade still ends and nothing else happens.
TEST_F(PauseLoadTest, QuittingShowsTheTitleOnceTheWindowIsDark) {
    // The pass without hooks comes first, since it leaves the game running; the one with hooks
    // ends the game and clears the state.
    for (const bool withRoot : {false, true}) {
        SCOPED_TRACE(withRoot ? "with the root's hooks" : "without them");
        if (!withRoot) ui::ScreenHost::install({});
        ui::PauseWindow::toTitleScreen();
        platform::System::run(40);
        // Puts the hooks back once the fade is over, for the second pass and for whatever runs
        // after this test.
        game::Main::installScreenHost();
        auto* shown = game::Main::screen.as<ui::MenuScreen>();
        // Without hooks the current screen is still the game's, so the cast gives null and both
        // sides are false.
        EXPECT_EQ(shown != nullptr && shown->isTitle, withRoot);
        EXPECT_EQ(game::Main::state.isNull(), withRoot);
    }
}

TEST_F(PauseLoadTest, TenSecondsAfterTheLastSaveLoadingAsksFirst) {
    // Ten seconds after the last save the player confirms before anything is loaded.
    state->lastSaveTime = quonda::app::Application::time() - 10;
    // The other tests load moments after the set-up's save and so get no prompt; here lastSaveTime
    // is moved back to reach the limit.
    ASSERT_TRUE(chooseSlot(1));
    EXPECT_EQ(onLayer<quonda::ui::Prompt>(2).size(), 1u);
    EXPECT_TRUE(onLayer<quonda::transition::Block>(3).empty());
    onLayer<quonda::ui::Prompt>(2).at(0)->cancel(rt::Dynamic());
    // Gives the prompt time to close, and a load started by mistake time to show its block.
    platform::System::run(30);
    EXPECT_TRUE(onLayer<quonda::ui::Prompt>(2).empty());
    EXPECT_TRUE(onLayer<quonda::transition::Block>(3).empty());
    // Saying no did not change lastSaveTime, so choosing the slot again asks again.
    ASSERT_TRUE(chooseSlot(1));
    ASSERT_EQ(onLayer<quonda::ui::Prompt>(2).size(), 1u);
    onLayer<quonda::ui::Prompt>(2).at(0)->confirm();
    for (int i = 0; i < 120 && game::Main::state.asObject() == state.get(); ++i) platform::System::run(1);
    auto* loaded = game::Main::state.as<world::GameState>();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->getFlag(rt::String("saved"))) << "yes loads the slot";
}

TEST_F(PauseLoadTest, AnUnreadableSaveGivesTheInputBack) {
    // The block goes; the menu and its list stay; the game runs on.
    ASSERT_TRUE(quonda::adv::AdvApp::setSave(rt::String("slot2"),
                                             rt::make<quonda::common::Bytes>(std::vector<uint8_t>{1, 2, 3})));
    ASSERT_TRUE(chooseSlot(2));
    // Checked before any frame runs: the failed read has to release the input within the same
    // call.
    EXPECT_TRUE(onLayer<quonda::transition::Block>(3).empty());
    EXPECT_EQ(onLayer<ui::SaveList>(2).size(), 1u);
    EXPECT_EQ(onLayer<ui::PauseWindow>(2).size(), 1u);
    // The game must also stay the same one over the next frames, not just right after the failure.
    platform::System::run(40);
    EXPECT_EQ(game::Main::state.asObject(), state.get());
    EXPECT_EQ(game::Main::lastNotice, "save_corrupt");
}

TEST_F(PauseLoadTest, ASaveThatWasNotStoredSaysSo) {
    // Counts the popups on all layers of the screen whose message is the "save_fail" text object,
    // again by identity.
    auto failures = [this] {
        const rt::Dynamic text = quonda::common::Lang::getText(rt::String("common"), rt::String("save_fail"));
        int n = 0;
        for (int32_t k = 0; k < screen->numChildren(); ++k)
            if (auto* l = dynamic_cast<quonda::display::DisplayObjectContainer*>(screen->getChildAt(k).get()))
                for (int32_t i = 0; i < l->numChildren(); ++i)
                    if (auto* p = dynamic_cast<quonda::ui::Popup*>(l->getChildAt(i).get()))
                        n += p->message.get() == text.as<rt::RefObj>();
        return n;
    };
    // The set-up saved slot 1 a moment ago: a second save so soon is not stored.
    ui::PauseWindow::doSave(rt::Dynamic(screen), rt::Dynamic(), rt::String("slot1"), false);
    EXPECT_EQ(failures(), 1);
    // Moves the clock on by 5, enough for the next save to be accepted.
    platform::FakeBackend::current()->setTime(platform::System::get_time() + 5);
    ui::PauseWindow::doSave(rt::Dynamic(screen), rt::Dynamic(), rt::String("slot2"), false);
    // Still 1 and not 0: the first popup is still on the screen, and the save that was stored adds
    // none.
    EXPECT_EQ(failures(), 1);
    EXPECT_TRUE(quonda::adv::AdvApp::hasSave(rt::String("slot2")));
}

}  // namespace
