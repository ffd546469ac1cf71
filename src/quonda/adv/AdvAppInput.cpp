// AdvApp: hotkeys, focus, the console's action handler, the read hook, full screen and the
// menu relays.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/LogItem.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/Tooltip.h"
#include "quonda/ui/Window.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Interp.h"

namespace quonda::adv {

using app::Application;
using console::DeveloperConsole;
using console::LogItem;
using data::ModHandler;
using eventscript::ENode;
using eventscript::XmlPath;

namespace {

constexpr int32_t kKeyEnter = 13;
// The letter codes equal upper-case ASCII 'D' and 'M'. Shift is tested through its own flag, not
// through the code.
constexpr int32_t kKeyD = 68;
constexpr int32_t kKeyM = 77;
// Frames the focus popup takes to go away.
constexpr double kFocusFadeFrames = 10;

// The Bool a setting holds, or null when it holds anything else.
rt::Dynamic settingBool(const char* key) {
    // Missing settings also read as null, which both helpers below take as neither true nor false.
    if (!AdvApp::settings) return rt::Dynamic();
    return AdvApp::settings->get(rt::String(key))->getBool();
}

// Not the opposite of settingIsTrue: a missing or non-Bool setting makes both return false, so
// callers pick the default by which one they ask.
bool settingIsFalse(const char* key) {
    const rt::Dynamic v = settingBool(key);
    return v.isBool() && !v.asBool();
}

bool settingIsTrue(const char* key) {
    const rt::Dynamic v = settingBool(key);
    return v.isBool() && v.asBool();
}

// The line without white space at either end.
std::string trimLine(std::string_view text) {
    // Compared by hand because isspace depends on the locale and is undefined for negative char
    // values, which UTF-8 bytes can have.
    const auto isSpace = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
    };
    // Marks the kept range [from, to). "  <a> " ends with from 2 and to 5, so three characters are
    // copied; a blank line makes the two meet and gives an empty string.
    size_t from = 0, to = text.size();
    while (from < to && isSpace(text[from])) ++from;
    while (to > from && isSpace(text[to - 1])) --to;
    return std::string(text.substr(from, to - from));
}

void playMenuSound(const char* id) {
    sound::Sound::play(rt::Dynamic(id));
}

}  // namespace

// Holds back the presses whose release onKeyUp treats as a hotkey. The action waits for the
// release, so a key that repeats while held does not trigger it again.
void AdvApp::onKeyDown(int32_t key) {
    if (altDown && key == kKeyEnter) return;
    if (shiftDown && ctrlDown && (key == kKeyM || key == kKeyD)) return;
    Application::onKeyDown(key);
}

void AdvApp::onKeyUp(int32_t key) {
    // The modifiers are read at the release of the letter: if Shift or Ctrl is let go first, the
    // release goes on to Application as an ordinary key.
    if (shiftDown && ctrlDown && key == kKeyM && !loading) {
        reloadMods();
    } else if (shiftDown && ctrlDown && key == kKeyD && !loading) {
        toggleConsole();
    } else if (altDown && key == kKeyEnter) {
        toggleFullscreen();
        if (settings) settings->flush();
    } else {
        Application::onKeyUp(key);
    }
}

void AdvApp::reloadMods() {
    if (loading) return;
    // Stays set until the callback below has finished, which may be after this method has
    // returned, and blocks a second reload meanwhile.
    loading = true;
    // Held by the callback, so the app outlives a reload that finishes later.
    rt::Ref<AdvApp> self(this);
    try {
        // Taken before the data is reloaded and handed to reload once the new data is there.
        const rt::Dynamic state = prepareReload();
        // Counts and a completion callback left from an earlier load would otherwise mix with the
        // requests of this one.
        common::Assets::requests = 0;
        common::Assets::requests_complete = 0;
        common::Assets::onRequestComplete = rt::Dynamic();
        ModHandler::reloadData(settings, rt::makeFunction(
                                             [self, state](rt::Args) {
                                                 // However the reload ends, the hotkeys work again.
                                                 try {
                                                     self->reload(state);
                                                 } catch (...) {
                                                     self->loading = false;
                                                     throw;
                                                 }
                                                 self->loading = false;
                                                 return rt::Dynamic();
                                             },
                                             0));
    } catch (...) {
        // Covers a throw from prepareReload or from starting the reload. The callback needs its
        // own guard because it may run after this try block has been left.
        loading = false;
        throw;
    }
}

void AdvApp::toggleConsole() {
    DeveloperConsole::toggle();
    updateDevConsole();
}

void AdvApp::lose_focus() {
    // The release of a held key may go to another window, so without this reset the control would
    // stay pressed.
    if (const rt::Ref<controls::ControlsHandler> hub = controls::ControlsHandler::instance()) hub->releaseAll();
    // After Alt+Tab, for example, a stale altDown would turn the next Enter into a full-screen
    // toggle.
    shiftDown = ctrlDown = altDown = hasFocus = false;
    // With no language loaded, neither the popup nor the muting below happens; the input state
    // above is reset regardless.
    if (!common::Lang::lang) return;
    const rt::Dynamic text = common::Lang::getText(rt::String("warning"), rt::String("focus"));
    if (!text.isNull()) showFocusPopup(text);
    if (!settingIsFalse("mute_unfocused")) sound::SoundManager::setMuted(true);
}

void AdvApp::showFocusPopup(const rt::Dynamic& text) {
    const rt::Ref<common::mutable_::Mutable> message = text.asRef<common::mutable_::Mutable>();
    if (!focus_popup) focus_popup = rt::make<lerp::LerpSprite>();
    display::DisplayObjectContainer& popup = *focus_popup;
    // Set even when the popup is already on screen, so its position follows a changed _width or
    // _height.
    popup.set_x(_width * 0.5);
    popup.set_y(_height * 0.5);
    if (popup.parent) {
        // Still on screen, perhaps fading out: it stays, fully shown.
        fadeFocusPopup(1.0);
        return;
    }
    // fadeFocusPopup starts from the current alpha, so this must come first for the popup to fade
    // in from nothing.
    popup.set_alpha(0.0);
    // Drawn afresh: the language may have changed since it was last shown.
    popup.set_displayable(nullptr);
    popup.removeAll();
    if (message) ui::Tooltip::draw(nullptr, focus_popup, message);
    popup.set_scaleX(static_cast<double>(FOCUS_SCALE));
    popup.set_scaleY(static_cast<double>(FOCUS_SCALE));
    rt::checkNotNull(root.get())->addChild(focus_popup.get());
    fadeFocusPopup(1.0);
}

// Returns at once; a frame listener does the fading, staying registered while it returns true. A
// fade to zero also detaches the popup, and showFocusPopup tells by its parent whether it is still
// up.
void AdvApp::fadeFocusPopup(double target) {
    // A new fade ends any fade under way, so a popup shown again while it fades out stays.
    const int32_t fade = ++focusFade_;
    const rt::Dynamic popup(focus_popup);
    // Starting from the present alpha keeps an interrupted fade from jumping.
    const double from = focus_popup ? focus_popup->get_alpha() : 1.0;
    // Counted down by the frame amounts, as delayed calls are, so whole frames end it exactly.
    auto left = std::make_shared<double>(kFocusFadeFrames);
    addFrameListener(rt::CapturingFunction::make(
        {rt::Dynamic(this), popup},
        [fade, from, target, left](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto* app = held[0].as<AdvApp>();
            if (!app || app->focusFade_ != fade) return rt::Dynamic(false);
            *left -= rt::toNumber(rt::argOr(a, 0));
            // Linear progress from 0 to 1. After four frames of amount 1, left is 6 and done is
            // 0.4, so a fade from 1 to 0 shows alpha 0.6. An amount that overshoots is clamped, so
            // the last step lands on target.
            const double done = *left <= 0 ? 1.0 : 1.0 - *left / kFocusFadeFrames;
            auto* shown = held[1].as<display::DisplayObjectContainer>();
            if (shown) shown->set_alpha(from + (target - from) * done);
            if (done < 1.0) return rt::Dynamic(true);
            if (target <= 0) rt::checkNotNull(shown)->remove();
            return rt::Dynamic(false);
        },
        1));
}

void AdvApp::gain_focus() {
    if (focus_popup && focus_popup->parent) fadeFocusPopup(0.0);
    // Set by a one-shot frame listener, so code that runs before it, such as the handling of input
    // that came with the focus, still sees hasFocus as false.
    addFrameListener(rt::makeFunction(
        [](rt::Args) {
            hasFocus = true;
            return rt::Dynamic(false);
        },
        1));
    // Goes back to the player's own "mute" setting instead of simply unmuting. When
    // "mute_unfocused" is false, lose_focus muted nothing and there is nothing to undo.
    if (!settingIsFalse("mute_unfocused")) sound::SoundManager::setMuted(settingIsTrue("mute"));
}

// A line starting with '<' is taken as event XML and yields a function that runs it when called;
// other lines, the empty one included, go to the console's default action.
rt::Dynamic AdvApp::handleAction(const rt::String& line, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& log) {
    updateVars(vars);
    const rt::String trimmed(trimLine(line.view()));
    if (trimmed.view().empty() || trimmed.view()[0] != '<')
        return DeveloperConsole::defaultAction(trimmed, vars, log.asRef<LogItem>());
    rt::Ref<AdvApp> self(this);
    return rt::makeFunction(
        [self, trimmed, vars](rt::Args) {
            // Parsing waits for the call, so malformed XML is traced here and not thrown at the
            // caller. Errors raised after start has returned are outside this block.
            try {
                const rt::Dynamic container = self->getRootContainer();
                const rt::Ref<platform::Xml> doc = platform::Xml::parse(trimmed);
                auto nodes = rt::make<ENode>(XmlPath::iterate(doc->elements()), rt::String("data/"), rt::Dynamic());
                // This toggles, so it reopens the console only if that is closed when the handler
                // calls it.
                const rt::Dynamic reopen = rt::makeFunction(
                    [self](rt::Args) {
                        self->toggleConsole();
                        return rt::Dynamic();
                    },
                    0);
                self->createHandler(container, rt::Dynamic(nodes), rt::Dynamic(), reopen, vars)->start();
            } catch (...) {
                common::Utils::printExceptionTrace(rt::currentErrorValue());
            }
            return rt::Dynamic();
        },
        0);
}

// An inaccessible window reads as null to scripts; values that are not windows pass unchanged.
rt::Dynamic AdvApp::accessVar(const rt::Dynamic& value) {
    if (auto* window = value.as<ui::Window>()) return window->isAccessible() ? value : rt::Dynamic();
    return value;
}

void AdvApp::installAccessVar() {
    script::Interp::setNativeAccessVar(rt::makeFunction([](rt::Args a) { return accessVar(rt::argOr(a, 0)); }, 1),
                                       *rt::registerClass<ui::Window>());
}

void AdvApp::loadURL(const rt::String& url) {
    const std::string_view u = url.view();
    if (!u.starts_with("http://") && !u.starts_with("https://")) return;
    // The store client opens pages in its overlay; this build's never runs, so nothing opens.
}

// Ignores its argument and reads the setting again, so the setting alone decides the mode.
void AdvApp::updateFullscreen(const rt::Dynamic&) {
    Application::setFullscreen(isFullscreen());
}

bool AdvApp::toggleFullscreen() {
    // A missing or non-Bool setting counts as off, so the first toggle turns full screen on.
    const bool on = !isFullscreen();
    // Changes the setting alone; the window follows through the "updated" listener added in
    // applyStoredFullscreen.
    rt::checkNotNull(settings.get())->get(rt::String("fullscreen"))->setBool(rt::Dynamic(on));
    return on;
}

bool AdvApp::isFullscreen() {
    return settingIsTrue("fullscreen");
}

void AdvApp::applyStoredFullscreen() {
    // Without the settings there is nothing stored to apply, as isFullscreen reads it.
    if (!settings) return;
    rt::Ref<common::Data> entry = settings->get(rt::String("fullscreen"));
    entry->addEventListener(rt::String("updated"), rt::makeFunction(
                                                       [](rt::Args a) {
                                                           updateFullscreen(rt::argOr(a, 0));
                                                           return rt::Dynamic();
                                                       },
                                                       1));
    // Gives the entry a Bool when it holds something else; a stored choice is kept.
    if (!entry->isBool()) entry->setBool(rt::Dynamic(false));
    // A stored true is not written again above, so it has to be applied directly here.
    if (isFullscreen()) Application::setFullscreen(true);
}

// This and the two relays below keep no menu state; they just play a sound.
void AdvApp::select() {
    playMenuSound("select");
}

void AdvApp::cancel() {
    playMenuSound("cancel");
}

void AdvApp::move() {
    playMenuSound("move");
}

}  // namespace quonda::adv
