/*
 * Carries out what a player picks in the pause menu: saving, loading, or leaving for the title.
 * The option ids and their functions live in two shared lists matched by index, filled before
 * first use and open to additions from data. A choice enters through onSelect, which opens a save
 * list or starts the way to the title and leaves other ids to the base menu. Steps that wait for a
 * player's answer or a load are passed on as function objects holding the values they need.
 * Loading or leaving asks first when unsavedGame says progress would be lost.
 */
#include "ui/PauseWindow.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/DarkenFade.h"
#include "quonda/app/Application.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/transition/Block.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/Prompt.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/SaveList.h"
#include "ui/ScreenHost.h"
#include "world/base/WorldHost.h"
#include "world/info/XmlRead.h"
#include "world/state/GameState.h"

namespace ui {

// Both references are bound to heap objects that are not deleted, so no destructor runs for them
// at exit. They start out null until resetOptions fills them.
rt::Ref<rt::ArrayObj>& PauseWindow::OPTIONS = *new rt::Ref<rt::ArrayObj>();
rt::Ref<rt::ArrayObj>& PauseWindow::FUNCTIONS = *new rt::Ref<rt::ArrayObj>();

namespace {

// A yes/no question on the container's window layer.
void ask(quonda::ui::Container* region, const char* textId, const rt::Dynamic& onYes) {
    // Without a container there is nowhere to show the question, so it is dropped and onYes does
    // not run.
    if (!region) return;
    const auto prompt = rt::make<quonda::ui::Prompt>(
        rt::Ref<quonda::ui::Container>(region), quonda::common::Lang::getText(rt::String("common"), rt::String(textId)),
        onYes, rt::Dynamic());
    region->addDisplay(rt::Dynamic(prompt), 2);
}

// If either list is missing, both are rebuilt together, because an id and its function are matched
// by index. Rebuilding drops options added earlier, so nothing is touched while both lists exist.
void ensurePauseWindowOptions() {
    if (!PauseWindow::OPTIONS || !PauseWindow::FUNCTIONS) PauseWindow::resetOptions();
}

}  // namespace

// The id and its function are pushed in the same call to keep the lists the same length. On fresh
// default lists, the first added option gets index 5 in both. A null function leaves the id to the
// menu's own handling.
void PauseWindow::addOption(const rt::String& name, const rt::Dynamic& function) {
    ensurePauseWindowOptions();
    auto& o = OPTIONS->items;
    auto& f = FUNCTIONS->items;
    o.push_back(rt::Dynamic(name));
    f.push_back(function);
}

// Puts new arrays in place of the old ones, so an array fetched before the call no longer receives
// later additions.
void PauseWindow::resetOptions() {
    OPTIONS = rt::makeArray({rt::Dynamic("save"), rt::Dynamic("load"), rt::Dynamic("options"), rt::Dynamic("quit"),
                             rt::Dynamic("return_game")});
    // Five null entries, one for each id above. The count has to change with the ids, or options
    // appended later would pair with the wrong function.
    FUNCTIONS = rt::makeArray(std::vector<rt::Dynamic>(5));
}

namespace {

// A notice below the pause menu's buttons. The pause menu stops the game's updates, so the
// notice runs on the frames instead: it fades in and out over a paused game as well.
void saveNotice(quonda::ui::Container* region, const char* textId, int32_t color) {
    // The position scales with the container: at 400 by 300 the notice sits at x 200, y 246.
    if (!region) return;
    const rt::Dynamic text = quonda::common::Lang::getText(rt::String("common"), rt::String(textId));
    auto popup = rt::make<quonda::ui::Popup>(rt::Ref<quonda::ui::Container>(region), region->getWidth() * 0.5,
                                             region->getHeight() * 0.82, 0,
                                             text.asRef<quonda::common::mutable_::Mutable>(), color, 20, 60, 20,
                                             nullptr, true);
    popup->setStatic(true);
}

}  // namespace

// Builds the whole save as a function first, so the same steps can run at once or after the
// player's "yes". Nothing is written until that function runs. Without a running application the
// call does nothing.
void PauseWindow::doSave(const rt::Dynamic& container, const rt::Dynamic& list, const rt::String& slot, bool ask) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (!app) return;
    const rt::Dynamic root(app);
    // The function may run after this method has returned, from the prompt, so it holds its values
    // itself instead of referring to the locals here.
    const rt::Dynamic save = rt::CapturingFunction::make(
        {root, container, list, rt::Dynamic(slot)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            const rt::Dynamic &root = held[0], &region = held[1], &list = held[2], &slot = held[3];
            const rt::Dynamic write = rt::CapturingFunction::make(
                {slot, region},
                [](const std::vector<rt::Dynamic>& h, rt::Args) {
                    // A save that was not stored must not pass for one; one that was is told.
                    const bool saved = ScreenHost::saveGame(rt::argToString(h[0]));
                    // White text reports a stored save, red text a failed one. The result comes
                    // from saveGame, so the notice can't be made before that call.
                    saveNotice(h[1].as<quonda::ui::Container>(), saved ? "saved" : "save_fail",
                               saved ? 0xFFFFFF : 0xFF2222);
                    return rt::Dynamic();
                },
                0);
            // The game state is read when the save runs, not when it was asked for. If there is
            // none, the function ends before the event, and the list stays open.
            auto* base = root.as<quonda::adv::AdvApp>();
            const rt::Dynamic state = base ? base->getLocalState() : rt::Dynamic();
            if (state.isNull()) return rt::Dynamic();
            // By name: the root's game is a field a script may replace.
            const rt::Dynamic args[] = {region, rt::Dynamic("startSave"), write};
            // The write is not called here but handed to the "startSave" event as its last
            // argument, after the container and the event name, so that the event's work can come
            // before the slot is written.
            rt::callMethod(state, "runEvent", rt::Args(args, 3));
            // By name: the list may be a script's own window, with or without close.
            if (!list.isNull() && rt::readMember(list, "close", false).isObject()) rt::callMethod(list, "close", {});
            return rt::Dynamic();
        },
        0);
    // A slot that holds a save is overwritten only after the player agrees.
    auto* region = container.as<quonda::ui::Container>();
    // The question needs all three: ask set, a container to show it in, and a slot already in use.
    // In the other cases the save runs at once. The parameter hides the function of the same name,
    // hence the qualified call below.
    if (ask && region && quonda::adv::AdvApp::hasSave(slot)) {
        ::ui::ask(region, "overwrite", save);
        return;
    }
    rt::call(save, {});
}

namespace {

// Answers with the shared list itself, not a copy, when there is no XML or it has no "option"
// child. Otherwise a new list is made from the children's ids, and the shared options are not
// mixed in.
rt::Ref<rt::ArrayObj> optionIds(const rt::Dynamic& xml) {
    auto* view = xml.as<quonda::eventscript::IXml>();
    if (!view) return PauseWindow::OPTIONS;
    const std::vector<rt::Dynamic> children = world::XmlRead::drain(view->elementPathsNamed(rt::String("option")));
    if (children.empty()) return PauseWindow::OPTIONS;
    auto ids = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& c : children)
        if (auto* option = c.as<quonda::eventscript::IXml>()) ids->items.emplace_back(option->get(rt::String("id")));
    return ids;
}

// Each option element runs its children as an event in the menu's container.
rt::Ref<rt::ArrayObj> optionFunctions(const rt::Dynamic& xml) {
    // The tests for falling back to the shared list are the same as in optionIds and must stay so:
    // ids from XML paired with shared functions would run the wrong action.
    auto* view = xml.as<quonda::eventscript::IXml>();
    if (!view) return PauseWindow::FUNCTIONS;
    const std::vector<rt::Dynamic> children = world::XmlRead::drain(view->elementPathsNamed(rt::String("option")));
    if (children.empty()) return PauseWindow::FUNCTIONS;
    auto fns = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& c : children) {
        // The option element is held by the function and run when it is picked; the first
        // argument, the menu's container, is passed along with it.
        fns->items.emplace_back(rt::CapturingFunction::make(
            {c},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                if (rt::Ref<quonda::eventscript::IXml> option = held[0].asRef<quonda::eventscript::IXml>())
                    quonda::adv::AdvApp::runXML(option, rt::Dynamic(), rt::argOr(a, 0));
                return rt::Dynamic();
            },
            1));
    }
    return fns;
}

// Leaving asks first once the game has run a while since it was saved, or as soon as the
// world changed: a block placed a moment after a save is lost all the same.
bool unsavedGame() {
    // Without an application or a game state there is nothing to lose, so the answer is false. A
    // save 4 seconds old with no change gives false, the same save with a changed world gives
    // true, and one 12 seconds old gives true either way.
    rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
    auto* state = app ? app->getLocalState().as<world::GameState>() : nullptr;
    return state && (state->sinceLastSave() >= 10 || state->changedSinceSave());
}

}  // namespace

// Both helpers get the same xml, so ids and functions come from the same source in the same order.
PauseWindow::PauseWindow(rt::Ref<quonda::ui::Container> container_, rt::Dynamic xml, bool paused_)
    : MenuWindow(container_, (ensurePauseWindowOptions(), optionIds(xml)), optionFunctions(xml), paused_) {}

// An option that is not a string becomes an empty id, matches none of the cases here and goes to
// the base class, as do "options", "return_game" and ids added by data.
void PauseWindow::onSelect(const rt::Dynamic& option) {
    const std::string_view id = option.isString() ? option.asString().view() : std::string_view();
    if (id == "quit") {
        titleScreen();
        return;
    }
    if (id == "save") {
        if (!container) return;
        const rt::Dynamic region(container);
        const rt::Dynamic choose = rt::CapturingFunction::make(
            {region},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                // The list calls back with itself as argument 0 and the chosen slot as argument 1.
                // A slot that is not a string saves nothing. doSave is called with its default, so
                // it asks before overwriting.
                const rt::Dynamic slot = rt::argOr(a, 1);
                if (slot.isString()) doSave(held[0], rt::argOr(a, 0), slot.asString());
                return rt::Dynamic();
            },
            2);
        const auto list =
            rt::make<SaveList>(container,
                               quonda::common::Lang::getText(rt::String("common"), rt::String("select_save"))
                                   .asRef<quonda::common::mutable_::Mutable>(),
                               false, choose);
        container->addDisplay(rt::Dynamic(list), 2);
        return;
    }
    if (id == "load") {
        if (!container) return;
        // Unlike doSave, doLoad is an instance method, so the function holds this window along
        // with the container.
        const rt::Dynamic choose = rt::CapturingFunction::make(
            {rt::Dynamic(this), rt::Dynamic(container)},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                const rt::Dynamic slot = rt::argOr(a, 1);
                auto* self = held[0].as<PauseWindow>();
                if (self && slot.isString())
                    self->doLoad(held[1].asRef<quonda::ui::Container>(), rt::argOr(a, 0), slot.asString());
                return rt::Dynamic();
            },
            2);
        auto list = rt::make<SaveList>(container,
                                       quonda::common::Lang::getText(rt::String("common"), rt::String("load"))
                                           .asRef<quonda::common::mutable_::Mutable>(),
                                       true, choose);
        container->addDisplay(rt::Dynamic(list), 2);
        return;
    }
    MenuWindow::onSelect(option);
}

void PauseWindow::doLoad(const rt::Ref<quonda::ui::Container>& region, const rt::Dynamic&, const rt::String& slot) {
    rt::checkNotNull(region.get());
    // With nothing unsaved the load starts directly. Otherwise it is wrapped in a function that
    // runs on "yes", and the question is the one used for leaving, as loading gives up the running
    // game too.
    if (!unsavedGame()) {
        onLoad(region, slot);
        return;
    }
    const rt::Dynamic load = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(region), rt::Dynamic(slot)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* self = held[0].as<PauseWindow>())
                self->onLoad(held[1].asRef<quonda::ui::Container>(), held[2].asString());
            return rt::Dynamic();
        },
        0);
    ask(region.get(), "confirm_quit", load);
}

void PauseWindow::onLoad(const rt::Ref<quonda::ui::Container>& region, const rt::String& slot) {
    rt::checkNotNull(region.get());
    // The block is created before the load starts, so the player can't act while it is under way.
    // On success nothing in this method clears it.
    const auto block = rt::make<quonda::transition::Block>(region);
    // A failed load gives the input back.
    const rt::Dynamic unblock = rt::CapturingFunction::make(
        {rt::Dynamic(block)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* b = held[0].as<quonda::transition::Block>()) b->clear();
            return rt::Dynamic();
        },
        0);
    // Receives the loaded state and the controls. The unblock function serves two kinds of
    // failure: loadSlot gets it as a callback, and it is called here when loadSlot answers false.
    const rt::Dynamic onComplete = rt::makeFunction(
        [](rt::Args a) {
            loadState(rt::argOr(a, 0).asRef<world::GameState>(), rt::argOr(a, 1).asRef<rt::ArrayObj>());
            return rt::Dynamic();
        },
        2);
    // The players of the loaded game keep their screens and controls.
    if (!ScreenHost::loadSlot(rt::Dynamic(container), slot, onComplete, unblock, world::WorldHost::getGameScreens(),
                              rt::Dynamic()))
        rt::call(unblock, {});
}

// Static, so finishing a load does not depend on the menu window. The state must not be null;
// without a running application the loaded game is dropped.
void PauseWindow::loadState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls) {
    rt::checkNotNull(state.get());
    rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
    if (!app) return;
    // The switch waits in a frame listener, so the screens are not replaced while the load's
    // callback is still running. The state and controls are held until then.
    app->addFrameListener(rt::CapturingFunction::make(
        {rt::Dynamic(state), rt::Dynamic(controls)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            // Answering nothing ends the listener after its one call.
            ScreenHost::setState(held[0].asRef<world::GameState>(), held[1].asRef<rt::ArrayObj>());
            return rt::Dynamic();
        },
        1));
}

void PauseWindow::titleScreen() {
    // Leaves without a question when nothing would be lost, or when there is no container to show
    // it in.
    if (!unsavedGame() || !container) {
        toTitleScreen();
        return;
    }
    ask(container.get(), "confirm_quit",
        rt::makeFunction(
            [](rt::Args) {
                toTitleScreen();
                return rt::Dynamic();
            },
            0));
}

// The title screen opens from the fade's callback, not from this call, so the game is still in
// place when this method returns.
void PauseWindow::toTitleScreen() {
    quonda::adv::DarkenFade::screen(rt::makeFunction(
                                        [](rt::Args) {
                                            ScreenHost::titleScreen();
                                            return rt::Dynamic();
                                        },
                                        0),
                                    30);
}

// Scripts use these names. The defaults for the constructor and doSave repeat those in the class
// declaration, so a change there has to be made here too. The registration hook fills the option
// lists.
void PauseWindow::reflect(rt::ClassBuilder<PauseWindow>& c) {
    c.onRegister(&ensurePauseWindowOptions)
        .name("ui.PauseWindow")
        .parent<MenuWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Dynamic, bool>({rt::Dynamic(), rt::Dynamic(true)})
        .method("onSelect", &PauseWindow::onSelect)
        .method("doLoad", &PauseWindow::doLoad)
        .method("onLoad", &PauseWindow::onLoad)
        .staticMethod("loadState", &PauseWindow::loadState)
        .method("titleScreen", &PauseWindow::titleScreen)
        .staticMethod("toTitleScreen", &PauseWindow::toTitleScreen)
        .staticField("OPTIONS", &PauseWindow::OPTIONS)
        .staticField("FUNCTIONS", &PauseWindow::FUNCTIONS)
        .staticMethod("addOption", &PauseWindow::addOption)
        .staticMethod("resetOptions", &PauseWindow::resetOptions)
        .staticMethod("doSave", &PauseWindow::doSave, {rt::Dynamic(true)});
}

}  // namespace ui
