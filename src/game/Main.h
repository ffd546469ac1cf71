#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace render {
class DeferredRenderer;
class MainShader;
}  // namespace render

namespace platform {
struct SystemOptions;
}

namespace world {
class GameState;
}

// Used by the saves and new-game block of Main.
namespace quonda::common {
class Bytes;
}
namespace world {
class Area;
class BaseObject;
class Campaign;
}  // namespace world

namespace game {

class LoadHandler;

class ZipArchive;
class ZipEntry;

// The game's root: the one application object of the run. It starts the program, shows
// the title, game-over and game screens, starts, saves and ends games, keeps a game over a
// data reload and steps what belongs to no single area. Its tables (images, models, icons)
// and data-kind hooks are class members, usable before the instance exists. Main thread.
//
// Several files define its members; each block below names the file that holds it.
class Main : public quonda::adv::AdvApp {
    RT_CLASS(Main)
public:
    // Called once the platform runs and the default font and keyboard are loaded; ends by
    // starting the data load (MainStart.cpp).
    explicit Main(rt::Dynamic font = rt::Dynamic(), rt::Dynamic keyboard = rt::Dynamic());

    // ---- program start-up (MainStart.cpp) -------------------------------------------------
    static constexpr const char* FONT_PATH = "data/fonts/DORovave.fnt";
    static constexpr const char* KEYBOARD_PATH = "data/ui/keyboard.xml";
    // The platform options of the program: the window, and the frame buffer with vertical
    // sync unless "-novsync", no depth and no stencil bits.
    static platform::SystemOptions startOptions(bool verticalSync, bool headless);
    // The program entry: starts the platform with the options and, once the font and
    // keyboard are there, constructs the one Main. Sets NO_TEX from noTextures.
    static void main(const platform::SystemOptions& options, bool noTextures);
    // Once the first data load is done: controls, frame listeners, the title screen.
    void splash() override;
    // "data/ui/logo.png" once loaded; null until then (or when it cannot be loaded).
    static rt::Ref<platform::Image>& logo;

    // ---- screens and per-frame hooks (MainScreens.cpp) -------------------------------------
    // The current screen (an IScreen), or null. One Main per run, so it is class state.
    static rt::Dynamic& screen;
    rt::Dynamic get_state() { return state; }
    void set_state(const rt::Dynamic& v) { state = v; }
    rt::Dynamic get_screen() { return screen; }
    void set_screen(const rt::Dynamic& v) { screen = v; }
    rt::Ref<rt::ArrayObj> get_game_screens() { return game_screens; }
    void set_game_screens(const rt::Ref<rt::ArrayObj>& v) { game_screens = v; }
    void setScreen(const rt::Dynamic& next);
    rt::Dynamic getPlayerForScreen(const rt::Dynamic& gameScreen);
    void enter_frame(const rt::Dynamic& event);
    void resize(int32_t width, int32_t height) override;
    void undrawnFrame() override;
    void drawnFrame() override;
    int32_t getUILayer() override { return 2; }
    int32_t getTransitionLayer() override { return 3; }
    rt::Dynamic getRootContainer() override;
    void clear() override;

    // ---- title and the course of a game (MainGame.cpp) -------------------------------------
    void titleScreen();
    void gameOver();
    void startGame(const rt::Dynamic& newState, const rt::Ref<rt::ArrayObj>& controls);
    void endGame();
    // Stores the running game under the slot; true when it was stored. A repeat of the same
    // slot within a second of its last save is skipped; a skipped or failed save is logged.
    bool saveGame(const rt::String& slot);
    rt::Dynamic prepareReload() override;
    void reload(const rt::Dynamic& saved) override;
    // The notice of the game: a localised text of the section shown at the container's centre
    // (30 frames in, holdFrames held, 30 out), and always a console line.
    static void notice(const rt::Dynamic& container, const rt::String& section, const rt::String& id,
                       int32_t holdFrames = 100);
    // The popup of a notice: the observable text at the container's centre, as notice shows it.
    static void noticePopup(const rt::Dynamic& container, const rt::Dynamic& text, int32_t holdFrames = 100);
    // The id of the last notice shown, its text in the player's language (the id where the
    // data has none), and how many were shown in the run.
    static std::string& lastNotice;
    static std::string& lastNoticeText;
    // Why the step behind the last notice failed, in the player's words, where its text
    // says no more than that it did ("That is not a mod."): a full disk, an archive with
    // too many files. Empty when there is nothing to add.
    static std::string& lastNoticeReason;
    // A shown text (an observable one, or a plain value) as the player reads it now.
    static std::string wordsOf(const rt::Dynamic& text);
    static int32_t noticeCount;

    // ---- focus, keys and the developer console (MainFocus.cpp) ------------------------------
    void gain_focus() override;
    void lose_focus() override;
    void keyUp(const rt::Dynamic& event);
    rt::Ref<rt::StringMap> updateVars(const rt::Ref<rt::StringMap>& vars) override;
    rt::Ref<rt::StringMap> createVariables() override;
    void updateDevConsole() override;
    void reopenDevConsole();
    rt::Dynamic getLocalState() override { return state; }
    void createPreloader() override;
    rt::Ref<quonda::eventscript::EventHandler> createHandler(const rt::Dynamic& container, const rt::Dynamic& nodes,
                                                             const rt::Dynamic& thisValue,
                                                             const rt::Dynamic& onComplete,
                                                             const rt::Ref<rt::StringMap>& vars) override;

    // ---- game update and animated models (MainUpdate.cpp) -----------------------------------
    static void update(const rt::Dynamic& event);
    static void handleAnimated_(const rt::Dynamic& thread);
    static rt::Ref<rt::ArrayObj> getGameScreens();
    static bool isKeyboard(const rt::Dynamic& controls);
    static bool isShiftDown(const rt::Dynamic& controls);
    static bool isCtrlDown(const rt::Dynamic& controls);
    static rt::Ref<Main> getInstance();
    static void resetAll();

    // ---- the game's helpers (MainHelpers.cpp) ------------------------------------------------
    static rt::Dynamic getDblFace();
    static void setSphereVertex(const rt::Dynamic& data, int32_t index, double x, double y, double z);
    static rt::Dynamic makeTexturedObject(const rt::Dynamic& model, const rt::Ref<platform::Image>& color,
                                          const rt::Ref<platform::Image>& normal,
                                          const rt::Ref<platform::Image>& emission, bool mipmap = true);
    static rt::Dynamic playSoundAt(const rt::Dynamic& area, const rt::Dynamic& source, const rt::String& id,
                                   bool loop = false, double scale = 1.0, double volume = 1.0);
    static rt::Dynamic getTmpVec3(double x, double y, double z);
    static rt::Dynamic getTextTemplate(const rt::String& title, const rt::Dynamic& values);
    static double floatArrayGet(const rt::Dynamic& array, int32_t index);
    static rt::Dynamic reversePath(const rt::Dynamic& node);
    static rt::Dynamic& dbl_face;

    // ---- the tables and data kinds (Main.cpp, MainEntries.cpp, MainModels.cpp) --------------
    // Set by every failed definition lookup (its storage is world::GameFlags::error).
    static bool& error;
    // The running game (a world::GameState, or null) and the game screens, in screen order.
    // Held here until the game root is an application object of its own (MainScreens.cpp).
    static rt::Dynamic& state;
    static rt::Ref<rt::ArrayObj>& game_screens;
    // The game screen that shows the player: its `object` is the player, or, while a game
    // runs, the player sits at the screen's `playerIndex` in the game's local players.
    static rt::Dynamic getScreenForPlayer(const rt::Dynamic& player);
    // Lets the world's classes find a player's screen through getScreenForPlayer.
    static void installScreenLookup();
    // Set by the command-line option "-notex": no texture file is loaded.
    static bool NO_TEX;
    static rt::Ref<rt::StringMap>& images;      // image id -> image
    static rt::Ref<rt::StringMap>& models;      // model id -> textured object
    static rt::Ref<rt::StringMap>& model_xmls;  // model id -> merged view of its element
    static rt::Ref<rt::ArrayObj>& icons;        // icon images made at run time
    // The one set of frame targets and the one game shader set of the run, made by the
    // first screen that shows an area and shared by every view.
    static rt::Ref<render::DeferredRenderer>& deferred;
    static rt::Ref<render::MainShader>& shaders;
    static rt::Ref<platform::Image>& black;
    static rt::Ref<platform::Image>& white;
    static rt::Ref<platform::Image>& no_normal;
    static rt::Ref<platform::Image>& transparent;
    static rt::Ref<platform::Image>& no_specular;
    static rt::Ref<platform::Image>& glass;
    // The built-in meshes by name; null until the first getPrimitive call.
    static rt::Ref<rt::StringMap>& PRIMITIVES;

    // Makes the six built-in 1x1 images and the tables (what the constructor does first).
    static void makeImages();
    // Puts the built-in images into images under their names.
    static void resetImages();
    // Installs addActionEntries and resetEntries as the data loader's hooks.
    static void installDataHooks();
    // Fills render::RenderHost with the tables and operations the renderer and the world use,
    // then world::WorldHost and ui::ScreenHost (done with the class registration).
    static void installRenderHost();
    // Fills world::WorldHost with what the world's objects and areas ask of the root (sounds
    // at a source, the screens, the Shift key); installRenderHost calls it.
    static void installWorldHost();
    // Fills ui::ScreenHost with what the screens and windows ask of the root (icons, the logo,
    // loading and starting games); installRenderHost calls it.
    static void installScreenHost();

    // callback(image or null): a built-in name at once; nothing while NO_TEX; otherwise
    // the resolved file through the image cache.
    static void loadImage(const rt::String& base, const rt::String& name, const rt::Dynamic& callback);
    // callback(mesh): the model file named by "path", or the built-in primitive named by
    // "primitive".
    static void getObjectRenderable(const rt::Ref<quonda::eventscript::IXml>& xml, const rt::Dynamic& callback);
    // Empties every registry the game's element kinds fill, before the data loads again.
    static void resetEntries();
    // Enters the game's element kinds into the loader's table.
    static void addActionEntries(const rt::Ref<rt::StringMap>& map);

    // The built-in mesh of a name ("quad", "cube", "sphere"...), or null. Until the ground
    // renderer's shapes exist, each is a mesh with its bounds and nothing to draw.
    static rt::Dynamic getPrimitive(const rt::String& name);

    // The built-in image of a name, or null.
    static rt::Ref<platform::Image> builtinImage(const rt::String& name);

    // One console line from the game's element kinds.
    static void traceLine(const std::string& text, const char* method, int32_t line);

    // ---- save records, loading, new games and placing players (MainLoad.cpp, MainNewGame.cpp) ----
    // The save version written, and the oldest one read.
    static constexpr int32_t VERSION = 14;
    static constexpr int32_t MIN_VERSION = 4;
    // The most cells adjustPos tests before it gives up.
    static constexpr int32_t ADJUST_POS_LIMIT = 65536;
    // The save record of a game: version, campaign id, then the game state's body.
    static rt::Ref<quonda::common::Bytes> makeSave(const rt::Ref<world::GameState>& state);
    // The game of a save record, not started; null when bytes is null or the record cannot
    // be read (logged). With full false only the record's head is read (a slot summary).
    static rt::Ref<world::GameState> loadState(const rt::Ref<quonda::common::Bytes>& bytes, bool full);
    // The head only, failing with the error's text in failure instead of a line.
    static rt::Ref<world::GameState> readHead(const rt::Ref<quonda::common::Bytes>& bytes, std::string& failure);
    static bool canLoad(int32_t version);
    // Loads the slot's game, or starts a new game when the slot is empty; the outcome
    // reaches the handler.
    static void loadSlot(const rt::Dynamic& container, const rt::String& slot, const rt::Ref<LoadHandler>& handler);
    static bool isTitleScreen();
    // Starts a new game of the campaign: its "create" event, the players, the start area.
    static void newGame(const rt::Dynamic& container, const rt::Ref<world::Campaign>& campaign,
                        const rt::Ref<LoadHandler>& handler);
    // Generates the area over several frames, adds it to its game with the local players,
    // then calls done(state).
    static void genArea(const rt::Ref<world::Area>& area, const rt::Dynamic& done);
    // A new game whose start area ran out of time while it was generated: the load is
    // cancelled with a notice, and the title shows again.
    static void abandonNewGame(const rt::Ref<LoadHandler>& handler, const rt::Ref<world::Area>& area);
    // Makes player number id at the campaign start and runs its "create" event; complete
    // receives the player (at once when the character has no "create" event).
    static void createPlayer(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, int32_t id,
                             const rt::Dynamic& complete, const rt::Dynamic& cancel);
    // Fades into the game and starts it.
    static void setState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls);
    // Moves the object to the nearest cell of the area it may stand in; when none is found
    // within ADJUST_POS_LIMIT cells it stays where it is, with a warning.
    static void adjustPos(const rt::Ref<world::BaseObject>& object, const rt::Ref<world::Area>& area);
    // Lists the members above for scripts; Main's reflection calls it.
    [[gnu::cold]] static void reflectSaves(rt::ClassBuilder<Main>& c);

    // ---- save export and import, mod archives and dropped files (MainArchive.cpp) -----------
    // Writes the slot's save as Base64 text in a new file "slot<n>.tvs" (or "slot<n>_2.tvs"...)
    // beside the data folder and shows the folder. The file's name, or null after the notice
    // "export_fail" (nothing in the slot, or the file could not be written).
    static rt::String exportFile(int32_t slot);
    // Starts the game held in an exported save text. Text that is not Base64 throws.
    static void importFile(const rt::String& text);
    // A file dropped on the window: a ".zip" is a mod archive, anything else a save text.
    static void dropFile(const rt::String& path);
    // Why the file at path may not be imported (empty when it may): only a regular file no
    // larger than any save text or mod archive is ever opened, since a pipe or a device would
    // block the read for ever.
    static std::string importRefusal(const std::string& path);
    static void importZip(const rt::String& path);
    // Unpacks into folder (emptied first), or into a new "import/" folder when it is null.
    static void doImportMod(const rt::Ref<ZipArchive>& entries, const rt::String& folder);
    static rt::Ref<ZipEntry> getModFile(const rt::Ref<ZipArchive>& entries);
    // The save text of bytes and back (see exportFile).
    static rt::String encodeSave(const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> decodeSave(const rt::String& text);
    // Creates the first free export file of the slot id in folder, never replacing a file,
    // and writes text into it; the path written.
    static std::string writeExport(const std::string& folder, const rt::String& id, const std::string& text);
    // Opens the system's file browser on a folder (not on a machine without a display).
    static void revealFolder(const std::string& folder);
    [[gnu::cold]] static void reflectArchive(rt::ClassBuilder<Main>& c);

    // ---- item and material displays and icons (MainDisplays.cpp) ------------------------------
    // Markup of the text tags "item" and "material": "<id>" or "<id> default=<shown>".
    static rt::Dynamic getItemDisplay(const rt::String& value);
    static rt::Dynamic getMaterialDisplay(const rt::String& value);
    static rt::Ref<platform::Image> makeIcon(int32_t width, int32_t height);
    static bool removeIcon(const rt::Ref<platform::Image>& image);
    [[gnu::cold]] static void reflectDisplays(rt::ClassBuilder<Main>& c);

    // ---- names exposed to scripts (MainNames.cpp) -----------------------------------------------
    void additionalVars(const rt::Ref<rt::StringMap>& vars) override;
    // The game's own names, set into vars in their fixed order.
    static void addGameVars(const rt::Ref<rt::StringMap>& vars);
    [[gnu::cold]] static void reflectNames(rt::ClassBuilder<Main>& c);

private:
    // The item and material tags of formatted text, entered into its tag table at start-up
    // and after each reset of the data (MainStart.cpp).
    static void installTextMappings();
    // A save record's game; a failure is put in failure when given, else printed.
    static rt::Ref<world::GameState> readState(const rt::Ref<quonda::common::Bytes>& bytes, bool full,
                                               std::string* failure);
    // The steps of the menu screens and of the game start (MainGame.cpp).
    void makeRenderers();
    void menuScreen(const rt::String& entryId, bool isTitle);
    rt::Dynamic backgroundRenderer(const rt::Dynamic& xml);
    rt::Ref<rt::ArrayObj> makeGameScreens(const rt::Ref<world::GameState>& game, const rt::Ref<rt::ArrayObj>& controls);
    static void fireStoredCompletions(const rt::Ref<world::GameState>& game);
    static void checkRunningQuests(const rt::Ref<world::GameState>& game);

    // Handlers of the image, texture, model and setSpecular elements.
    static void imageKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
    static void textureKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
    static void modelKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
    static void setSpecularKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
};

}  // namespace game
