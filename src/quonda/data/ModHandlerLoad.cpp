// ModHandler: one complete load of the data, from the folder scan to the completion, and
// the order in which the mods are loaded.

#include <memory>
#include <string>
#include <system_error>

#include "platform/Assets.h"
#include "platform/MainThread.h"
#include "platform/Xml.h"
#include "quonda/app/FrameCollection.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Data.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::data {

using app::FrameCollection;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::MapEventHandler;
using eventscript::XmlPath;

namespace {

namespace fs = std::filesystem;

fs::path onDisk(const std::string& path) {
    return ModHandler::folderBase.empty() ? fs::path(path) : ModHandler::folderBase / path;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(onDisk(path), ec);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(onDisk(path), ec);
}

void setLoadingMod(const rt::String& text) {
    EventHandler::ensureStatics();
    if (EventHandler::loadingMod) EventHandler::loadingMod->set(rt::Dynamic(text));
}

// The Int stored under a key, or nothing.
bool storedInt(const rt::Ref<common::Settings>& settings, const std::string& key, int32_t& out) {
    if (!settings) return false;
    rt::Ref<common::Data> d = settings->get(rt::String(key));
    if (!d || !d->isInt()) return false;
    out = rt::argToInt(d->getInt());
    return true;
}

bool storedFalse(const rt::Ref<common::Settings>& settings, const rt::String& key) {
    if (!settings) return false;
    rt::Ref<common::Data> d = settings->get(key);
    return d && d->isBool() && !rt::toBool(d->getBool());
}

rt::String storedString(const rt::Ref<common::Settings>& settings, const char* key) {
    if (!settings) return rt::String();
    rt::Ref<common::Data> d = settings->get(rt::String(key));
    return d && d->isString() ? d->getString() : rt::String();
}

// The player may switch the core data off on the Mods page (which warns first), but
// without it the game has no title texts, pages or world to come back to, nor a Mods page
// to switch it on again: the load keeps it on, puts the choice back, and says so.
void keepCore(const rt::Ref<common::Settings>& settings) {
    const rt::String core(ModHandler::CORE_FOLDER);
    if (!storedFalse(settings, core)) return;
    settings->get(core)->setBool(rt::Dynamic(true));
    settings->flush();
    ModHandler::logLine(core.str() + " stays on: the game's title, pages and texts come from it");
}

// The user's language as the store client reports it: no store client runs here.
rt::String storeUserLanguage() {
    return rt::String();
}

// The end of a load, once every asset has arrived. The language was set before the wait,
// so a font that the language itself requested has only now arrived: it is applied again.
void assetsArrived(const rt::Dynamic& callback) {
    if (common::Lang::lang) common::Lang::lang->setFont();
    ModHandler::onAssetsLoaded();
    if (!callback.isNull()) rt::call(callback, {});
}

std::string listText(const rt::Ref<rt::ArrayObj>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list->items.size(); ++i) out += (i ? "," : "") + rt::toText(list->items[i]).str();
    return out + "]";
}

// One run of handleMods: the queue, the changed flag and the load counter.
struct ModQueueRun {
    rt::Ref<common::Settings> settings;
    rt::Ref<common::Dequeue> queue;
    rt::Ref<rt::StringMap> table;
    rt::Dynamic callback;
    bool changed = false;
    int32_t loaded = 0;
};

void finishQueue(const std::shared_ptr<ModQueueRun>& run) {
    ModHandler::requests = 0;
    setLoadingMod(rt::String("Assets"));
    if (run->changed && run->settings) run->settings->flush();
    for (int32_t i = 0; i < run->queue->size(); ++i) {
        auto* info = run->queue->get(i).as<ModInfo>();
        if (!info) continue;
        info->error = true;
        ModHandler::logLine("Failed to load mod: " + rt::toText(rt::Dynamic(info->name)).str() +
                            "\nMissing requirements: " + listText(ModHandler::missingRequires(rt::Ref<ModInfo>(info))));
    }
    ModHandler::finishLoadMods(run->settings);
    if (common::Assets::requests_complete == common::Assets::requests) {
        assetsArrived(run->callback);
        return;
    }
    const rt::Dynamic callback = run->callback;
    common::Assets::onRequestComplete = rt::makeFunction(
        [callback](rt::Args) {
            ModHandler::checkRequests(callback);
            return rt::Dynamic();
        },
        0);
}

void queueStep(const std::shared_ptr<ModQueueRun>& run, int32_t count, bool relaxed);

// The bookkeeping after a mod's data has run, then the next step of the pass.
void modDone(const std::shared_ptr<ModQueueRun>& run, const rt::Ref<ModInfo>& info, int32_t before, bool ok,
             int32_t count, bool relaxed) {
    if (ok) {
        ++run->loaded;
        const int32_t used = rt::wrapSub(common::Assets::requests, before);
        const std::string key = "r:" + info->path.str();
        int32_t stored = ModHandler::GUESS_REQS;
        storedInt(run->settings, key, stored);
        if (stored != used) {
            ModHandler::logLine("Mod " + rt::toText(rt::Dynamic(info->name)).str() +
                                " Changed: " + std::to_string(stored) + " -> " + std::to_string(used));
            ModHandler::requests = rt::wrapSub(rt::wrapAdd(ModHandler::requests, used), stored);
            if (run->settings) run->settings->get(rt::String(key))->setInt(rt::Dynamic(used));
            run->changed = true;
        }
    }
    ModHandler::currentHandler = nullptr;
    queueStep(run, count - 1, relaxed);
}

void loadQueuedMod(const std::shared_ptr<ModQueueRun>& run, const rt::Ref<ModInfo>& info, int32_t count, bool relaxed) {
    setLoadingMod(info->name);
    const int32_t before = common::Assets::requests;
    const rt::Dynamic done = rt::makeFunction(
        [run, info, before, count, relaxed](rt::Args a) {
            modDone(run, info, before, rt::toBool(rt::argOr(a, 0)), count, relaxed);
            return rt::Dynamic();
        },
        1);
    auto view = rt::make<XmlPath>(info->init, rt::String(info->path.str() + "/"));
    auto handler = rt::make<MapEventHandler>(rt::Ref<IXml>(view), run->table,
                                             rt::makeFunction(
                                                 [info, done](rt::Args a) {
                                                     info->completeEnable(done, rt::argOr(a, 0));
                                                     return rt::Dynamic();
                                                 },
                                                 1),
                                             ModHandler::vars);
    // Errors of the data name the description file they were read from.
    handler->sourceFile = rt::String(info->path.str() + "/mod.xml");
    ModHandler::currentHandler = handler;
    handler->start();
}

// Examines queue entries until one loads (asynchronously) or the run finishes. A failed
// test puts the entry back and uses one unit of the pass; the passes follow the rule of
// handleMods.
void queueStep(const std::shared_ptr<ModQueueRun>& run, int32_t count, bool relaxed) {
    for (;;) {
        if (count <= 0) {
            if (relaxed) {
                finishQueue(run);
                return;
            }
            relaxed = run->loaded == 0;
            run->loaded = 0;
            count = run->queue->size();
            continue;
        }
        rt::Ref<ModInfo> info = run->queue->removeFirst().asRef<ModInfo>();
        if (info && ModHandler::checkRequires(info, !relaxed)) {
            loadQueuedMod(run, info, count, relaxed);
            return;
        }
        if (info) run->queue->addLast(rt::Dynamic(info));
        --count;
    }
}

// Reads the next folder's description (the list is consumed), one at a time.
void readNextDescription(const rt::Ref<common::Settings>& settings, const rt::Ref<rt::ArrayObj>& folders,
                         const rt::Ref<common::Dequeue>& queue, const rt::Ref<rt::StringMap>& table,
                         const rt::Dynamic& callback) {
    if (folders->items.empty()) {
        ModHandler::handleMods(settings, queue, table, callback);
        return;
    }
    const rt::String folder = rt::argToString(folders->items.front());
    folders->items.erase(folders->items.begin());
    setLoadingMod(folder);
    ModInfo::load(settings, folder,
                  rt::makeFunction(
                      [settings, folders, queue, table, callback](rt::Args a) {
                          rt::Ref<ModInfo> info = rt::argOr(a, 0).asRef<ModInfo>();
                          const rt::Dynamic next = rt::makeFunction(
                              [settings, folders, queue, table, callback](rt::Args) {
                                  readNextDescription(settings, folders, queue, table, callback);
                                  return rt::Dynamic();
                              },
                              0);
                          if (!info) {
                              rt::call(next, {});
                              return rt::Dynamic();
                          }
                          const bool queued = rt::toBool(rt::call(ModHandler::shouldEnable, {rt::Dynamic(info)}));
                          if (queued) queue->addLast(rt::Dynamic(info));
                          if (!ModHandler::modInfo) ModHandler::modInfo = rt::make<rt::StringMap>();
                          ModHandler::modInfo->set(ModHandler::modNameToId(info->name), rt::Dynamic(info));
                          // The choice above may be a script that cleared the list.
                          rt::scratch(ModHandler::mods).items.emplace_back(info);
                          // The description's own scripts run only for a mod the player keeps
                          // enabled: a disabled mod runs no code at all.
                          if (queued)
                              info->runDescriptionScripts(nullptr, next);
                          else
                              rt::call(next, {});
                          return rt::Dynamic();
                      },
                      1));
}

}  // namespace

bool ModHandler::loading_ = false;

bool ModHandler::isLoading() {
    return loading_;
}

rt::Ref<rt::ArrayObj> ModHandler::scanFolders() {
    auto folders = rt::makeArray({rt::Dynamic(CORE_FOLDER)});
    if (fileExists("data/mods/full/mod.xml")) folders->items.emplace_back("data/mods/full");
    for (const std::string& root : modRoots()) {
        if (!isFolder(root)) continue;
        std::error_code ec;
        // The listing order of the file system, unsorted.
        for (fs::directory_iterator it(onDisk(root), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            if (entry == "full") continue;
            const std::string path = root + "/" + entry;
            if (isFolder(path) && fileExists(path + "/mod.xml")) folders->items.emplace_back(path);
        }
    }
    return getStoreMods(folders);
}

rt::Ref<rt::ArrayObj> ModHandler::getStoreMods(const rt::Ref<rt::ArrayObj>& folders) {
    // The store client's subscribed items: without a running client there are none.
    return folders ? folders : rt::makeArray();
}

void ModHandler::loadData(const rt::Ref<common::Settings>& settings, const rt::Dynamic& callback) {
    QUONDA_MAIN_THREAD();
    if (loading_) {
        logLine("Warning: data is still loading; a new load is refused until it has completed");
        return;
    }
    loading_ = true;
    const rt::Dynamic completion = rt::makeFunction(
        [callback](rt::Args) {
            loading_ = false;
            // What the old data and the load's own steps let go of goes after this frame.
            FrameCollection::afterLoad();
            if (!callback.isNull()) rt::call(callback, {});
            return rt::Dynamic();
        },
        0);
    try {
        platform::Assets::setRoots(folderBase, {"data", "import", ".modio/mods"});
        EventHandler::getResource = rt::makeFunction(
            [](rt::Args a) {
                return rt::Dynamic(getResource(rt::argToString(rt::argOr(a, 0)), rt::argToString(rt::argOr(a, 1))));
            },
            2);
        ensureFallbackSkins();
        requests = 1000;
        modInfo = rt::make<rt::StringMap>();
        for (rt::Ref<rt::ArrayObj>* list : {&entries, &assetsLoaded, &mods}) {
            if (!*list) *list = rt::makeArray();
            (*list)->items.clear();
        }
        // Every new variable map takes the data's names (ModHandler.addVars): the old load's
        // must go first, or its procedures and values would pass into this one and each
        // definition of the new data would count as overwriting itself.
        vars = nullptr;
        vars = EventHandler::createVariables();
        enabled = rt::make<rt::StringMap>();
        rt::Ref<rt::ArrayObj> folders = scanFolders();
        rt::Ref<rt::StringMap> table = createActionMap();
        setLoadingMod(rt::String("data/ui/ui.xml"));
        EventHandler::parse(rt::String("data/ui/ui.xml"), table,
                            rt::makeFunction(
                                [settings, folders, table, completion](rt::Args a) {
                                    const rt::Dynamic& text = rt::argOr(a, 0);
                                    loadMods(settings, folders, table, completion,
                                             text.isNull() ? rt::String() : rt::toText(text));
                                    return rt::Dynamic();
                                },
                                1),
                            vars);
    } catch (...) {
        // A load that cannot start must not block every later one.
        loading_ = false;
        throw;
    }
}

void ModHandler::loadMods(const rt::Ref<common::Settings>& settings, const rt::Ref<rt::ArrayObj>& folders,
                          const rt::Ref<rt::StringMap>& table, const rt::Dynamic& callback, const rt::String& warning) {
    rt::Ref<rt::ArrayObj> list = folders ? folders : rt::makeArray();
    keepCore(settings);
    requests = common::Assets::requests;
    for (const rt::Dynamic& f : list->items) {
        const rt::String folder = rt::argToString(f);
        if (storedFalse(settings, folder)) continue;
        int32_t count = GUESS_REQS;
        storedInt(settings, "r:" + folder.str(), count);
        requests = rt::wrapAdd(requests, rt::wrapAdd(1, count));
    }
    if (!warning.isNull()) logLine("Warning " + warning.str());
    if (!mods) mods = rt::makeArray();
    readNextDescription(settings, list, rt::make<common::Dequeue>(), table, callback);
}

void ModHandler::handleMods(const rt::Ref<common::Settings>& settings, const rt::Ref<common::Dequeue>& queue,
                            const rt::Ref<rt::StringMap>& table, const rt::Dynamic& callback) {
    auto run = std::make_shared<ModQueueRun>();
    run->settings = settings;
    run->queue = queue ? queue : rt::make<common::Dequeue>();
    run->table = table;
    run->callback = callback;
    queueStep(run, run->queue->size(), false);
}

void ModHandler::finishLoadMods(const rt::Ref<common::Settings>& settings) {
    const rt::String saved = storedString(settings, "language");
    const rt::String seenStore = storedString(settings, "store_language");
    const rt::String storeLanguage = storeUserLanguage();
    rt::String language;
    if (!storeLanguage.isNull() && storeLanguage != seenStore) {
        if (settings) settings->get(rt::String("store_language"))->setString(rt::Dynamic(storeLanguage));
        language = rt::toText(common::Lang::getDefaultLanguage());
    } else if (!saved.isNull() && common::Lang::languages && common::Lang::languages->exists(saved)) {
        language = saved;
    } else {
        language = rt::toText(common::Lang::getDefaultLanguage());
    }
    common::Lang::setLang(language);
    if (!dispatcher) dispatcher = rt::make<event::EventDispatcher>();
    auto reload = rt::make<event::Event>(rt::String(RELOAD));
    dispatcher->dispatchEvent(reload.get());
}

void ModHandler::checkRequests(const rt::Dynamic& callback) {
    if (common::Assets::requests_complete != common::Assets::requests) return;
    common::Assets::onRequestComplete = rt::Dynamic();
    assetsArrived(callback);
}

void ModHandler::onAssetsLoaded() {
    if (!assetsLoaded) return;
    // A script may add to the list while it runs; the elements of this moment run.
    const std::vector<rt::Dynamic> elements = assetsLoaded->items;
    for (const rt::Dynamic& e : elements) {
        rt::Ref<platform::Xml> element = e.asRef<platform::Xml>();
        // A failing script is reported and the others still run: the load must complete.
        try {
            EventHandler::executeOrThrow(element, rt::String(), vars, nullptr);
        } catch (...) {
            EventHandler::reportScriptError(element ? EventHandler::sourceText(element, rt::String()) : rt::String());
        }
    }
}

// ---- load order -----------------------------------------------------------------------------

rt::String ModHandler::modNameToId(const rt::String& name) {
    if (name.isNull()) return rt::String("null");
    std::string id = name.str();
    for (char& ch : id) {
        if (ch == ' ')
            ch = '_';
        else if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return rt::String(id);
}

bool ModHandler::defaultShouldEnable(const rt::Ref<ModInfo>& info) {
    return info && !info->path.isNull() && info->shouldEnable();
}

bool ModHandler::checkRequires(const rt::Ref<ModInfo>& info, bool strict) {
    ModInfo& i = *rt::checkNotNull(info.get());
    auto isEnabled = [](const rt::Dynamic& name) { return enabled && enabled->exists(rt::StringMap::keyOf(name)); };
    if (i.requires_)
        for (const rt::Dynamic& name : i.requires_->items)
            if (!isEnabled(name)) return false;
    if (strict && i.load_after) {
        // Walked on a copy: shouldEnable may be a script's, which can change the list meanwhile.
        const std::vector<rt::Dynamic> after = i.load_after->items;
        for (const rt::Dynamic& name : after) {
            rt::Ref<ModInfo> other =
                modInfo ? modInfo->get(modNameToId(rt::argToString(name))).asRef<ModInfo>() : nullptr;
            if (other && rt::toBool(rt::call(shouldEnable, {rt::Dynamic(other)})) && !isEnabled(name)) return false;
        }
    }
    return true;
}

rt::Ref<rt::ArrayObj> ModHandler::missingRequires(const rt::Ref<ModInfo>& info) {
    auto out = rt::makeArray();
    ModInfo& i = *rt::checkNotNull(info.get());
    if (i.requires_)
        for (const rt::Dynamic& name : i.requires_->items)
            if (!enabled || !enabled->exists(rt::StringMap::keyOf(name))) out->items.push_back(name);
    return out;
}

}  // namespace quonda::data
