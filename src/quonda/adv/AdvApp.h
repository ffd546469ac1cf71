#pragma once

#include <cstdint>

#include "quonda/app/Application.h"
#include "quonda/sound/SoundHost.h"
#include "runtime/Callback.h"
#include "runtime/StringMap.h"

namespace rt {
class ArrayObj;
}

namespace platform {
struct SystemOptions;
}

namespace script {
class Locals;
}

namespace quonda::renderer {
class Point2D;
}

namespace quonda::eventscript {
class EventHandler;
class IXml;
class XmlPath;
}  // namespace quonda::eventscript

namespace quonda::common {
class Bytes;
class Settings;
}  // namespace quonda::common

namespace quonda::ui {
class InvokeLater;
}

namespace quonda::adv {

class FullContainer;

// The game's application base, the parent of the game root. It owns the "settings" and
// "saves" stores with the index of save slots, keeps focus, hotkeys, full screen, frame
// listeners and delayed calls, runs the XML events of any owner by id and gives scripts
// their first layer of global names. A subclass calls start() at the end of its
// constructor; data loading then runs and ends in splash().
class AdvApp : public app::Application, public sound::SoundHost {
    RT_CLASS(AdvApp)
public:
    static constexpr const char* ABSTRACT = "abstract method, must override";
    // The largest save record the "saves" file can hold (its length field has 24 bits).
    static constexpr int32_t MAX_SAVE_BYTES = (1 << 24) - 1;

    // ---- instance state ---------------------------------------------------------------------
    // True while data loads or reloads; the reload and console hotkeys wait for it.
    bool loading = true;
    // The game speed kept while the store overlay is open.
    double prev_game_speed = 1.0;
    // The popup shown while the window has no focus; made on first use.
    rt::Ref<display::DisplayObjectContainer> focus_popup;

    // ---- class state ------------------------------------------------------------------------
    // The game's settings record: common::Settings::game, which the layers below read.
    static rt::Ref<common::Settings>& settings;
    static rt::Ref<common::Settings> _saves;
    // Slot id -> save bytes (null for an entry of the "saves" store that holds no bytes).
    static rt::Ref<rt::StringMap> saves;
    // function (XmlPath, globals, locals) -> display object: builds xmlInfo's elements.
    static rt::Dynamic getElement;
    static rt::Ref<rt::ArrayObj> invokes;  // pending delayed calls, or null
    // The shared empty skin: ui::EmptyDrawableFactory::none, which the UI toolkit uses.
    static rt::Dynamic& no_ui;
    static rt::Ref<FullContainer> full_container;
    static int32_t FOCUS_SCALE;

    // Sets the hooks, opens the stores and builds the slot index before the frame driver
    // starts. Without a font (tools, tests) the developer console is not started.
    explicit AdvApp(rt::Dynamic font = rt::Dynamic(), rt::Dynamic keyboard = rt::Dynamic());

    // ---- start-up and shutdown --------------------------------------------------------------
    // Starts the platform, then loads the font and keyboard and hands them to onLoaded.
    static void begin(const rt::String& title, const rt::String& fontPath, const rt::String& keyboardPath,
                      int32_t width, int32_t height, const rt::Dynamic& framebuffer, const rt::Dynamic& onLoaded);
    // The same from ready-made platform options (the program entry picks the back end and
    // the frame buffer there). framebuffer, when given to begin, is read by name:
    // verticalSync, depthBits, stencilBits.
    static void beginWith(const platform::SystemOptions& options, const rt::String& fontPath,
                          const rt::String& keyboardPath, const rt::Dynamic& onLoaded);
    // onLoaded(font, keyboard) runs once both are there, never when either fails.
    static void loadDefaults(const rt::String& fontPath, const rt::String& keyboardPath, const rt::Dynamic& onLoaded);
    void start();
    void onDataLoaded();
    void shutdown();
    void onGameOverlay(bool active);
    static rt::Ref<FullContainer> getFullContainer();
    // The running application as an AdvApp; null while there is none.
    static rt::Ref<AdvApp> getInstance();

    // ---- hooks a subclass replaces ------------------------------------------------------------
    virtual void createPreloader();
    virtual void splash();
    virtual int32_t getUILayer();
    virtual int32_t getTransitionLayer();
    std::optional<int32_t> uiLayer() override { return getUILayer(); }
    std::optional<int32_t> transitionLayer() override { return getTransitionLayer(); }
    rt::Ref<rt::StringMap> updateVars(const rt::Ref<rt::StringMap>& vars) override { return vars; }
    virtual void updateDevConsole() {}
    rt::Ref<rt::StringMap> createVariables() override;
    virtual rt::Dynamic prepareReload() { return rt::Dynamic(); }
    virtual void reload(const rt::Dynamic& state);
    virtual rt::Dynamic getRootContainer();
    virtual void gain_focus();
    virtual void lose_focus();
    // Calls addBaseVars; a subclass adds its own names after.
    virtual void additionalVars(const rt::Ref<rt::StringMap>& vars);
    // The data loader's names, then the application base's (what tools without an
    // application give their scripts too).
    static void addBaseVars(const rt::Ref<rt::StringMap>& vars);
    rt::Dynamic getLocalState() override { return rt::Dynamic(); }
    virtual rt::Ref<eventscript::EventHandler> createHandler(const rt::Dynamic& container, const rt::Dynamic& nodes,
                                                             const rt::Dynamic& thisValue,
                                                             const rt::Dynamic& onComplete,
                                                             const rt::Ref<rt::StringMap>& vars);

    // ---- frame listeners and delayed calls --------------------------------------------------
    // fn(amount) runs at every "enterFrame" (or "update") until it answers null, false or 0.
    void addFrameListener(const rt::Callback& fn, bool enterFrame = true);
    static void invokeLater(const rt::Callback& fn, double frames, bool enterFrame = false);
    static void addInvokeLater(const rt::Ref<ui::InvokeLater>& inv);
    static void removeInvokeLater(const rt::Dynamic& inv);
    // Stops every pending delayed call without running it.
    static void clearInvokes();

    // ---- keys, focus and the console --------------------------------------------------------
    void onKeyDown(int32_t key) override;
    void onKeyUp(int32_t key) override;
    void reloadMods();
    // Opens or closes the developer console.
    void toggleConsole();
    rt::Dynamic handleAction(const rt::String& line, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& log);
    // The interpreter's read hook: windows that are not accessible read as null.
    static rt::Dynamic accessVar(const rt::Dynamic& value);
    // Makes accessVar the interpreter's read hook, declared to change windows alone, so that
    // the interpreter's shortcuts stay on for every other value.
    static void installAccessVar();
    // Asks the store client to open http and https pages; other schemes are ignored.
    void loadURL(const rt::String& url);
    rt::Dynamic getCenterPos() override { return rt::Dynamic(); }

    // ---- full screen and menu relays ----------------------------------------------------------
    static void updateFullscreen(const rt::Dynamic& event = rt::Dynamic());
    static bool toggleFullscreen();
    static bool isFullscreen();
    static void select();
    static void cancel();
    static void move();

    // ---- events by id -----------------------------------------------------------------------
    static rt::Ref<eventscript::EventHandler> getEvent(const rt::Dynamic& container, const rt::String& id,
                                                       const rt::Ref<eventscript::IXml>& xml,
                                                       const rt::Dynamic& thisValue, const rt::Dynamic& onComplete,
                                                       rt::Ref<rt::StringMap> vars);
    static void runEvent(const rt::Dynamic& container, const rt::String& id, const rt::Ref<eventscript::IXml>& xml,
                         const rt::Dynamic& thisValue, const rt::Dynamic& onComplete,
                         const rt::Ref<rt::StringMap>& vars, const rt::String& name = rt::String(),
                         const rt::Dynamic& value = rt::Dynamic(), const rt::Dynamic& onStop = rt::Dynamic());
    static void runXML(const rt::Ref<eventscript::IXml>& xml, const rt::Dynamic& onComplete = rt::Dynamic(),
                       const rt::Dynamic& container = rt::Dynamic());
    static void runProcedure(const rt::String& name, const rt::Callback& onComplete = rt::Callback(),
                             const rt::Dynamic& container = rt::Dynamic());
    static void loadXML(const rt::String& text, const rt::Callback& onComplete = rt::Callback());
    static int32_t xmlInfo(const rt::Ref<eventscript::IXml>& xml, const rt::Dynamic& thisValue,
                           const rt::Dynamic& container, int32_t width, int32_t x, int32_t y);
    static rt::Ref<renderer::Point2D> getDisplayPoint(const rt::Dynamic& object, double x = 0, double y = 0);

    // ---- save slots -------------------------------------------------------------------------
    // Fills the slot index from the "saves" store (done once by the constructor).
    static void buildSaveIndex();
    // Stores the bytes under the slot and writes the "saves" file. False, with everything as
    // it was (index, store and file), when the record is too long or the write failed.
    static bool setSave(const rt::String& id, const rt::Ref<common::Bytes>& bytes);
    // Drops the slot; false when the store held nothing for it or the write failed (the
    // slot then stays).
    static bool removeSave(const rt::String& id);
    static bool hasSave(const rt::String& id);
    static rt::Ref<common::Bytes> getSave(const rt::String& id);
    static rt::String slotToId(const rt::Dynamic& slot);
    static int32_t idToSlot(const rt::String& id);
    static rt::Dynamic getSaveSlots();
    static double getSaveTime(const rt::String& id);

    // ---- the helpers behind the script globals ------------------------------------------------
    static void setGameSpeed(const rt::Dynamic& speed);
    static double random();
    static int32_t randInt(int32_t min, int32_t max);
    static bool isDate(int32_t month, int32_t day, const rt::Dynamic& range = rt::Dynamic());
    // The same test at a given local time (milliseconds since 1970), for tests.
    static bool isDateAt(double nowMs, int32_t month, int32_t day, int32_t range);
    static int32_t parseInt(const rt::String& text);
    static double parseFloat(const rt::String& text);
    static void shuffle(rt::ArrayObj* array);
    static void shuffleN(rt::ArrayObj* array, int32_t n);
    static rt::Dynamic selectRandom(rt::ArrayObj* array);
    static rt::Ref<eventscript::XmlPath> parseXML(const rt::String& text);
    static rt::Dynamic concatMutable(const rt::Dynamic& first, const rt::Dynamic& second,
                                     const rt::String& delimiter = rt::String(""));
    static rt::Dynamic boolTextMutable(const rt::Dynamic& condition, const rt::Dynamic& whenTrue,
                                       const rt::Dynamic& whenFalse);
    static rt::Dynamic intToStringMutable(const rt::Dynamic& value, const rt::Dynamic& transform = rt::Dynamic());
    static rt::Dynamic floatToStringMutable(const rt::Dynamic& value, const rt::Dynamic& transform = rt::Dynamic());
    static rt::Dynamic floatToIntMutable(const rt::Dynamic& value, const rt::Dynamic& transform = rt::Dynamic());
    static int32_t countMap(const rt::Dynamic& map, const rt::String& key = rt::String());
    // Listener count of a dispatcher for a type (all types for null); 0 for other values.
    static int32_t countListeners(const rt::Dynamic& dispatcher, const rt::String& type = rt::String());
    static rt::String toHex(int32_t value, int32_t digits);
    static void stableSort(rt::ArrayObj* array, const rt::Dynamic& compare);

private:
    void installHooks(const rt::Dynamic& font, const rt::Dynamic& keyboard);
    void applyStoredFullscreen();
    void showFocusPopup(const rt::Dynamic& text);
    // Fades the focus popup's opacity to target over a few frames; at 0 it leaves the screen.
    void fadeFocusPopup(double target);

    // Counts the popup's fades; a fade that is no longer the latest stops.
    int32_t focusFade_ = 0;
};

}  // namespace quonda::adv
