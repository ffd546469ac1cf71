// ModHandler: class members, resource names, reload, queries about mods and script names.

#include "quonda/data/ModHandler.h"

#include <string>
#include <utility>

#include "platform/MainThread.h"
#include "quonda/achievement/Achievements.h"
#include "quonda/common/Assets.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModInfo.h"
#include "quonda/data/SkinMakers.h"
#include "quonda/data/SoundDefinitions.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/StringBuf.h"
#include "quonda/eventscript/StringTools.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/SafeReflect.h"

namespace quonda::data {

using eventscript::EventHandler;
using eventscript::StringBuf;
using eventscript::StringTools;
using eventscript::XmlPath;

namespace {

// Makes a holder on the heap that is not deleted, so the static reference bound to it stays usable
// while other statics are destroyed at exit. Each call makes a separate holder, so call it once
// per static.
template <class T>
rt::Ref<T>& keptModRef(rt::Ref<T> initial = rt::Ref<T>()) {
    return *new rt::Ref<T>(std::move(initial));
}

// The same kind of holder for a static of any script value; it starts as null.
rt::Dynamic& keptModValue() {
    return *new rt::Dynamic();
}

// The tile sheet that a name in the data folder resolves to; null without sheets.
rt::Dynamic getTilesheet(const rt::String& name) {
    // Names are resolved before the lookup, so "core/a.png" and "{core}/a.png" both join to
    // "data/core/a.png" and find the same sheet.
    auto* sheets = tile::AutoTileBitmap::bitmaps.as<rt::MapObj>();
    if (!sheets) return rt::Dynamic();
    return sheets->mapGet(rt::Dynamic(ModHandler::getResource("data/", name)));
}

// The names of a class value's static members, else of the instance fields of the value's
// class (empty for values that are no class instance).
rt::Dynamic classFields(const rt::Dynamic& value) {
    auto out = rt::makeArray();
    // A class passed as a value is tested first; otherwise its static members would not be reached
    // and the value would be treated as an instance. Only the class's own members are listed here,
    // not inherited ones.
    if (const rt::ClassInfo* c = rt::classInfoOf(value)) {
        for (const rt::MemberInfo* m : c->ownMembers())
            if (m->isStatic()) out->items.emplace_back(rt::String(m->name));
    } else if (const rt::ClassInfo* own = rt::classInfoOf(rt::classOf(value))) {
        for (const rt::MemberInfo* m : own->fieldOrder()) out->items.emplace_back(rt::String(m->name));
    }
    return rt::Dynamic(out);
}

// Whether a path leaves the data and mod folders: absolute, unless a loaded mod's own
// (store) folder is absolute and holds it.
bool insideAbsoluteMod(std::string_view path) {
    // With no mod list, no absolute path is accepted.
    if (!ModHandler::mods) return false;
    for (const rt::Dynamic& m : ModHandler::mods->items) {
        auto* info = m.as<ModInfo>();
        // Mods with a relative path are skipped, since they cannot contain an absolute one.
        if (!info || info->path.isNull() || !info->path.view().starts_with('/')) continue;
        // The slash keeps the match on whole folder names: a mod in "/store/a" holds
        // "/store/a/x.png" but not "/store/ab/x.png".
        const std::string folder = info->path.str() + "/";
        if (path.starts_with(folder)) return true;
    }
    return false;
}

}  // namespace

// The references below are bound once to their holders and stay null or empty until resetStatics()
// runs at registration. Later assignments replace what a holder contains, not the holder, so the
// addresses given to reflect() remain valid.
rt::Ref<event::EventDispatcher>& ModHandler::dispatcher = keptModRef<event::EventDispatcher>();
const char* const ModHandler::RELOAD = "reload";
rt::Ref<rt::ArrayObj>& ModHandler::entries = keptModRef<rt::ArrayObj>();
rt::Ref<rt::ArrayObj>& ModHandler::assetsLoaded = keptModRef<rt::ArrayObj>();
int32_t ModHandler::requests = 0;
rt::Ref<rt::StringMap>& ModHandler::modInfo = keptModRef<rt::StringMap>();
rt::Ref<rt::ArrayObj>& ModHandler::mods = keptModRef<rt::ArrayObj>();
rt::Ref<rt::StringMap>& ModHandler::enabled = keptModRef<rt::StringMap>();
rt::Dynamic& ModHandler::addActionEntries = keptModValue();
rt::Dynamic& ModHandler::onReset = keptModValue();
rt::Ref<rt::StringMap>& ModHandler::data = keptModRef<rt::StringMap>();
rt::Ref<rt::StringMap>& ModHandler::dataOrdered = keptModRef<rt::StringMap>();
rt::Ref<EventHandler>& ModHandler::currentHandler = keptModRef<EventHandler>();
rt::Ref<rt::StringMap>& ModHandler::windows = keptModRef<rt::StringMap>();
rt::Ref<rt::StringMap>& ModHandler::window_ui = keptModRef<rt::StringMap>();
rt::Dynamic& ModHandler::unknown_button = keptModValue();
rt::Ref<rt::StringMap>& ModHandler::button_ui = keptModRef<rt::StringMap>();
rt::Dynamic& ModHandler::unknown_scroll = keptModValue();
rt::Ref<rt::StringMap>& ModHandler::scroll_ui = keptModRef<rt::StringMap>();
rt::Dynamic& ModHandler::unknown_progress = keptModValue();
rt::Ref<rt::StringMap>& ModHandler::progress_ui = keptModRef<rt::StringMap>();
rt::Dynamic& ModHandler::shouldEnable = keptModValue();
// resetStatics() writes this number again at registration, so a new starting value has to be set
// in both places.
int32_t ModHandler::GUESS_REQS = 300;
rt::Ref<rt::StringMap>& ModHandler::vars = keptModRef<rt::StringMap>();
// Neither this nor reloadListener is touched by resetStatics(), so values set before registration
// survive it.
std::filesystem::path& ModHandler::folderBase = *new std::filesystem::path();
ModHandler::ReloadListener ModHandler::reloadListener = nullptr;

const std::vector<std::string>& ModHandler::modRoots() {
    // Built on the first call and shared afterwards, so callers may keep the reference.
    static const std::vector<std::string> roots{"data/mods", "import", ".modio/mods"};
    return roots;
}

void ModHandler::logLine(const std::string& text) {
    common::TraceOutput::trace(rt::Dynamic(text), common::TraceOutput::position("ModHandler.cpp", 0, "ModHandler", ""));
}

// Gives the script-visible statics their starting values when the class registers. Running it
// again discards the loaded mods and data as well as the hooks scripts have set.
void ModHandler::resetStatics() {
    loading_ = false;
    dispatcher = rt::make<event::EventDispatcher>();
    entries = rt::makeArray();
    assetsLoaded = rt::makeArray();
    requests = 0;
    // Null here means that nothing has been loaded yet; getModInfo() and getResource() test for it
    // before looking up a mod.
    modInfo = nullptr;
    mods = rt::makeArray();
    enabled = nullptr;
    addActionEntries = rt::Dynamic();
    onReset = rt::Dynamic();
    data = nullptr;
    dataOrdered = nullptr;
    currentHandler = nullptr;
    windows = nullptr;
    window_ui = rt::make<rt::StringMap>();
    button_ui = rt::make<rt::StringMap>();
    scroll_ui = rt::make<rt::StringMap>();
    progress_ui = rt::make<rt::StringMap>();
    // Made on first use: the skin classes register after this one.
    unknown_button = rt::Dynamic();
    unknown_scroll = rt::Dynamic();
    unknown_progress = rt::Dynamic();
    // Stored as a function value so that it can be replaced through the reflected field. The
    // default passes its first argument, or null when there is none, to defaultShouldEnable().
    shouldEnable = rt::makeFunction(
        [](rt::Args a) { return rt::Dynamic(defaultShouldEnable(rt::argOr(a, 0).asRef<ModInfo>())); }, 1);
    GUESS_REQS = 300;
    vars = nullptr;
}

// Fills in only the skins that are still null, so repeated calls cost little and a skin assigned
// earlier is kept. reloadData() leaves these three alone, so they also last across reloads.
void ModHandler::ensureFallbackSkins() {
    if (unknown_button.isNull()) {
        // The look is fixed with the engine's start: the text size a game sets later, before
        // its first button, leaves it alone.
        const int32_t height = text::TextFormat::START_SIZE + 4;
        // The literal is above the largest int32_t, so it starts unsigned and the cast keeps its
        // 32 bits: 0xBFFFFFFF becomes -1073741825.
        const rt::Dynamic bg = SkinMakers::solid(static_cast<int32_t>(0xBFFFFFFFu), true);
        const rt::Dynamic hover = SkinMakers::solid(static_cast<int32_t>(0xBFCCCCFFu), true);
        unknown_button = SkinMakers::defaultButton(bg, hover, height);
    }
    if (unknown_scroll.isNull()) unknown_scroll = SkinMakers::defaultScroll();
    if (unknown_progress.isNull()) {
        const rt::Dynamic bg = SkinMakers::solid(0xFFFFFF);
        const rt::Dynamic bar = SkinMakers::solid(0xFFFFFF);
        unknown_progress = SkinMakers::defaultProgress(bg, bar);
    }
}

// ---- resource names -----------------------------------------------------------------------

rt::String ModHandler::getResource(const rt::String& folder, const rt::String& name) {
    // A null name becomes the text "null", not a null string, so callers get a string to work with
    // in every case. A null folder is treated alike: with "a.png" it joins to "nulla.png".
    if (name.isNull()) return rt::String("null");
    const std::string_view n = name.view();
    const std::string base = folder.isNull() ? std::string("null") : folder.str();
    std::string joined;
    // A prefix in braces replaces the folder argument. The number given to substr is the prefix
    // length, so "{core}/a.png" keeps "/a.png" and becomes "data/core/a.png".
    if (n.starts_with("{core}")) {
        joined = "data/core" + std::string(n.substr(6));
    } else if (n.starts_with("{ui}")) {
        joined = "data/ui" + std::string(n.substr(4));
    } else if (n.starts_with("{fonts}")) {
        joined = "data/fonts" + std::string(n.substr(7));
    } else if (n.starts_with("{mod:")) {
        // The search starts after "{mod:", which is five characters long. For "{mod:foo}/a.png"
        // the brace is at 8, the name is the three characters from 5, "foo", and the rest from 9
        // is "/a.png". With a mod path of "data/mods/foo" the result is "data/mods/foo/a.png".
        const size_t end = n.find('}', 5);
        // Without a "}" the mod name is the text before position 5 (substring rules).
        const std::string modName =
            end == std::string_view::npos ? std::string(n.substr(0, 5)) : std::string(n.substr(5, end - 5));
        // The table is keyed by id, so the written name is converted first. If the table is null
        // or lacks the mod, the name is joined to the folder with its "{mod:" prefix still in
        // place.
        ModInfo* info = modInfo ? modInfo->get(modNameToId(rt::String(modName))).as<ModInfo>() : nullptr;
        if (info && end != std::string_view::npos)
            joined = (info->path.isNull() ? std::string("null") : info->path.str()) + std::string(n.substr(end + 1));
        else if (info)
            joined = (info->path.isNull() ? std::string("null") : info->path.str()) + std::string(n);
        else
            joined = base + std::string(n);
    } else {
        joined = base + std::string(n);
    }
    // Cleaning comes after joining, so that it covers the folder and the mod's path as well as the
    // name. The check below relies on the cleaned form.
    std::string cleaned = EventHandler::defaultGetResource(rt::String(""), rt::String(joined)).str();
    // A name must not reach outside the data and mod folders: ".." is gone above, and a path
    // that became absolute is taken relative to the working folder.
    if (!insideAbsoluteMod(cleaned)) {
        // All leading slashes go: "//a/b.png" becomes "a/b.png", a path of slashes alone becomes
        // empty, and a relative path is unchanged because its first other character is at 0.
        const size_t start = cleaned.find_first_not_of('/');
        cleaned = start == std::string::npos ? std::string() : cleaned.substr(start);
    }
    return rt::String(cleaned);
}

// ---- reload ---------------------------------------------------------------------------------

void ModHandler::reloadData(const rt::Ref<common::Settings>& settings, const rt::Dynamic& callback) {
    // The shared tables are replaced here without a lock, so the call belongs on the main thread.
    QUONDA_MAIN_THREAD();
    // A load in progress works with the tables that would be dropped below. A refused reload does
    // not call the callback, now or later, so callers cannot count on it.
    if (isLoading()) {
        logLine("Warning: data is still loading; the reload is refused until the load has completed");
        return;
    }
    // Fonts: "default" stays usable; every other name waits for the reloaded data.
    if (rt::Ref<rt::StringMap> fonts = common::FontManager::font_map) {
        // The default font is read before the loop, because the loop clears its holder along with
        // the others, and it is put back afterwards. The Mutable objects stay in the map and only
        // their values are cleared, so references to them remain valid.
        auto* kept = fonts->get("default").as<common::mutable_::Mutable>();
        const rt::Dynamic defaultFont = kept ? kept->get() : rt::Dynamic();
        for (const rt::Dynamic& v : fonts->mapValues())
            if (auto* m = v.as<common::mutable_::Mutable>()) m->set(rt::Dynamic());
        if (kept) common::FontManager::set("default", defaultFont);
    }
    common::Lang::languageIds = nullptr;
    common::Lang::languages = nullptr;
    common::Lang::lang = nullptr;
    tile::AutoTileBitmap::reset();
    tile::Tile::reset();
    tile::TileAnimation::reset();
    SoundDefinitions::reset();
    common::Assets::readableImages = rt::Dynamic(rt::make<rt::StringMap>());
    common::Assets::generateMipmaps = rt::Dynamic(rt::make<rt::StringMap>());
    // New maps are made instead of emptying the old ones, so code that still holds an old map
    // keeps its entries.
    window_ui = rt::make<rt::StringMap>();
    button_ui = rt::make<rt::StringMap>();
    scroll_ui = rt::make<rt::StringMap>();
    progress_ui = rt::make<rt::StringMap>();
    text::TileFormattedText::reset();
    // These go back to null, the state they have after registration, while the skin maps above
    // become empty maps. The mod list, the enabled table and vars are not reset here.
    data = nullptr;
    dataOrdered = nullptr;
    windows = nullptr;
    // Runs between dropping and loading: the hook finds the old tables gone, and what it sets up
    // is in place when loadData() starts.
    if (!onReset.isNull()) rt::call(onReset, {});
    // The callback is captured by value because the load may finish after this function has
    // returned. The listener is instead looked up at the end of the load, so one set in the
    // meantime is used, and it runs before the callback.
    loadData(settings, rt::makeFunction(
                           [callback](rt::Args) {
                               if (reloadListener) reloadListener();
                               if (!callback.isNull()) rt::call(callback, {});
                               return rt::Dynamic();
                           },
                           0));
}

// ---- queries about mods -----------------------------------------------------------------------

rt::Dynamic ModHandler::getMods() {
    // Creates the list when there is none, so the caller gets an iterator in either case.
    if (!mods) mods = rt::makeArray();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(mods), false));
}

rt::Ref<ModInfo> ModHandler::getModInfo(const rt::String& name) {
    if (!modInfo) return nullptr;
    // The name goes through modNameToId() first, so callers may pass a mod's name as written and
    // need not know the table's key.
    return modInfo->get(modNameToId(name)).asRef<ModInfo>();
}

bool ModHandler::modEnabled(const rt::String& name) {
    rt::Ref<ModInfo> info = getModInfo(name);
    // An unknown mod counts as not enabled.
    return info && info->enabled;
}

rt::Ref<ModInfo> ModHandler::getModFromPath(const rt::String& path) {
    if (!mods) return nullptr;
    for (const rt::Dynamic& m : mods->items) {
        auto* info = m.as<ModInfo>();
        // The paths must be equal character for character, so "data/mods/a/" does not find a mod
        // at "data/mods/a". The first match in list order wins.
        if (info && info->path == path) return rt::Ref<ModInfo>(info);
    }
    return nullptr;
}

// ---- script names -----------------------------------------------------------------------------

void ModHandler::addVars(const rt::Ref<rt::StringMap>& map) {
    // The map is required; a null one is refused here before anything is added. Names set directly
    // below overwrite entries the caller already had.
    rt::StringMap& m = *rt::checkNotNull(map.get());
    const rt::ClassInfo* tiles = tile::Tile::staticClassInfo();
    const rt::ClassInfo* anims = tile::TileAnimation::staticClassInfo();
    // By name: scripts get these statics' own script bindings as values (their argument
    // rules and their identity), which only the binding table gives; null before the
    // classes register.
    m.set("getTile", tiles ? rt::readMember(tiles->classValue(), "get", false) : rt::Dynamic());
    m.set("hasTile", tiles ? rt::readMember(tiles->classValue(), "exists", false) : rt::Dynamic());
    m.set("getAnimation", anims ? rt::readMember(anims->classValue(), "get", false) : rt::Dynamic());
    // Titles as data files write them ("section.id"), looked up in the current language.
    const rt::Dynamic fromTitle = rt::makeFunction(
        [](rt::Args a) { return common::Lang::getTextFromTitle(rt::argToString(rt::argOr(a, 0)), rt::argOr(a, 1)); },
        2);
    // Both names get the same function object, so scripts that compare the two find them equal.
    m.set("getText", fromTitle);
    m.set("getTextFromTitle", fromTitle);
    m.set("achievements", rt::Dynamic(achievement::Achievements::instance()));
    const rt::ClassInfo* music = SoundDefinitions::musicClass();
    // By name: as for getTile, the script binding of the music lookup.
    m.set("getMusic", music ? rt::readMember(music->classValue(), "get", false) : rt::Dynamic());
    m.set("XmlPath", XmlPath::staticClassInfo() ? XmlPath::staticClassInfo()->classValue() : rt::Dynamic());
    m.set("StringBuf", StringBuf::staticClassInfo() ? StringBuf::staticClassInfo()->classValue() : rt::Dynamic());
    m.set("StringTools",
          StringTools::staticClassInfo() ? StringTools::staticClassInfo()->classValue() : rt::Dynamic());
    // Unlike the classes tested for null above, ModHandler itself has to be registered before
    // addVars() is called.
    const rt::Dynamic self = staticClassInfo()->classValue();
    // By name: the script bindings of these statics are the values handed out.
    for (const char* name :
         {"getWindow", "getWindowUI", "copyData", "setData", "getData", "getDataByType", "dataExists", "getDataArray"})
        m.set(name, rt::readMember(self, name, false));
    // getTilesheet() is a helper local to this source and has no script binding to read, so a
    // function is made for it.
    m.set("getTilesheet",
          rt::makeFunction([](rt::Args a) { return getTilesheet(rt::argToString(rt::argOr(a, 0))); }, 1));
    // Scripts know this one by a shorter name than the member it is bound to.
    m.set("getMod", rt::readMember(self, "getModInfo", false));
    m.set("getMods", rt::readMember(self, "getMods", false));
    m.set("modEnabled", rt::readMember(self, "modEnabled", false));
    // copyVars() skips keys that exist, so vars cannot replace the names set so far or the
    // caller's own entries. The names set after this line overwrite whatever vars brought in.
    if (vars) copyVars(vars, map);
    m.set("classFields", rt::makeFunction([](rt::Args a) { return classFields(rt::argOr(a, 0)); }, 1));
    const rt::ClassInfo* reflect = script::SafeReflect::staticClassInfo();
    // The name "Reflect" gives scripts the SafeReflect class. Setting it after the copy keeps an
    // entry of that name in vars from taking its place.
    m.set("Reflect", reflect ? reflect->classValue() : rt::Dynamic());
}

// Adds the entries of one map that the other lacks and returns the filled map, a new one if none
// was given. From {a: 1, b: 2} into {a: 9} the result is {a: 9, b: 2}. A null source adds nothing.
rt::Ref<rt::StringMap> ModHandler::copyVars(const rt::Ref<rt::StringMap>& from, rt::Ref<rt::StringMap> to) {
    if (!to) to = rt::make<rt::StringMap>();
    if (!from) return to;
    for (const rt::String& key : from->keys())
        if (!to->exists(key)) to->set(key, from->get(key));
    return to;
}

// ---- reflection -------------------------------------------------------------------------------

void ModHandler::reflect(rt::ClassBuilder<ModHandler>& c) {
    using M = ModHandler;
    // Registration runs resetStatics(), so it has to come before any loading. Scripts and C++
    // share the same statics, as the fields are bound by address. Values in braces are defaults
    // for arguments a script leaves out, such as "default" for getWindowUI().
    c.onRegister(&M::resetStatics)
        .name("com.brellwick.quonda.ModHandler")
        .noCtor()
        .staticField("dispatcher", &M::dispatcher)
        .constant("RELOAD", rt::Dynamic(RELOAD))
        .staticField("entries", &M::entries)
        .staticField("assetsLoaded", &M::assetsLoaded)
        .staticField("requests", &M::requests)
        .staticField("modInfo", &M::modInfo)
        .staticField("mods", &M::mods)
        .staticField("enabled", &M::enabled)
        .staticField("addActionEntries", &M::addActionEntries)
        .staticField("onReset", &M::onReset)
        .staticField("data", &M::data)
        .staticField("dataOrdered", &M::dataOrdered)
        .staticField("currentHandler", &M::currentHandler)
        .staticField("windows", &M::windows)
        .staticField("window_ui", &M::window_ui)
        .staticField("unknown_button", &M::unknown_button)
        .staticField("button_ui", &M::button_ui)
        .staticField("unknown_scroll", &M::unknown_scroll)
        .staticField("scroll_ui", &M::scroll_ui)
        .staticField("unknown_progress", &M::unknown_progress)
        .staticField("progress_ui", &M::progress_ui)
        .staticField("shouldEnable", &M::shouldEnable)
        .staticField("GUESS_REQS", &M::GUESS_REQS)
        .staticField("vars", &M::vars)
        .staticMethod("loadData", &M::loadData)
        .staticMethod("getStoreMods", &M::getStoreMods)
        .staticMethod("getEntryById", &M::getEntryById)
        .staticMethod("_getEntryById", &M::_getEntryById)
        .staticMethod("_getEntryXml", &M::_getEntryXml)
        .staticMethod("copyData", &M::copyData)
        .staticMethod("parseData", &M::parseData)
        .staticMethod("setData", &M::setData)
        .staticMethod("getData", &M::getData, {rt::Dynamic(true)})
        .staticMethod("getWindow", &M::getWindow)
        .staticMethod("getWindowUI", &M::getWindowUI, {rt::Dynamic("default")})
        .staticMethod("getButtonUI", &M::getButtonUI, {rt::Dynamic("default")})
        .staticMethod("getScrollUI", &M::getScrollUI, {rt::Dynamic("default")})
        .staticMethod("getProgressUI", &M::getProgressUI, {rt::Dynamic("default")})
        .staticMethod("getExpr", &M::getExpr)
        .staticMethod("getDataByType", &M::getDataByType)
        .staticMethod("getDataArray", &M::getDataArray)
        .staticMethod("dataExists", &M::dataExists)
        .staticMethod("createActionMap", &M::createActionMap)
        .staticMethod("checkRequires", &M::checkRequires)
        .staticMethod("missingRequires", &M::missingRequires)
        .staticMethod("modNameToId", &M::modNameToId)
        .staticMethod("defaultShouldEnable", &M::defaultShouldEnable)
        .staticMethod("loadMods", &M::loadMods)
        .staticMethod("onAssetsLoaded", &M::onAssetsLoaded)
        .staticMethod("checkRequests", &M::checkRequests)
        .staticMethod("handleMods", &M::handleMods)
        .staticMethod("finishLoadMods", &M::finishLoadMods)
        .staticMethod("getResource", &M::getResource)
        .staticMethod("makeXML", &M::makeXML, {rt::Dynamic(false)})
        .staticMethod("makeXML2", &M::makeXML2, {rt::Dynamic(false)})
        .staticMethod("reloadData", &M::reloadData)
        .staticMethod("getMods", &M::getMods)
        .staticMethod("getModInfo", &M::getModInfo)
        .staticMethod("modEnabled", &M::modEnabled)
        .staticMethod("getModFromPath", &M::getModFromPath)
        .staticMethod("addVars", &M::addVars)
        .staticMethod("copyVars", &M::copyVars, {rt::Dynamic()});
}

}  // namespace quonda::data
