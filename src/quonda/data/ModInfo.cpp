/*
 * Reads a mod folder's mod.xml into a ModInfo, and later takes the result of running the mod's
 * init element. A table that maps element names to small handlers fills the fields, and children
 * without a row in it are kept aside as scripts for runDescriptionScripts. Results travel through
 * callbacks, so the closures hold references that keep the object alive between steps. A mod
 * counts as enabled for the others only after completeEnable has entered its name in
 * ModHandler::enabled. The player's stored choice is separate from that: it lives in the settings
 * under the folder path.
 */
#include "quonda/data/ModInfo.h"

#include <string>
#include <utility>

#include "platform/Xml.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/data/LoaderHost.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"

namespace quonda::data {

using eventscript::ENode;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::MapEventHandler;
using eventscript::XmlPath;

namespace {

// The position given to the trace is the same for each caller here, so the text itself has to say
// which mod or file it is about.
void traceLine(const std::string& text) {
    common::TraceOutput::trace(rt::Dynamic(text),
                               common::TraceOutput::position("ModHandler.cpp", 0, "ModInfo", "completeEnable"));
}

// A mod whose description has no name can still be logged: a null string becomes the word null.
std::string textOr(const rt::String& s) {
    return s.isNull() ? std::string("null") : s.str();
}

// A handler of one "mod.xml" element: an element row (kept whole) or a text row.
rt::Dynamic elementRow(const rt::Ref<ModInfo>& info, rt::Ref<platform::Xml> ModInfo::*field) {
    // The member pointer lets one function serve both init and details. The element is stored, not
    // run, and a repeated element replaces the earlier one.
    return rt::makeFunction(
        [info, field](rt::Args a) {
            (*info).*field = rt::argOr(a, 0).asRef<platform::Xml>();
            return rt::Dynamic();
        },
        2);
}

// A text of the description held to MAX_TEXT_BYTES, cut on a character's first byte, with a
// line naming the file and the element when it was cut: every page that shows the mod lays
// these texts out, the mod list one row each.
rt::String boundedText(const ModInfo& info, const rt::Ref<platform::Xml>& element) {
    // The limit applies to the text after getText has escaped it, since that is the form that is
    // stored and shown.
    const rt::String text = ModInfo::getText(element);
    const std::string_view all = text.view();
    if (all.size() <= ModInfo::MAX_TEXT_BYTES) return text;
    // The text is longer than the limit here, so all[cut] is in range. UTF-8 continuation bytes
    // have 10 as their top bits; the loop steps back over them, so the character that crosses the
    // limit is dropped whole. With a three-byte character starting at MAX_TEXT_BYTES - 1, all[cut]
    // is its second byte, cut moves back by one to its first byte and stops there.
    size_t cut = ModInfo::MAX_TEXT_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(all[cut]) & 0xC0) == 0x80) --cut;
    // The element needs no null test at this point: getText has already put it through
    // checkNotNull.
    traceLine("WARNING: " + info.path.str() + "/mod.xml: the " + element->get_nodeName().str() + " is cut to " +
              std::to_string(cut) + " of its " + std::to_string(all.size()) + " bytes");
    return rt::String(all.substr(0, cut));
}

// Stores a single text: when the element occurs twice, the later one wins. The handler is declared
// with two arguments but reads only the first, the element.
rt::Dynamic textRow(const rt::Ref<ModInfo>& info, rt::String ModInfo::*field) {
    return rt::makeFunction(
        [info, field](rt::Args a) {
            (*info).*field = boundedText(*info, rt::argOr(a, 0).asRef<platform::Xml>());
            return rt::Dynamic();
        },
        2);
}

// Appends instead of replacing, so each element adds one entry: a requires element with A and
// another with B give the list A, B. Commas are not split and duplicates stay. The list must
// already exist, which the constructor sees to.
rt::Dynamic listRow(const rt::Ref<ModInfo>& info, rt::Ref<rt::ArrayObj> ModInfo::*field) {
    return rt::makeFunction(
        [info, field](rt::Args a) {
            const rt::String text = boundedText(*info, rt::argOr(a, 0).asRef<platform::Xml>());
            ((*info).*field)->items.emplace_back(text);
            return rt::Dynamic();
        },
        2);
}

// The stored enable choice of a folder: 1 true, 0 false, -1 none.
int storedChoice(const rt::Ref<common::Settings>& settings, const rt::String& path) {
    if (!settings) return -1;
    rt::Ref<common::Data> d = settings->get(path);
    // A stored value that is not a Bool counts as no choice at all, not as false.
    if (!d || !d->isBool()) return -1;
    return rt::toBool(d->getBool()) ? 1 : 0;
}

}  // namespace

// The three lists are made here because the handlers of listRow append to them without a null
// test.
ModInfo::ModInfo(rt::Ref<common::Settings> settings_)
    : requires_(rt::makeArray()), load_after(rt::makeArray()), tags(rt::makeArray()), settings(std::move(settings_)) {}

// Reads only the first child node, so text that follows a nested element is not included. An
// element with no content has no first child and fails at checkNotNull; it does not give an empty
// text.
rt::String ModInfo::getText(const rt::Ref<platform::Xml>& element) {
    rt::Ref<platform::Xml> first = rt::checkNotNull(element.get())->firstChild();
    return common::Lang::escape(rt::checkNotNull(first.get())->get_nodeValue());
}

// The keys are the element names of mod.xml, which differ from some fields: loadAfter fills
// load_after and tag fills tags. The table also decides what is a script, because load_ holds back
// each child whose name has no row here. Adding a row therefore stops elements of that name from
// running as scripts.
rt::Ref<rt::StringMap> ModInfo::descriptionTable() {
    auto t = rt::make<rt::StringMap>();
    // The rows hold the description: a script may keep the table beyond this read.
    const rt::Ref<ModInfo> self(this);
    t->set("name", textRow(self, &ModInfo::name));
    t->set("description", textRow(self, &ModInfo::description));
    t->set("author", textRow(self, &ModInfo::author));
    t->set("version", textRow(self, &ModInfo::version));
    t->set("website", textRow(self, &ModInfo::website));
    t->set("disableWarning", textRow(self, &ModInfo::disableWarning));
    t->set("versionCheck", textRow(self, &ModInfo::versionCheck));
    t->set("requires", listRow(self, &ModInfo::requires_));
    t->set("loadAfter", listRow(self, &ModInfo::load_after));
    t->set("tag", listRow(self, &ModInfo::tags));
    t->set("init", elementRow(self, &ModInfo::init));
    t->set("details", elementRow(self, &ModInfo::details));
    return t;
}

// The callback receives the ModInfo, or null both for a failed read and for a description without
// an init element. It has to be called in each case, because the folder loop of the loader goes on
// to the next mod only from there.
void ModInfo::load(const rt::Ref<common::Settings>& settings, const rt::String& path, const rt::Dynamic& callback) {
    auto info = rt::make<ModInfo>(settings);
    info->load_(path,
                 rt::makeFunction(
                     [info, callback](rt::Args a) {
                         const rt::Dynamic& error = rt::argOr(a, 0);
                         if (!error.isNull()) {
                             // A description that could not be read has no name yet: its
                             // folder tells the modder which one failed.
                             const std::string which = info->name.isNull() ? textOr(info->path) : info->name.str();
                             traceLine("Failed to load mod: " + which + "\n" + rt::toText(error).str());
                             rt::call(callback, {rt::Dynamic()});
                         } else {
                             // A missing init is not treated as an error: the caller gets null,
                             // and no line is logged here.
                             rt::call(callback, {info->init ? rt::Dynamic(info) : rt::Dynamic()});
                         }
                         return rt::Dynamic();
                     },
                     1));
}

// onComplete receives null on success and an error text otherwise. The text comes from one of
// three places: a file that gave no text, a parse error, or an exception while the elements are
// handled.
void ModInfo::load_(const rt::String& path_, const rt::Dynamic& onComplete) {
    // Set before anything can fail, since load names the folder in its message when the mod has no
    // name yet.
    path = path_;
    descriptionScripts = rt::makeArray();
    const rt::String file(path.str() + "/mod.xml");
    // The text may arrive after the caller has let go of the object, so the closure holds a
    // counted reference and not the bare this.
    rt::Ref<ModInfo> self(this);
    EventHandler::loadText(file, rt::makeFunction(
                                     [self, file, onComplete](rt::Args a) {
                                         const rt::Dynamic& text = rt::argOr(a, 0);
                                         if (text.isNull()) {
                                             rt::call(onComplete, {rt::Dynamic("File not found: " + file.str())});
                                             return rt::Dynamic();
                                         }
                                         rt::Ref<platform::Xml> doc;
                                         try {
                                             doc = platform::Xml::parse(rt::toText(text));
                                         } catch (const rt::ScriptException& e) {
                                             // The reader's own error, with its line, under the
                                             // file's name, as a data error names its file.
                                             rt::call(onComplete, {rt::Dynamic("File: " + file.str() + "\nError: " +
                                                                               rt::toText(e.value()).str())});
                                             return rt::Dynamic();
                                         }
                                         // Declared outside the try so that the catch can see how
                                         // far the setup got: once a handler exists the error ends
                                         // the read through its finish, before that it goes
                                         // straight to onComplete.
                                         rt::Ref<MapEventHandler> handler;
                                         try {
                                             doc->set_userData(rt::Dynamic(file));
                                             rt::Ref<platform::Xml> root = doc->firstElement();
                                             rt::Ref<rt::StringMap> table = self->descriptionTable();
                                             // Every other child is held back: it runs as an event
                                             // script only once the loader knows the mod is enabled.
                                             if (root) {
                                                 const rt::Dynamic hold = rt::makeFunction(
                                                     [self](rt::Args h) {
                                                         self->descriptionScripts->items.push_back(rt::argOr(h, 0));
                                                         return rt::Dynamic();
                                                     },
                                                     2);
                                                 // Kept in a local so that the array outlives the
                                                 // loop, which walks it through a plain pointer.
                                                 const rt::Dynamic children = root->elements();
                                                 for (const rt::Dynamic& c : children.as<rt::ArrayObj>()->items) {
                                                     const rt::String n = c.as<platform::Xml>()->get_nodeName();
                                                     // The exists test protects the rows of
                                                     // descriptionTable, and also means a name that
                                                     // occurs several times gets its hold row once. With
                                                     // the children name, init, foo and foo, only foo is
                                                     // added.
                                                     if (!table->exists(n)) table->set(n, hold);
                                                 }
                                             }
                                             auto view = rt::make<XmlPath>(root, EventHandler::folderOf(file));
                                             // The table must be complete before start. No
                                             // variable map is passed, unlike in enable, where the
                                             // init element gets the caller's.
                                             handler = rt::make<MapEventHandler>(rt::Ref<IXml>(view), table, onComplete,
                                                                                 nullptr);
                                             handler->sourceFile = file;
                                             handler->start();
                                         } catch (...) {
                                             // Fetched inside the catch block, while the exception
                                             // is still the current one.
                                             const rt::Dynamic error = EventHandler::caughtError();
                                             common::Utils::printExceptionTrace(error);
                                             if (handler)
                                                 handler->finish(rt::Dynamic(rt::toText(error)));
                                             else
                                                 rt::call(onComplete, {rt::Dynamic(rt::toText(error))});
                                         }
                                         return rt::Dynamic();
                                     },
                                     1));
}

// done is called at once when nothing is held; otherwise it is handed on to handleElements.
// Callers can rely on it for their next step either way.
void ModInfo::runDescriptionScripts(const rt::Ref<rt::StringMap>& variables, const rt::Dynamic& done) {
    if (!descriptionScripts || descriptionScripts->items.empty()) {
        rt::call(done, {});
        return;
    }
    // The list is swapped for an empty one before the scripts run, so a second call, even one made
    // from one of these scripts, finds nothing left and just calls done.
    rt::Ref<rt::ArrayObj> held = descriptionScripts;
    descriptionScripts = rt::makeArray();  // each held script runs once
    auto nodes = rt::make<ENode>(XmlPath::iterate(rt::Dynamic(held)), rt::String(path.str() + "/"), rt::Dynamic());
    EventHandler::handleElements(rt::Dynamic(nodes), rt::Dynamic(), done, variables, nullptr);
}

// Only a stored false disables a mod. storedChoice gives -1 for a folder with no choice yet, which
// is not 0, so a newly added mod starts out enabled.
bool ModInfo::shouldEnable() {
    if (path.isNull()) return false;
    return storedChoice(settings, path) != 0;
}

// Returns true only when something was written. With no choice stored, setting true still writes,
// because -1 differs from 1, although shouldEnable gave true already. Only the setting changes:
// the enabled field and ModHandler::enabled keep the state of the current load.
bool ModInfo::setEnabled(bool value) {
    if (path.isNull() || !settings) return false;
    if (storedChoice(settings, path) == (value ? 1 : 0)) return false;
    settings->get(path)->setBool(rt::Dynamic(value));
    settings->flush();
    return true;
}

// Returns the handler without starting it, so the caller must call start. When it finishes,
// completeEnable runs first and then passes true or false to the callback.
rt::Ref<MapEventHandler> ModInfo::enable(const rt::Ref<rt::StringMap>& table, const rt::Dynamic& callback,
                                         const rt::Ref<rt::StringMap>& variables) {
    auto view = rt::make<XmlPath>(init, rt::String(path.str() + "/"));
    rt::Ref<ModInfo> self(this);
    auto handler = rt::make<MapEventHandler>(rt::Ref<IXml>(view), table,
                                             rt::makeFunction(
                                                 [self, callback](rt::Args a) {
                                                     self->completeEnable(callback, rt::argOr(a, 0));
                                                     return rt::Dynamic();
                                                 },
                                                 1),
                                             variables);
    handler->sourceFile = rt::String(path.str() + "/mod.xml");
    return handler;
}

void ModInfo::completeEnable(const rt::Dynamic& callback, const rt::Dynamic& err) {
    if (!err.isNull()) {
        error = true;
        traceLine("Failed to load mod: " + textOr(name) + "\n" + rt::toText(err).str());
        rt::call(callback, {rt::Dynamic(false)});
        return;
    }
    traceLine("Enable Mod: " + textOr(name));
    enabled = true;
    if (!ModHandler::enabled) ModHandler::enabled = rt::make<rt::StringMap>();
    // The name must be registered before the callback runs: the callback continues the load queue,
    // which tests the next mod's requirements against this map. The key is made with keyOf, as in
    // checkRequires, and not with modNameToId, which would turn Big Map into big_map.
    ModHandler::enabled->set(rt::StringMap::keyOf(rt::Dynamic(name)), rt::Dynamic(true));
    rt::call(callback, {rt::Dynamic(true)});
}

// Builds the mod's details into the container and returns the height the layout asks for, or 0
// when there is no layout. The mod's own details element takes precedence over the shared
// defaultModInfo. The first argument is not read.
int32_t ModInfo::addInfo(const rt::Dynamic&, const rt::Dynamic& container, int32_t width, int32_t x, int32_t y) {
    rt::Ref<IXml> layout;
    if (details)
        layout = rt::make<XmlPath>(details, rt::String(path.str() + "/"));
    else if (ModHandler::vars)
        layout = ModHandler::vars->get("defaultModInfo").asRef<IXml>();
    if (!layout) return 0;
    rt::Ref<rt::StringMap> variables = EventHandler::createVariables();
    auto locals = rt::make<script::Locals>();
    // Layout expressions can use these two names. Through this, the shared default layout reaches
    // the texts of whichever mod is being shown.
    locals->put(script::Names::intern("this"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic(this))));
    locals->put(script::Names::intern("width"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic::fromInt(width))));
    const rt::Dynamic build = LoaderHost::elementBuilder();
    // The closure captures the locals of addInfo by reference, so it must not be kept or called
    // after addInfo returns.
    const rt::Dynamic onElement = rt::makeFunction(
        [&](rt::Args a) {
            // Without a builder no objects are made, but the elements are still walked and the
            // height below is still evaluated.
            if (build.isNull()) return rt::Dynamic(true);
            auto view = rt::make<XmlPath>(rt::argOr(a, 0).asRef<platform::Xml>(), rt::argToString(rt::argOr(a, 1)));
            const rt::Dynamic made = rt::call(build, {rt::Dynamic(view), rt::Dynamic(variables), rt::Dynamic(locals)});
            if (auto* object = made.as<display::DisplayObject>()) {
                // The offset is added to the position the layout gave: an object built at x 10
                // with an x argument of 200 ends up at 210.
                object->set_x(object->get_x() + x);
                object->set_y(object->get_y() + y);
                const rt::Dynamic child[] = {made};
                // By name: addInfo is script-visible, and a script calling it may hand in its own
                // container object with addChild (Details hands in itself).
                rt::callMethod(container, "addChild", rt::Args(child));
            }
            return rt::Dynamic(true);
        },
        2);
    EventHandler::handleElements(layout->elements(), onElement, rt::Dynamic(), variables, locals);
    // Evaluated after the elements, with the same variables and locals, so the height expression
    // can use values that they have set.
    return EventHandler::evalIntI(layout.get(), "height", variables, locals);
}

// The strings are the names scripts use and must stay stable when a C++ member is renamed. Some
// already differ, such as requires for requires_ and __load for load_. The held scripts and
// runDescriptionScripts are not listed, so they are not offered to scripts here.
void ModInfo::reflect(rt::ClassBuilder<ModInfo>& c) {
    c.name("com.brellwick.quonda.ModInfo")
        .ctor<rt::Ref<common::Settings>>()
        .field("name", &ModInfo::name)
        .field("description", &ModInfo::description)
        .field("author", &ModInfo::author)
        .field("version", &ModInfo::version)
        .field("init", &ModInfo::init)
        .field("path", &ModInfo::path)
        .field("error", &ModInfo::error)
        .field("enabled", &ModInfo::enabled)
        .field("website", &ModInfo::website)
        .field("disableWarning", &ModInfo::disableWarning)
        .field("details", &ModInfo::details)
        .field("versionCheck", &ModInfo::versionCheck)
        .field("requires", &ModInfo::requires_)
        .field("load_after", &ModInfo::load_after)
        .field("tags", &ModInfo::tags)
        .field("settings", &ModInfo::settings)
        .method("shouldEnable", &ModInfo::shouldEnable)
        .method("isEnabled", &ModInfo::isEnabled)
        .method("setEnabled", &ModInfo::setEnabled)
        .method("enable", &ModInfo::enable)
        .method("completeEnable", &ModInfo::completeEnable)
        .method("__load", &ModInfo::load_)
        .method("addInfo", &ModInfo::addInfo)
        .staticMethod("getText", &ModInfo::getText)
        .staticMethod("load", &ModInfo::load);
}

}  // namespace quonda::data
