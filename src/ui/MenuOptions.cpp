/*
 * Runs the row of title menu options and the way from a chosen option to a started game. A choice
 * first plays the title screen's "select" event, and act() carries it out when that event ends.
 * Starting a game goes through startGame(), which picks a save slot or asks for one, and
 * loadSlot(), which waits for both the loaded state and the end of the title's "load" event. The
 * callbacks of one load share a single array, and finishLoad() hands the result to the screen host
 * once.
 */
#include "ui/MenuOptions.h"

#include "platform/Image.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableHandler.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "ui/MenuButton.h"
#include "ui/MenuScreen.h"
#include "ui/MenuWindow.h"
#include "ui/PauseWindow.h"
#include "ui/SaveList.h"
#include "ui/ScreenHost.h"
#include "world/info/XmlRead.h"
#include "world/state/GameState.h"

namespace ui {

namespace {

// One gap fewer than there are buttons: with a BWIDTH of 200 and a PAD of 10, three options take
// 210 * 3 - 10 = 620.
double rowWidth(const rt::Ref<rt::ArrayObj>& options) {
    const size_t n = options ? options->items.size() : 0;
    return static_cast<double>(MenuOptions::BWIDTH + MenuOptions::PAD) * static_cast<double>(n) - MenuOptions::PAD;
}

// The game logo drawn 516 wide, 32 below the window's top, centred; null without a loaded
// logo.
rt::Ref<quonda::display::BitmapDisplayable> titleLogo(bool show, double width) {
    if (!show) return nullptr;
    const rt::Ref<platform::Image> image = ScreenHost::logo();
    if (!image || image->get_width() <= 0) return nullptr;
    // Keeps the proportions: an image of 1032 x 400 gives a scale of 0.5 and a logo 200 high.
    const double s = MenuOptions::LOGO_WIDTH / image->get_width();
    auto logo = rt::make<quonda::display::BitmapDisplayable>(image.get());
    logo->setBounds((width - MenuOptions::LOGO_WIDTH) * 0.5, MenuOptions::LOGO_TOP, MenuOptions::LOGO_WIDTH,
                    image->get_height() * s);
    return logo;
}

// Holds a reference to the new logo while the base constructor receives it as a raw pointer; with
// no owner in between, the logo would be released before the window could take it. The holder is
// never deleted, so no destructor runs for it at exit.
rt::Ref<quonda::display::BitmapDisplayable>& pendingLogo() {
    static rt::Ref<quonda::display::BitmapDisplayable>& logo = *new rt::Ref<quonda::display::BitmapDisplayable>();
    return logo;
}

quonda::display::Displayable* makeLogo(bool show, double width) {
    pendingLogo() = titleLogo(show, width);
    return pendingLogo().get();
}

// What the load of one slot waits for, shared by its callbacks: whether the title's "load"
// event has ended, the game state and controls once they arrived, whether the game was
// started, and the title screen the events run on.
enum LoadWait { DONE, STATE, CONTROLS, FINISHED, SCREEN, LOAD_WAIT_SIZE };

void finishLoad(rt::ArrayObj& w) {
    if (rt::toBool(w.items[FINISHED])) return;
    // Marked before the event and the host are called, so a callback that leads back here finds
    // the work already taken.
    w.items[FINISHED] = rt::Dynamic(true);
    if (auto* title = w.items[SCREEN].as<MenuScreen>())
        title->runEvent(rt::String("setState"), rt::Dynamic(), rt::String("state"), w.items[STATE]);
    ScreenHost::setState(w.items[STATE].asRef<world::GameState>(), w.items[CONTROLS].asRef<rt::ArrayObj>());
}

}  // namespace

// The base initialiser reads screen_ and options, so screen_ may be moved from only in the body.
MenuOptions::MenuOptions(rt::Ref<MenuScreen> screen_, rt::Ref<rt::ArrayObj> options, bool showLogo)
    : ClickableWindow(rt::Ref<quonda::ui::Container>(screen_.get()),
                      rt::make<quonda::renderer::Point2D>(rowWidth(options), HEIGHT),
                      makeLogo(showLogo, rowWidth(options)), true, false, false, 0.5, 1.0) {
    // The base constructor has finished with the logo, so the temporary hold is let go and does
    // not keep it alive.
    pendingLogo() = nullptr;
    screen = std::move(screen_);
    const quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler(this);
    if (!options) return;
    int32_t i = 0;
    // Walks a copy of the list, so a change to the caller's array while buttons are being made
    // cannot upset the loop.
    for (const rt::Dynamic& option : std::vector<rt::Dynamic>(options->items)) {
        const rt::String id = option.isString() ? option.asString() : rt::toText(option);
        // The buttons appear one after another: the first at once, the second after 10 frames, the
        // third after 20.
        auto button = rt::make<MenuButton>(handler, id, (BWIDTH + PAD) * i, 630, BWIDTH, 10.0 * i);
        if (!first) first = button;
        addChild(button.get());
        addClickable(button);
        ++i;
    }
}

void MenuOptions::init(quonda::event::Event* e) {
    ClickableWindow::init(e);
    if (clickables && first) clickables->setSelected(first);
}

void MenuOptions::doClose() {
    // With screen cleared, a late onSelect() or onHover() returns at its first check.
    screen = nullptr;
    ClickableWindow::doClose();
}

// Cancelling counts as choosing "menu": it plays the same "select" event and then opens the menu
// window.
void MenuOptions::onCancel() {
    onSelect(rt::Dynamic(rt::String("menu")));
}

void MenuOptions::onSelect(const rt::Dynamic& option) {
    if (!screen) return;
    const rt::String id = option.isString() ? option.asString() : rt::toText(option);
    // The action waits as a callback until the screen's event is over, and the id is captured
    // because the caller's value is gone by then.
    const rt::Dynamic then = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(id)},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            if (auto* self = h[0].as<MenuOptions>()) self->act(h[1].asString());
            return rt::Dynamic();
        },
        0);
    screen->runEvent(rt::String("select"), then, rt::String("id"), rt::Dynamic(id));
}

// An id that matches none of the branches does nothing.
void MenuOptions::act(const rt::String& option) {
    const std::string_view id = option.view();
    if (id == "play" || id == "reload") {
        // Both kinds of start share one path; "play" and "reload" pass a list holding this
        // window's container, while "multiplayer" passes null.
        startGame(rt::Dynamic(rt::makeArray({rt::Dynamic(container)})));
    } else if (id == "multiplayer") {
        startGame(rt::Dynamic());
    } else if (id == "options") {
        MenuScreen::showWindow(rt::Dynamic(container), rt::String("options"));
    } else if (id == "menu") {
        if (!container) return;
        // The two tables are used together, so both are set up again if either is missing.
        if (!MenuScreen::OPTIONS || !MenuScreen::FUNCTIONS) MenuScreen::resetOptions();
        auto menu = rt::make<MenuWindow>(container, MenuScreen::OPTIONS, MenuScreen::FUNCTIONS, false);
        container->addDisplay(rt::Dynamic(menu), 2);
    } else if (id == "title") {
        PauseWindow::toTitleScreen();
    } else if (id == "exit") {
        platform::System::stop();
    }
}

void MenuOptions::onHover(const rt::Dynamic& option) {
    if (!screen) return;
    screen->runEvent(rt::String("hover"), rt::Dynamic(), rt::String("id"), option);
}

void MenuOptions::startGame(const rt::Dynamic& containers) {
    // With no saves there is nothing to choose: slot 0 is loaded directly, with no list to close.
    if (world::XmlRead::drain(quonda::adv::AdvApp::getSaveSlots()).empty()) {
        loadSlot(containers, rt::Dynamic(), quonda::adv::AdvApp::slotToId(rt::Dynamic(0)));
        return;
    }
    if (!container) return;
    const rt::Dynamic choose = rt::CapturingFunction::make(
        {rt::Dynamic(this), containers},
        [](const std::vector<rt::Dynamic>& h, rt::Args a) {
            auto* self = h[0].as<MenuOptions>();
            // The save list passes itself first and the slot id second; anything but a string as
            // the slot starts no load.
            const rt::Dynamic slot = rt::argOr(a, 1);
            if (self && slot.isString()) self->loadSlot(h[1], rt::argOr(a, 0), slot.asString());
            return rt::Dynamic();
        },
        2);
    auto list = rt::make<SaveList>(container,
                                   quonda::common::Lang::getText(rt::String("common"), rt::String("select_save"))
                                       .asRef<quonda::common::mutable_::Mutable>(),
                                   true, choose);
    const rt::Ref<MenuScreen> title = screen;
    // Closing the list without a choice tells the title that the load was cancelled. After a
    // choice, loadSlot() clears this callback before it closes the list.
    list->onClose = rt::CapturingFunction::make(
        {rt::Dynamic(title)},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            if (auto* s = h[0].as<MenuScreen>()) s->runEvent(rt::String("cancelLoad"));
            return rt::Dynamic();
        },
        0);
    container->addDisplay(rt::Dynamic(list), 2);
}

void MenuOptions::loadSlot(const rt::Dynamic& containers, const rt::Dynamic& list, const rt::String& slot) {
    // STATE and CONTROLS begin as null, and a STATE that is no longer null is the sign that the
    // game data has arrived.
    auto wait = rt::makeArray(std::vector<rt::Dynamic>(LOAD_WAIT_SIZE));
    wait->items[DONE] = rt::Dynamic(false);
    wait->items[FINISHED] = rt::Dynamic(false);
    // The array keeps its own reference to the screen, because the fade ends in doClose(), which
    // clears the member, possibly before the load is finished.
    wait->items[SCREEN] = rt::Dynamic(screen);
    const rt::Dynamic shared(wait);
    // The data and the end of the "load" event can come in either order, and the later one
    // finishes. If the data comes first, DONE is still false and it is only stored; loadEventDone
    // then finds STATE filled and calls finishLoad().
    const rt::Dynamic onComplete = rt::CapturingFunction::make(
        {shared},
        [](const std::vector<rt::Dynamic>& h, rt::Args a) {
            auto* w = h[0].as<rt::ArrayObj>();
            if (!w) return rt::Dynamic();
            w->items[STATE] = rt::argOr(a, 0);
            w->items[CONTROLS] = rt::argOr(a, 1);
            if (rt::toBool(w->items[DONE])) finishLoad(*w);
            return rt::Dynamic();
        },
        2);
    const rt::Dynamic loadEventDone = rt::CapturingFunction::make(
        {shared},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            auto* w = h[0].as<rt::ArrayObj>();
            if (!w) return rt::Dynamic();
            w->items[DONE] = rt::Dynamic(true);
            if (!w->items[STATE].isNull()) finishLoad(*w);
            return rt::Dynamic();
        },
        0);
    // Gives the host one callback that fades this window out, closes the save list and starts the
    // title's "load" event.
    const rt::Dynamic onGenerate = rt::CapturingFunction::make(
        {rt::Dynamic(this), list, rt::Dynamic(slot), loadEventDone, shared},
        [](const std::vector<rt::Dynamic>& h, rt::Args) {
            if (auto* self = h[0].as<MenuOptions>())
                self->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(0), FADE_FRAMES,
                           rt::bindMethod(self, &MenuOptions::doClose));
            if (auto* l = h[1].as<quonda::ui::Window>()) {
                // Cleared before close(), since otherwise a successful choice would also run
                // "cancelLoad".
                l->onClose = rt::Dynamic();
                l->close();
            }
            // Without a title screen there is no event to wait for, so its end is reported
            // straight away; the load would otherwise never finish.
            auto* w = h[4].as<rt::ArrayObj>();
            if (auto* title = w ? w->items[SCREEN].as<MenuScreen>() : nullptr)
                title->runEvent(rt::String("load"), h[3], rt::String("slot"), h[2]);
            else
                rt::call(h[3], {});
            return rt::Dynamic();
        },
        1);
    ScreenHost::loadSlot(rt::Dynamic(container), slot, onComplete, rt::Dynamic(), containers.asRef<rt::ArrayObj>(),
                         onGenerate);
}

// The casts on onSelect and onHover name the overload that takes a Dynamic, as the bare member
// name would be ambiguous.
void MenuOptions::reflect(rt::ClassBuilder<MenuOptions>& c) {
    using M = MenuOptions;
    c.name("ui.MenuOptions")
        .parent<quonda::ui::ClickableWindow>()
        .ctor<rt::Ref<MenuScreen>, rt::Ref<rt::ArrayObj>, bool>()
        .field("screen", &M::screen)
        .field("first", &M::first)
        .method("init", &M::init)
        .method("loadSlot", &M::loadSlot)
        .method("startGame", &M::startGame)
        .method("doClose", &M::doClose)
        .method("onSelect", static_cast<void (M::*)(const rt::Dynamic&)>(&M::onSelect))
        .method("onCancel", &M::onCancel)
        .method("onHover", static_cast<void (M::*)(const rt::Dynamic&)>(&M::onHover))
        .method("isEnabled", &M::isEnabled)
        .staticFieldReadOnly("PAD", &MenuOptions::PAD)
        .staticFieldReadOnly("BWIDTH", &MenuOptions::BWIDTH);
}

}  // namespace ui
