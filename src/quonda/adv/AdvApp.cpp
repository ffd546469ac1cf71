/*
 * Starts up the application base, ties it to the engine's static hooks and supplies defaults for
 * the methods a concrete application builds on. begin turns script arguments into window options,
 * beginWith starts the platform with them, and loadDefaults hands the loaded font and keyboard to
 * onLoaded. On a constructed application, start passes the rest of the loading to ModHandler,
 * which reports back to onDataLoaded, and that ends in splash. Settings, saves and the full
 * container are static, so they belong to the process and not to one application; the hooks look
 * the current application up when they are called.
 */
#include "quonda/adv/AdvApp.h"

#include <memory>

#include "platform/System.h"
#include "platform/SystemOptions.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/controls/AbstractKey.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/InvokeLater.h"
#include "quonda/ui/Preloader.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Interp.h"
#include "script/InterpHost.h"
#include "store/StoreAPI.h"

namespace quonda::adv {

// A reference, not a copy: the assignment in the constructor also replaces common::Settings::game,
// so both names show the same object.
rt::Ref<common::Settings>& AdvApp::settings = common::Settings::game;
rt::Ref<common::Settings> AdvApp::_saves;
rt::Ref<rt::StringMap> AdvApp::saves = rt::make<rt::StringMap>();
rt::Dynamic AdvApp::getElement;
rt::Ref<rt::ArrayObj> AdvApp::invokes;
// An alias in the same way as settings: a write to no_ui changes EmptyDrawableFactory::none
// itself.
rt::Dynamic& AdvApp::no_ui = ui::EmptyDrawableFactory::none;
rt::Ref<FullContainer> AdvApp::full_container;
int32_t AdvApp::FOCUS_SCALE = 1;

namespace {

// The running application when it is an application base, else null.
rt::Ref<AdvApp> advAppOrNull() {
    // The cast gives null both when nothing is running and when the running application is of
    // another type, so a hook has one result to test and can simply do nothing. getInstance
    // differs: it treats the wrong type as an error.
    rt::Ref<Application> app = Application::getInstance();
    return rt::Ref<AdvApp>(dynamic_cast<AdvApp*>(app.get()));
}

// Asynchronous scripts step on the frames of the running application, which must be an
// application base: the frame listeners are its own.
void stepOnAppFrames(const rt::Dynamic& step) {
    // Raises an error instead of returning quietly, since a step that is never added would leave
    // its script stalled with no sign of why. A missing application and one of the wrong type give
    // different errors.
    rt::Ref<Application> app = Application::getInstance();
    if (!app) rt::nullObjectReference();
    auto* adv = dynamic_cast<AdvApp*>(app.get());
    if (!adv) rt::invalidCast();
    adv->addFrameListener(step, true);
}

}  // namespace

// The hooks are set in the body: in C++ the frame driver's constructor runs first, but
// nothing of it reads them, and no frame can run before this constructor returns.
AdvApp::AdvApp(rt::Dynamic font, rt::Dynamic keyboard) : Application(font) {
    // Comes before the settings and the console, so that the frame stepping, default keyboard and
    // element factory are in place for everything the rest of the body calls.
    installHooks(font, keyboard);
    settings = common::Settings::load(rt::String("settings"));
    _saves = common::Settings::load(rt::String("saves"));
    buildSaveIndex();
    // The console takes over trace output and the critical-error hook; without a font
    // (tools, tests) there is no console to show them.
    if (!font.isNull()) {
        DeveloperConsole::begin(font, rt::makeFunction(
                                          [](rt::Args a) {
                                              // The console keeps this function for as long as it
                                              // likes, so the application is looked up on each
                                              // call. With none running, the action yields null.
                                              rt::Ref<AdvApp> app = advAppOrNull();
                                              if (!app) return rt::Dynamic();
                                              return app->handleAction(rt::argToString(rt::argOr(a, 0)),
                                                                       rt::argOr(a, 1).asRef<rt::StringMap>(),
                                                                       rt::argOr(a, 2));
                                          },
                                          3));
    }
    controls::AbstractKey::key_bitmap() = rt::Dynamic(tile::AutoTileBitmap::get(rt::String("data/ui/keys.png"), -5));
    // The pointer adapter registers itself with the platform's mouse; nothing keeps it.
    rt::make<ui::TouchAdapter>();
    applyStoredFullscreen();
    // An application can be built without a running platform; it then gets no shutdown or focus
    // callbacks, and the rest of the constructor works the same.
    if (platform::System::isRunning()) {
        // These callbacks go to whichever AdvApp is running when they fire, which need not be the
        // one that registered them, and do nothing when there is none.
        platform::System::notifyOnShutdown([] {
            if (rt::Ref<AdvApp> app = advAppOrNull()) app->shutdown();
        });
        platform::System::notifyOnFocus(
            [] {
                if (rt::Ref<AdvApp> app = advAppOrNull()) app->gain_focus();
            },
            [] {
                if (rt::Ref<AdvApp> app = advAppOrNull()) app->lose_focus();
            });
    }
}

// Sets the start-up state of this object and points the engine's static hooks at this class. The
// font parameter is unnamed because nothing here uses it. A second application installs the same
// hooks again, which is harmless because they hold no instance.
void AdvApp::installHooks(const rt::Dynamic&, const rt::Dynamic& keyboard) {
    prev_game_speed = 1.0;
    // Stays true until onDataLoaded clears it.
    loading = true;
    installAccessVar();
    script::InterpHost::installFrames(&stepOnAppFrames);
    // Null or a value of another type fails the cast and leaves the current default keyboard in
    // place.
    if (auto* kb = keyboard.as<common::Keyboard>()) common::Lang::defaultKeyboard = rt::Ref<common::Keyboard>(kb);
    // Only fills an empty slot: a factory set before the application is built, or by an earlier
    // application, is kept.
    if (getElement.isNull()) getElement = ui::XMLWindow::elementFactory();
    // The three pointer relays call static methods and capture nothing, so they work with no
    // application at hand. Each takes no arguments and returns null to the script side.
    ui::ClickableHandler::globalOnSelect = rt::makeFunction(
        [](rt::Args) {
            select();
            return rt::Dynamic();
        },
        0);
    ui::ClickableHandler::globalOnCancel = rt::makeFunction(
        [](rt::Args) {
            cancel();
            return rt::Dynamic();
        },
        0);
    ui::ClickableHandler::globalOnMove = rt::makeFunction(
        [](rt::Args) {
            move();
            return rt::Dynamic();
        },
        0);
    // The hooks reach the application through the instance rather than holding it: a
    // static holding it would keep every application of a run (and its tree) alive.
    EventHandler::additionalVars = rt::makeFunction(
        [](rt::Args a) {
            // The variable table arrives as the first argument and is handed on as a reference, so
            // what the application adds to it is seen by the caller.
            if (rt::Ref<AdvApp> app = advAppOrNull()) app->additionalVars(rt::argOr(a, 0).asRef<rt::StringMap>());
            return rt::Dynamic();
        },
        1);
}

void AdvApp::begin(const rt::String& title, const rt::String& fontPath, const rt::String& keyboardPath, int32_t width,
                   int32_t height, const rt::Dynamic& framebuffer, const rt::Dynamic& onLoaded) {
    platform::SystemOptions options;
    options.title = title.str();
    options.width = width;
    options.height = height;
    // Anything that is not an object, null included, leaves the platform's default framebuffer
    // options.
    if (framebuffer.isObject()) {
        // By name: the framebuffer options are a script's anonymous object.
        const auto read = [&framebuffer](const char* name) { return rt::readMember(framebuffer, name, true); };
        // Each option is taken only when it has the expected type, and otherwise keeps its
        // default. With depthBits 24 and verticalSync 1, the depth becomes 24 while verticalSync
        // is left alone, because 1 is a number and not a bool.
        if (read("verticalSync").isBool()) options.framebuffer.verticalSync = read("verticalSync").asBool();
        if (read("depthBits").isNumber()) options.framebuffer.depthBits = rt::toInt(read("depthBits"));
        if (read("stencilBits").isNumber()) options.framebuffer.stencilBits = rt::toInt(read("stencilBits"));
    }
    beginWith(options, fontPath, keyboardPath, onLoaded);
}

void AdvApp::beginWith(const platform::SystemOptions& options, const rt::String& fontPath,
                       const rt::String& keyboardPath, const rt::Dynamic& onLoaded) {
    // Loading waits for this callback, which receives the window, so the font and keyboard are not
    // requested before there is one. The paths and onLoaded are captured by value because the
    // callback may outlive this call.
    platform::System::start(options, [fontPath, keyboardPath, onLoaded](platform::Window&) {
        loadDefaults(fontPath, keyboardPath, onLoaded);
    });
}

void AdvApp::loadDefaults(const rt::String& fontPath, const rt::String& keyboardPath, const rt::Dynamic& onLoaded) {
    // Two slots filled by the two loads, whichever completes first; the second to arrive
    // hands both on. A failed load reports and leaves its slot empty, so onLoaded never runs.
    struct Slots {
        rt::Dynamic font, keyboard;
        bool fontDone = false, keyboardDone = false;
    };
    // Shared by both load callbacks and by their copies of arrive. A local struct would be gone by
    // the time a load completes after this function has returned.
    auto slots = std::make_shared<Slots>();
    auto arrive = [slots, onLoaded]() {
        // Runs after each load and tests both slots, so the order does not matter. If the keyboard
        // comes first, font is still null and nothing happens; the font's arrival then makes the
        // call, always with the font as first argument.
        if (!slots->font.isNull() && !slots->keyboard.isNull()) rt::call(onLoaded, {slots->font, slots->keyboard});
    };
    common::Lang::loadFontCached(fontPath, rt::makeFunction(
                                               [slots, arrive, fontPath](rt::Args a) {
                                                   const rt::Dynamic v = rt::argOr(a, 0);
                                                   // Should the report return, v is still null: the
                                                   // slot stays empty and arrive does nothing.
                                                   if (v.isNull())
                                                       throwCriticalError(rt::Dynamic(
                                                           "Critical Error - unable to load font: " + fontPath.str()));
                                                   slots->font = v;
                                                   arrive();
                                                   return rt::Dynamic();
                                               },
                                               1));
    common::Lang::loadKeyboardCached(
        keyboardPath,
        rt::makeFunction(
            [slots, arrive, keyboardPath](rt::Args a) {
                const rt::Dynamic v = rt::argOr(a, 0);
                if (v.isNull())
                    throwCriticalError(rt::Dynamic("Critical Error - unable to load keyboard: " + keyboardPath.str()));
                slots->keyboard = v;
                arrive();
                return rt::Dynamic();
            },
            1));
}

// Order matters here: the sound manager gets the settings the constructor loaded, and the
// preloader is in the tree before loadData starts, so it is there even if loading finishes at
// once.
void AdvApp::start() {
    // The running application takes the store's overlay; the hook holds no application
    // alive.
    store::StoreAPI::onGameOverlay() = [](bool active) {
        if (rt::Ref<AdvApp> app = getInstance()) app->onGameOverlay(active);
    };
    sound::SoundManager::init(rt::Dynamic(settings));
    createPreloader();
    // onDataLoaded is bound to this object and is the only step that follows, so start itself does
    // nothing after this line.
    ModHandler::loadData(settings, rt::bindMethod(this, &AdvApp::onDataLoaded));
}

void AdvApp::onDataLoaded() {
    // Cleared before splash, so listeners of the "loaded" event already see loading as false.
    loading = false;
    splash();
}

void AdvApp::shutdown() {
    // Only announces the end: saving or closing anything is up to the listeners of "shutdown".
    auto e = rt::make<event::Event>(rt::String("shutdown"));
    dispatchEvent(e.get());
}

void AdvApp::onGameOverlay(bool active) {
    if (active) {
        // Pauses by setting the speed to 0 and remembers the old one. At speed 2.0, opening the
        // overlay stores 2.0 and sets 0; closing it sets 2.0 again and puts the stored value back
        // to 1.0.
        prev_game_speed = speed_mod;
        speed_mod = 0;
    } else {
        speed_mod = prev_game_speed;
        prev_game_speed = 1.0;
    }
}

rt::Ref<FullContainer> AdvApp::getFullContainer() {
    // Made on first use and then shared through the static, so it outlives the application that
    // first asked for it.
    if (!full_container) full_container = rt::make<FullContainer>();
    return full_container;
}

rt::Ref<AdvApp> AdvApp::getInstance() {
    rt::Ref<Application> app = Application::getInstance();
    if (!app) return nullptr;
    // No application gives null, which callers have to test, but a running application that is not
    // an AdvApp raises a cast error.
    auto* adv = dynamic_cast<AdvApp*>(app.get());
    if (!adv) rt::invalidCast();
    return rt::Ref<AdvApp>(adv);
}

void AdvApp::createPreloader() {
    // The root must exist by now: a null one raises a script error here.
    rt::checkNotNull(root.get())->addChild(rt::make<ui::Preloader>().get());
}

void AdvApp::splash() {
    // The default shows nothing and only dispatches "loaded" on the application.
    auto e = rt::make<event::Event>(rt::String("loaded"));
    dispatchEvent(e.get());
}

int32_t AdvApp::getUILayer() {
    // The base has no layer to give. This and the other methods that throw ABSTRACT must be
    // supplied by the concrete application before anything calls them.
    rt::throwError(ABSTRACT);
}

int32_t AdvApp::getTransitionLayer() {
    rt::throwError(ABSTRACT);
}

void AdvApp::reload(const rt::Dynamic&) {
    rt::throwError(ABSTRACT);
}

rt::Dynamic AdvApp::getRootContainer() {
    rt::throwError(ABSTRACT);
}

rt::Ref<rt::StringMap> AdvApp::createVariables() {
    return EventHandler::createVariables();
}

// Builds the handler for a list of event nodes and returns it to the caller. The first parameter
// is unnamed because this default makes no use of it.
rt::Ref<EventHandler> AdvApp::createHandler(const rt::Dynamic&, const rt::Dynamic& nodes, const rt::Dynamic& thisValue,
                                            const rt::Dynamic& onComplete, const rt::Ref<rt::StringMap>& vars) {
    auto handler = rt::make<EventHandler>(nodes, onComplete, vars);
    // With a null thisValue the local is not set at all, which differs from a "this" that holds
    // null.
    if (!thisValue.isNull()) handler->setLocal(rt::String("this"), thisValue);
    return handler;
}

void AdvApp::reflect(rt::ClassBuilder<AdvApp>& c) {
    using A = AdvApp;
    // The strings are the names scripts use, and a few differ from the C++ ones, such as
    // __prev_game_speed and __updateFullscreen, so a C++ rename must leave them as they are. The
    // values in braces are defaults for trailing arguments: addFrameListener called with just a
    // listener gets true as its second. beginWith is not listed, as it takes a native options
    // struct; scripts go through begin.
    c.name("com.brellwick.quonda.adv.AdvApp")
        .parent<Application>()
        .ctor<rt::Dynamic, rt::Dynamic>({rt::Dynamic(), rt::Dynamic()})
        .field("loading", &A::loading)
        .field("__prev_game_speed", &A::prev_game_speed)
        .field("focus_popup", &A::focus_popup)
        .staticField("settings", &A::settings)
        .staticField("_saves", &A::_saves)
        .staticField("saves", &A::saves)
        .staticField("getElement", &A::getElement)
        .staticField("invokes", &A::invokes)
        .staticField("no_ui", &A::no_ui)
        .staticField("full_container", &A::full_container)
        .staticField("FOCUS_SCALE", &A::FOCUS_SCALE)
        // start-up and shutdown
        .staticMethod("begin", &A::begin)
        .staticMethod("loadDefaults", &A::loadDefaults)
        .method("start", &A::start)
        .method("onDataLoaded", &A::onDataLoaded)
        .method("shutdown", &A::shutdown)
        .method("onGameOverlay", &A::onGameOverlay)
        .staticMethod("getFullContainer", &A::getFullContainer)
        .staticMethod("getInstance", &A::getInstance)
        // hooks
        .method("createPreloader", &A::createPreloader)
        .method("splash", &A::splash)
        .method("getUILayer", &A::getUILayer)
        .method("getTransitionLayer", &A::getTransitionLayer)
        .method("updateVars", &A::updateVars)
        .method("updateDevConsole", &A::updateDevConsole)
        .method("createVariables", &A::createVariables)
        .method("prepareReload", &A::prepareReload)
        .method("reload", &A::reload)
        .method("getRootContainer", &A::getRootContainer)
        .method("gain_focus", &A::gain_focus)
        .method("lose_focus", &A::lose_focus)
        .method("additionalVars", &A::additionalVars)
        .staticMethod("addBaseVars", &A::addBaseVars)
        .method("getLocalState", &A::getLocalState)
        .method("createHandler", &A::createHandler)
        // frame listeners and delayed calls
        .method("addFrameListener", &A::addFrameListener, {rt::Dynamic(true)})
        .staticMethod("invokeLater", &A::invokeLater, {rt::Dynamic(false)})
        .staticMethod("addInvokeLater", &A::addInvokeLater)
        .staticMethod("removeInvokeLater", &A::removeInvokeLater)
        .staticMethod("clearInvokes", &A::clearInvokes)
        // keys, focus and the console
        .method("onKeyDown", &A::onKeyDown)
        .method("onKeyUp", &A::onKeyUp)
        .method("reloadMods", &A::reloadMods)
        .method("toggleConsole", &A::toggleConsole)
        .method("handleAction", &A::handleAction)
        .staticMethod("accessVar", &A::accessVar)
        .method("loadURL", &A::loadURL)
        .method("getCenterPos", &A::getCenterPos)
        // full screen and relays
        .staticMethod("__updateFullscreen", &A::updateFullscreen, {rt::Dynamic()})
        .staticMethod("toggleFullscreen", &A::toggleFullscreen)
        .staticMethod("isFullscreen", &A::isFullscreen)
        .staticMethod("select", &A::select)
        .staticMethod("cancel", &A::cancel)
        .staticMethod("move", &A::move)
        // events by id
        .staticMethod("getEvent", &A::getEvent)
        .staticMethod("runEvent", &A::runEvent,
                      {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .staticMethod("runXML", &A::runXML, {rt::Dynamic(), rt::Dynamic()})
        .staticMethod("runProcedure", &A::runProcedure, {rt::Dynamic(), rt::Dynamic()})
        .staticMethod("loadXML", &A::loadXML, {rt::Dynamic()})
        .staticMethod("xmlInfo", &A::xmlInfo)
        .staticMethod("getDisplayPoint", &A::getDisplayPoint, {rt::Dynamic(0.0), rt::Dynamic(0.0)})
        // save slots
        .staticMethod("setSave", &A::setSave)
        .staticMethod("removeSave", &A::removeSave)
        .staticMethod("hasSave", &A::hasSave)
        .staticMethod("getSave", &A::getSave)
        .staticMethod("slotToId", &A::slotToId)
        .staticMethod("idToSlot", &A::idToSlot)
        .staticMethod("getSaveSlots", &A::getSaveSlots)
        .staticMethod("getSaveTime", &A::getSaveTime)
        // helpers behind the script globals
        .staticMethod("setGameSpeed", &A::setGameSpeed)
        .staticMethod("randInt", &A::randInt)
        .staticMethod("isDate", &A::isDate, {rt::Dynamic()})
        .staticMethod("parseInt", &A::parseInt)
        .staticMethod("parseFloat", &A::parseFloat)
        .staticMethod("shuffle", &A::shuffle)
        .staticMethod("shuffleN", &A::shuffleN)
        .staticMethod("selectRandom", &A::selectRandom)
        .staticMethod("parseXML", &A::parseXML)
        .staticMethod("concatMutable", &A::concatMutable, {rt::Dynamic("")})
        .staticMethod("boolTextMutable", &A::boolTextMutable)
        .staticMethod("intToStringMutable", &A::intToStringMutable, {rt::Dynamic()})
        .staticMethod("floatToStringMutable", &A::floatToStringMutable, {rt::Dynamic()})
        .staticMethod("floatToIntMutable", &A::floatToIntMutable, {rt::Dynamic()})
        .staticMethod("countMap", &A::countMap, {rt::Dynamic()});
}

}  // namespace quonda::adv
