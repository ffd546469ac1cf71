#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "script/Expr.h"

namespace platform {
class Xml;
}

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace script {
class Locals;
}

namespace quonda::common {
class Dequeue;
class Settings;
}  // namespace quonda::common

namespace quonda::event {
class EventDispatcher;
}

namespace quonda::eventscript {
class EventHandler;
class IXml;
}  // namespace quonda::eventscript

namespace quonda::data {

class ModInfo;

// The data loader: finds the core data and the mods, reads their descriptions, loads the
// enabled ones in the order their requirements allow, runs every data file through the
// table of element kinds, keeps the typed data entries and the window and skin tables,
// resolves resource names and reloads everything on demand. A static service: all state is
// in class members, which scripts reach by name. Main thread only.
//
// A load is a chain of asset-loader callbacks (ui.xml, each mod.xml, each mod's data, the
// wait for assets); `isLoading()` tells whether one is under way, and no second load or
// reload starts until it has completed.
class ModHandler : public rt::RefObj {
    RT_CLASS(ModHandler)
public:
    // ---- class members (reachable by name) ------------------------------------------------
    static rt::Ref<event::EventDispatcher>& dispatcher;
    static const char* const RELOAD;
    static rt::Ref<rt::ArrayObj>& entries;       // IXml views of the "entry" elements
    static rt::Ref<rt::ArrayObj>& assetsLoaded;  // "assetsLoaded" elements, run after the asset wait
    static int32_t requests;                     // the request estimate of the load under way
    static rt::Ref<rt::StringMap>& modInfo;      // mod id -> ModInfo; null before the first load
    static rt::Ref<rt::ArrayObj>& mods;          // every description of the last load, folder order
    static rt::Ref<rt::StringMap>& enabled;      // name -> true for the mods loaded; null before
    static rt::Dynamic& addActionEntries;        // function (table), or null: the game's kinds
    static rt::Dynamic& onReset;                 // function (), or null: the game's registries
    static rt::Ref<rt::StringMap>& data;         // type -> (id -> entry), or null
    static rt::Ref<rt::StringMap>& dataOrdered;  // type -> list of entries, or null
    static rt::Ref<eventscript::EventHandler>& currentHandler;
    static rt::Ref<rt::StringMap>& windows;  // window id -> IXml, or null
    static rt::Ref<rt::StringMap>& window_ui;
    static rt::Dynamic& unknown_button;
    static rt::Ref<rt::StringMap>& button_ui;
    static rt::Dynamic& unknown_scroll;
    static rt::Ref<rt::StringMap>& scroll_ui;
    static rt::Dynamic& unknown_progress;
    static rt::Ref<rt::StringMap>& progress_ui;
    static rt::Dynamic& shouldEnable;  // function (ModInfo) -> Bool
    static int32_t GUESS_REQS;
    static rt::Ref<rt::StringMap>& vars;  // the variable map of the current load

    // The most definitions a chain of "extends" may merge: reading a merged view recurses
    // once per level, so data must not make that unbounded.
    static constexpr int32_t kMaxExtendsDepth = 200;

    // ---- not reachable by scripts -----------------------------------------------------------
    // The game's own data: the title, every page and every text come from it, so a load
    // keeps it on (see keepCore in the load) and the game always has a title to show.
    static constexpr const char* CORE_FOLDER = "data/core";
    // The three folders whose sub-folders are mods, in scan order.
    static const std::vector<std::string>& modRoots();
    // Where the folder scan looks: folder paths are relative to it (empty: the working
    // folder). Every load makes it the asset loader's base folder, with the data folder and
    // the three mod roots as the only folders files may be read from.
    static std::filesystem::path& folderBase;
    // True from the start of a load until its completion has been called.
    static bool isLoading();

    // ---- the load ---------------------------------------------------------------------------
    static void loadData(const rt::Ref<common::Settings>& settings, const rt::Dynamic& callback);
    static rt::Ref<rt::ArrayObj> getStoreMods(const rt::Ref<rt::ArrayObj>& folders);
    // The folders of a load, in order: the core data, the full-content folder and the mods.
    static rt::Ref<rt::ArrayObj> scanFolders();
    static void loadMods(const rt::Ref<common::Settings>& settings, const rt::Ref<rt::ArrayObj>& folders,
                         const rt::Ref<rt::StringMap>& table, const rt::Dynamic& callback, const rt::String& warning);
    static void finishLoadMods(const rt::Ref<common::Settings>& settings);
    static void checkRequests(const rt::Dynamic& callback);
    static void onAssetsLoaded();

    // ---- load order -------------------------------------------------------------------------
    static rt::String modNameToId(const rt::String& name);
    static bool defaultShouldEnable(const rt::Ref<ModInfo>& info);
    static bool checkRequires(const rt::Ref<ModInfo>& info, bool strict);
    static rt::Ref<rt::ArrayObj> missingRequires(const rt::Ref<ModInfo>& info);
    static void handleMods(const rt::Ref<common::Settings>& settings, const rt::Ref<common::Dequeue>& queue,
                           const rt::Ref<rt::StringMap>& table, const rt::Dynamic& callback);

    // ---- data entries -----------------------------------------------------------------------
    static void parseData(const rt::String& type, const rt::Dynamic& init, const rt::Ref<platform::Xml>& xml,
                          const rt::String& path);
    // parseData with the kind script as the parser's tree (what the "data" kind holds).
    static void parseDataExpr(const rt::String& type, const script::ExprPtr& init, const rt::Ref<platform::Xml>& xml,
                              const rt::String& path);
    // The parsed script of an element's text, or null; a parse failure is logged.
    static script::ExprPtr getExprTree(const rt::Ref<platform::Xml>& xml, const rt::String& name);
    static void setData(const rt::String& type, const rt::String& id, const rt::Dynamic& value);
    static rt::Dynamic getData(const rt::String& type, const rt::String& id, bool warn = true);
    static bool dataExists(const rt::String& type, const rt::String& id);
    static rt::Dynamic getDataByType(const rt::String& type);
    static rt::Ref<rt::ArrayObj> getDataArray(const rt::String& type);
    static rt::Dynamic copyData(const rt::Dynamic& value);
    static rt::Ref<eventscript::IXml> makeXML(const rt::Ref<platform::Xml>& xml, const rt::String& path,
                                              const rt::Dynamic& lookup, bool append = false);
    static rt::Ref<eventscript::IXml> makeXML2(const rt::Ref<platform::Xml>& xml, const rt::String& path,
                                               const rt::Dynamic& lookup, bool append = false);
    static rt::Dynamic getExpr(const rt::Ref<platform::Xml>& xml, const rt::String& name);
    static rt::Dynamic getEntryById(const rt::String& id);
    static int32_t _getEntryById(const rt::String& id);
    static rt::Dynamic _getEntryXml(const rt::String& id);
    static rt::Dynamic getWindow(const rt::String& id);
    static rt::Dynamic getWindowUI(const rt::String& id);
    static rt::Dynamic getButtonUI(const rt::String& id);
    static rt::Dynamic getScrollUI(const rt::String& id);
    static rt::Dynamic getProgressUI(const rt::String& id);

    // ---- element kinds ----------------------------------------------------------------------
    // A new table of the engine's element kinds, then the game's (addActionEntries).
    static rt::Ref<rt::StringMap> createActionMap();

    // ---- resource names ---------------------------------------------------------------------
    static rt::String getResource(const rt::String& folder, const rt::String& name);

    // ---- reload, queries and script names ---------------------------------------------------
    static void reloadData(const rt::Ref<common::Settings>& settings, const rt::Dynamic& callback);
    // Called once a reload's data is in, before the caller's callback. The developer console,
    // a layer above, sets it when it is made, to refresh the names it offers; null until then.
    using ReloadListener = void (*)();
    static ReloadListener reloadListener;
    static rt::Dynamic getMods();
    static rt::Ref<ModInfo> getModInfo(const rt::String& name);
    static bool modEnabled(const rt::String& name);
    static rt::Ref<ModInfo> getModFromPath(const rt::String& path);
    static void addVars(const rt::Ref<rt::StringMap>& map);
    static rt::Ref<rt::StringMap> copyVars(const rt::Ref<rt::StringMap>& from, rt::Ref<rt::StringMap> to);

    // The built-in button, scroll-bar and progress-bar skins, made when missing (the skin
    // classes register after this one; every lookup and load makes sure of them).
    static void ensureFallbackSkins();
    // Every class member back to its start value (tests; a new program run).
    static void resetStatics();

    // Writes one console line through the program's trace output.
    static void logLine(const std::string& text);

private:
    ModHandler() = default;

    static bool loading_;  // see isLoading
};

}  // namespace quonda::data
