/*
 * Connects trace output, critical errors and typed commands to one console through process-wide
 * slots. begin must run first: it saves the earlier trace hook, installs _trace and onError in the
 * application, and wraps the font. After that a trace or log call becomes a LogItem, which goes to
 * the console instance or waits in items while there is none. onError stops the game's frame
 * listeners, creates the console if needed and puts it on the application's root. Commands handled
 * by defaultAction write their result back into their own LogItem.
 */
#include "quonda/console/DeveloperConsole.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/Mouse.h"
#include "quonda/app/Application.h"
#include "quonda/common/Lang.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/ErrorObj.h"

namespace quonda::console {

using app::Application;
using eventscript::EventHandler;

namespace {

// The value the trace hook holds while the console has it.
rt::Dynamic& consoleTraceFn() {
    // Allocated once and never freed, so no destructor runs at exit and a late trace still finds a
    // live value. The slots below are made the same way.
    static rt::Dynamic& fn = *new rt::Dynamic();
    return fn;
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The source file of the exception printer, by which its traces are told apart.
constexpr std::string_view kUtilsFile = "Utils.cpp";

}  // namespace

rt::Ref<DeveloperConsole>& DeveloperConsole::instance() {
    static rt::Ref<DeveloperConsole>& slot = *new rt::Ref<DeveloperConsole>();
    return slot;
}

void DeveloperConsole::afterDataReload() {
    rt::Ref<DeveloperConsole> console = instance();
    if (!console) return;
    // The map is replaced, not refilled, so whoever kept the old one no longer shares variables
    // with the console.
    console->vars = EventHandler::createVariables();
    // The console refreshes what it shows of its names.
    console->updateVars();
}

rt::Ref<rt::ArrayObj>& DeveloperConsole::items() {
    static rt::Ref<rt::ArrayObj>& slot = *new rt::Ref<rt::ArrayObj>();
    return slot;
}
rt::Dynamic& DeveloperConsole::font() {
    static rt::Dynamic& slot = *new rt::Dynamic();
    return slot;
}
rt::Dynamic& DeveloperConsole::handleAction() {
    static rt::Dynamic& slot = *new rt::Dynamic();
    return slot;
}
rt::Dynamic& DeveloperConsole::oldTrace() {
    static rt::Dynamic& slot = *new rt::Dynamic();
    return slot;
}
std::string& DeveloperConsole::startDate() {
    static std::string& slot = *new std::string();
    return slot;
}
rt::Dynamic& DeveloperConsole::promptSendReport() {
    static rt::Dynamic& slot = *new rt::Dynamic();
    return slot;
}

std::string DeveloperConsole::localDateTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Fills the caller's struct, where plain localtime would use a shared buffer. The formatted
    // text takes 19 characters and a terminator for a four-digit year, well within the 32.
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

void DeveloperConsole::begin(const rt::Dynamic& f, const rt::Dynamic& action) {
    startDate() = localDateTime();
    // With no action given, commands go to defaultAction, and the script arguments are unpacked in
    // the order text, variables, log item.
    handleAction() = action.isNull()
                         ? rt::makeFunction(
                               [](rt::Args a) {
                                   return defaultAction(rt::toText(a[0]), a[1].as<rt::StringMap>(), a[2].as<LogItem>());
                               },
                               3)
                         : action;
    // Must be read before the console's own hook goes in below. _trace passes each trace on to the
    // saved hook, so saving its own would make it call itself.
    oldTrace() = common::TraceOutput::get();
    consoleTraceFn() = rt::makeFunction(
        [](rt::Args a) {
            _trace(a.size() > 0 ? a[0] : rt::Dynamic(), a.size() > 1 ? a[1] : rt::Dynamic());
            return rt::Dynamic();
        },
        2);
    common::TraceOutput::set(consoleTraceFn());
    Application::setCriticalError(rt::makeFunction(
        [](rt::Args a) {
            onError(a.empty() ? rt::Dynamic() : a[0]);
            return rt::Dynamic();
        },
        1));
    // Wrapped in an observable because text drawables take their font as a Mutable; DebugInfoText
    // casts this slot to one.
    font() = rt::Dynamic(rt::make<common::mutable_::Static>(f));
    // Without an application at this point no resize listener is added, and begin does not try
    // again.
    if (rt::Ref<Application> app = Application::getInstance()) {
        app->addEventListener(event::Event::resizeType(), rt::makeFunction(
                                                                    [](rt::Args a) {
                                                                        resize(rt::argOr(a, 0).as<event::Event>());
                                                                        return rt::Dynamic();
                                                                    },
                                                                    1));
    }
}

void DeveloperConsole::addEntry(const rt::Ref<LogItem>& item) {
    if (rt::Ref<DeveloperConsole> console = instance()) {
        console->addItem(rt::Dynamic(item));
        return;
    }
    // Entries made before the console exists are kept in order in an array created on first use.
    if (!items()) items() = rt::makeArray();
    items()->items.emplace_back(item);
}

void DeveloperConsole::_trace(const rt::Dynamic& value, const rt::Dynamic& position) {
    const rt::Dynamic previous = oldTrace();
    // A trace made while the entry is built goes to the previous output only.
    common::TraceOutput::set(previous);
    try {
        // The console's entry is made before the previous output is called, so a failure there
        // does not lose it.
        addEntry(makeItem(value, position));
        if (!previous.isNull()) rt::call(previous, {value, position});
    } catch (...) {
        // The hook goes back on the failing way out as well; otherwise one bad trace would cut the
        // console off from later ones.
        common::TraceOutput::set(consoleTraceFn());
        throw;
    }
    common::TraceOutput::set(consoleTraceFn());
}

void DeveloperConsole::log(const rt::Dynamic& value, int32_t color) {
    // Goes round the trace hook: the previous output does not see this text, and no file position
    // is put before it.
    addEntry(rt::make<LogItem>(utfsafe(string(value)), color));
}

rt::Ref<LogItem> DeveloperConsole::makeItem(const rt::Dynamic& value, const rt::Dynamic& position) {
    const rt::String s = utfsafe(string(value));
    if (position.isNull()) return rt::make<LogItem>(s, YELLOW);
    // By name: the position is the interpreter's anonymous record, as a script sees it.
    const rt::String file = rt::toText(rt::readMember(position, "fileName", false));
    // Exception reports are shown in red without their position, which would only name the printer
    // and not the place of the error.
    if (endsWith(file.view(), kUtilsFile)) return rt::make<LogItem>(s, RED);
    const rt::String line = rt::toText(rt::readMember(position, "lineNumber", false));
    return rt::make<LogItem>(
        rt::String(std::string(file.view()) + ":" + std::string(line.view()) + ": " + std::string(s.view())), YELLOW);
}

rt::String DeveloperConsole::string(const rt::Dynamic& value) {
    if (value.isNull()) return rt::String("null");
    // Tested before the class name, which could otherwise replace the error's message with a
    // bracketed name.
    if (const auto* error = value.as<script::ErrorObj>()) return error->toString();
    if (value.isObject()) {
        const rt::ClassInfo* info = value.asObject()->classInfo();
        if (info) {
            const std::string& name = info->fullName();
            const size_t dot = name.rfind('.');
            // An object of class game.ui.Button is shown as "[Button]". A class name without a dot
            // falls through to the ordinary text form.
            if (dot != std::string::npos) return rt::String("[" + name.substr(dot + 1) + "]");
        }
    }
    return rt::toText(value);
}

// Drops the delete character and U+0080 to U+00FF and keeps other bytes as they are, line breaks
// included. "Café" becomes "Caf", because é is C3 A9, while the euro sign, E2 82 AC, stays whole.
// Both bytes of a dropped pair are skipped together, so no stray second byte is left behind.
rt::String DeveloperConsole::utfsafe(const rt::String& text) {
    std::string kept;
    const std::string_view s = text.view();
    kept.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0x7F) continue;
        // U+0080 to U+00FF are the two-byte forms C2 80 to C3 BF.
        if ((b == 0xC2 || b == 0xC3) && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            ++i;
            continue;
        }
        kept.push_back(s[i]);
    }
    return rt::String(kept);
}

void DeveloperConsole::onError(const rt::Dynamic& error) {
    common::Utils::printExceptionTrace(error);
    try {
        if (rt::Ref<Application> app = Application::getInstance()) {
            // Every "enterFrame" listener registered so far stops.
            for (bool pending : {false, true}) {
                rt::Dynamic map = pending ? app->getNewEventMap() : app->getEventMap();
                if (auto* m = map.as<rt::StringMap>()) {
                    m->remove(rt::String("enterFrame"));
                    pending ? app->setNewEventMap(map) : app->setEventMap(map);
                }
            }
            app->clear();
        }
        if (rt::Ref<controls::ControlsHandler> hub = controls::ControlsHandler::instance()) hub->resetListeners();
        // The pointer reaches the console again.
        if (platform::Mouse::get())
            if (rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance()) touch->addMouseListeners();
    } catch (...) {
        // Tearing the game down must not keep the console from coming down.
    }
    // An existing console is used again, so a second error is added to the entries it already has.
    if (!instance()) instance() = rt::make<DeveloperConsole>();
    resize();
    rt::Ref<DeveloperConsole> console = instance();
    console->set_y(0);
    if (rt::Ref<Application> app = Application::getInstance())
        rt::checkNotNull(app->root.get())->addChild(console.get());
    console->tracks = nullptr;
    // The game behind the console has been stopped, so the console is marked as not closable.
    console->canClose = false;
    if (!promptSendReport().isNull()) {
        // Copied into the callback, which may run long after onError has returned and its
        // reference parameter is gone.
        rt::Dynamic captured = error;
        rt::call(promptSendReport(), {rt::makeFunction(
                                         [captured](rt::Args) {
                                             sendReport(captured);
                                             return rt::Dynamic();
                                         },
                                         0)});
    }
    // Before the controls exist there is no pointer lock to give up.
    if (rt::Ref<controls::ControlsHandler> hub = controls::ControlsHandler::instance())
        if (hub->keyboard) hub->keyboard->lockMouse = false;
    if (rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance()) touch->unlock();
}

// Evaluates the command and delivers the outcome through the item, if there is one; the return
// value is null either way. A command that throws leaves a null result, so its item shows "null"
// while the error appears as an entry of its own.
rt::Dynamic DeveloperConsole::defaultAction(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                            const rt::Ref<LogItem>& item) {
    rt::Dynamic result;
    try {
        result = EventHandler::evalOrThrow(text, vars, nullptr);
    } catch (const rt::ScriptException& e) {
        // Sent through the exception printer, so makeItem recognises its source file and colours
        // the entry red. The escaped command follows on a second line.
        common::Utils::printExceptionTrace(
            rt::Dynamic(rt::String("Script Error: " + std::string(string(e.value()).view()) + "\n" +
                                   std::string(common::Lang::escape(text).view()))));
        result = rt::Dynamic();
    }
    if (item) showResult(item.get(), result);
    return rt::Dynamic();
}

void DeveloperConsole::showResult(LogItem* item, const rt::Dynamic& result) {
    rt::checkNotNull(item);
    // ConsoleRenderer draws the lines after the first in this colour, which sets the answer apart
    // from the command above it.
    item->secondColor = GREY;
    item->add(utfsafe(string(result)));
}

}  // namespace quonda::console
