// ModHandler: the table of the engine's data element kinds.

#include <string>

#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/DataKind.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/SkinMakers.h"
#include "quonda/data/SoundDefinitions.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Neighbors.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::data {

using eventscript::EventHandler;
using eventscript::IXml;

namespace {

using Kind = void (*)(const rt::Ref<platform::Xml>& element, const rt::String& path);

// Wraps a native handler as a two-argument script function, so the table can hold it next to bound
// methods and whatever function values a game adds. The handler's own result is void, so the
// wrapper answers null.
rt::Dynamic kindFunction(Kind kind) {
    return rt::makeFunction(
        [kind](rt::Args a) {
            kind(rt::argOr(a, 0).asRef<platform::Xml>(), rt::argToString(rt::argOr(a, 1)));
            return rt::Dynamic();
        },
        2);
}

// A null element fails at this check. The value stays a Dynamic so that callers can tell a missing
// attribute (null) from a text, which several kinds use to choose their path.
rt::Dynamic attrOf(const rt::Ref<platform::Xml>& element, const char* name) {
    return rt::checkNotNull(element.get())->get(rt::String(name));
}

// Reads the element's own attribute and not a merged view, so an id present only on an "extends"
// parent is not seen here.
rt::String idOf(const rt::Ref<platform::Xml>& element) {
    return rt::argToString(attrOf(element, "id"));
}

std::string shown(const rt::Dynamic& v) {
    return rt::toText(v).str();
}

// The resolved name of a resource attribute, through the runner's resolver.
rt::String resolved(const rt::String& path, const rt::Dynamic& name) {
    // Goes through the function value held by EventHandler, whereas fontKind and tilesheetKind
    // call ModHandler::getResource directly. A change to one route does not reach the other.
    return rt::toText(rt::call(EventHandler::getResource, {rt::Dynamic(path), name}));
}

// Entries are stored as views, so the lookup returns the parent view itself and makeXML2 fits;
// makeXML would read an "xml" field from it. Parents are looked up while the element is being
// read, so one declared later is not found and the entry stays unmerged, without a message.
void entryKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    const rt::Dynamic lookup =
        rt::makeFunction([](rt::Args a) { return ModHandler::_getEntryXml(rt::argToString(rt::argOr(a, 0))); }, 1);
    rt::Ref<IXml> x = ModHandler::makeXML2(element, path, lookup, false);
    // Taken from the merged view, unlike idOf, so this is the same reading that _getEntryById
    // compares against.
    const rt::String id = x->get(rt::String("id"));
    if (!ModHandler::entries) ModHandler::entries = rt::makeArray();
    // The view is already merged at this point, so an entry that extends its own id has taken the
    // stored definition as its parent before replacing it. Replacement keeps the slot: with
    // entries a, b, c, a second b is found at index 1 and the order remains a, b, c. An unknown id
    // gives -1 and is appended.
    const int32_t at = ModHandler::_getEntryById(id);
    if (at >= 0) {
        ModHandler::logLine("Overwrite Entry: " + shown(rt::Dynamic(id)));
        ModHandler::entries->items[static_cast<size_t>(at)] = rt::Dynamic(x);
    } else {
        ModHandler::entries->items.emplace_back(x);
    }
}

// Only collects the element; nothing in it is executed here. Ids are not compared, so elements
// from several mods add up in the order they are read.
void assetsLoadedKind(const rt::Ref<platform::Xml>& element, const rt::String&) {
    if (!ModHandler::assetsLoaded) ModHandler::assetsLoaded = rt::makeArray();
    ModHandler::assetsLoaded->items.emplace_back(element);
}

void windowKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // Parents are the windows stored at this moment.
    const rt::Ref<rt::StringMap> store = ModHandler::windows;
    const rt::Dynamic lookup = rt::makeFunction(
        [store](rt::Args a) { return store ? store->get(rt::StringMap::keyOf(rt::argOr(a, 0))) : rt::Dynamic(); }, 1);
    // The merge comes before the map is made and before the new view is stored. The very first
    // window therefore finds no parent, and a window that extends its own id merges with its
    // earlier definition, not with itself.
    rt::Ref<IXml> x = ModHandler::makeXML2(element, path, lookup, false);
    if (!ModHandler::windows) ModHandler::windows = rt::make<rt::StringMap>();
    const rt::String id = x->get(rt::String("id"));
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    const rt::Dynamic extends = attrOf(element, "extends");
    // Extending one's own id counts as an amendment and is not reported. With "main" already
    // stored, id "main" extends "main" is silent, while id "main" extends "base" logs the
    // overwrite. Both replace the stored view.
    if (ModHandler::windows->exists(key) && !(extends.isString() && extends.asString() == id))
        ModHandler::logLine("Overwrite Window: " + shown(rt::Dynamic(id)));
    ModHandler::windows->set(key, rt::Dynamic(x));
}

void langKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    common::Lang::loadLanguage(element, path);
}

void fontKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // The file name is resolved at once, but the font is registered under the element's id only
    // when the callback runs. The lambda holds a reference to the element because the id is read
    // from it at that time.
    const rt::String name = ModHandler::getResource(path, rt::argToString(attrOf(element, "path")));
    common::Assets::loadFontCached(name, rt::makeFunction(
                                             [element](rt::Args a) {
                                                 const rt::Dynamic& font = rt::argOr(a, 0);
                                                 // A font that failed to load leaves the name as it was.
                                                 if (!font.isNull()) common::FontManager::set(idOf(element), font);
                                                 return rt::Dynamic();
                                             },
                                             1));
}

// A registry's lookup (id -> value) as the function the merging of "extends" calls.
template <class R>
rt::Dynamic lookupOf(R (*get)(const rt::String& id)) {
    // Being a template, it accepts registries with different return types, as long as a Dynamic
    // can be built from the result. It captures a plain function pointer, so the registry is asked
    // at the moment of merging.
    return rt::makeFunction([get](rt::Args a) { return rt::Dynamic(get(rt::argToString(rt::argOr(a, 0)))); }, 1);
}

void tilesheetKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // The sheet is registered under its resolved resource name, while the "extends" text is handed
    // to AutoTileBitmap::getXml as written.
    const rt::String key = ModHandler::getResource(path, idOf(element));
    rt::Ref<IXml> view = ModHandler::makeXML2(element, path, lookupOf(&tile::AutoTileBitmap::getXml), false);
    tile::Tile::loadTilesheet(key, view);
}

// No view is built here, so "extends" is not merged at this step; the raw element goes to the tile
// registry together with its path.
void tileKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    tile::Tile::setTile(idOf(element), path, element);
}

void animationKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // Unlike the other merging kinds, an animation's own children follow its parent's.
    rt::Ref<IXml> view = ModHandler::makeXML(element, path, lookupOf(&tile::TileAnimation::get), true);
    tile::TileAnimation::setAnimation(idOf(element), view);
}

void volumeKind(const rt::Ref<platform::Xml>& element, const rt::String&) {
    SoundDefinitions::loadVolume(element);
}

void soundKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    SoundDefinitions::loadSound(element, path);
}

void musicKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // Without the sound room there is no lookup, as there was no registry to look in.
    const rt::Dynamic lookup =
        SoundDefinitions::installed()
            ? rt::makeFunction([](rt::Args a) { return SoundDefinitions::getMusic(rt::argOr(a, 0)); }, 1)
            : rt::Dynamic();
    rt::Ref<IXml> view = ModHandler::makeXML(element, path, lookup, false);
    SoundDefinitions::loadMusic(view);
}

// ---- skins ------------------------------------------------------------------------------------

struct SkinKind {
    const char* overwrite;  // the message of a repeated id
    // Points at the class member and not at a map, so a map that was replaced or reset since is
    // still the one written to.
    rt::Ref<rt::StringMap>* map;
    // Answers with a fallback skin for an unknown id, so an "equals" that names no stored skin
    // still stores something.
    rt::Dynamic (*lookup)(const rt::String& id);
    rt::Dynamic (*make)(const rt::Ref<platform::Xml>& element);  // the skin read whole, or null for window skins
};

// The first steps every skin kind shares; false when the element is done with.
bool skinPrelude(const SkinKind& k, const rt::Ref<platform::Xml>& element, rt::String& id) {
    // An element without an id is dropped silently. A true result promises that id is filled in
    // and the map exists, while any earlier skin of that id stays in place until the caller stores
    // the new one.
    const rt::Dynamic given = attrOf(element, "id");
    if (given.isNull()) return false;
    id = rt::argToString(given);
    if (!*k.map) *k.map = rt::make<rt::StringMap>();
    if ((*k.map)->exists(id)) ModHandler::logLine(std::string(k.overwrite) + id.str());
    const rt::Dynamic equals = attrOf(element, "equals");
    if (equals.isNull()) return true;
    // The alias is the skin of this moment (or the fallback); later changes do not reach it.
    (*k.map)->set(id, k.lookup(rt::argToString(equals)));
    return false;
}

// For children a window skin cannot do without: a missing one throws with the skin's id in the
// message. Further children of the same name are ignored.
rt::Ref<platform::Xml> firstChildNamed(const rt::Ref<platform::Xml>& element, const char* name, const rt::String& id) {
    const rt::Dynamic found = element->elementsNamed(rt::String(name));
    auto* list = found.as<rt::ArrayObj>();
    if (!list || list->items.empty()) rt::throwError("windowUI \"" + id.str() + "\" has no " + name + " element");
    return list->items.front().asRef<platform::Xml>();
}

rt::Dynamic boundsOf(const rt::Ref<platform::Xml>& element, const char* name, const rt::String& id) {
    return SkinMakers::rect(firstChildNamed(element, name, id), ModHandler::vars);
}

// Returns a borrowed pointer, null when the value is not a rectangle. The Dynamic must outlive its
// use, which is why sheetFactory keeps each bounds value in a local.
display::Rectangle2D* rectOf(const rt::Dynamic& bounds) {
    return bounds.as<display::Rectangle2D>();
}

// A knob or nine-slice factory read from a window skin element.
rt::Dynamic sheetFactory(const rt::Ref<platform::Xml>& element, const rt::String& id) {
    const rt::Ref<rt::StringMap>& vars = ModHandler::vars;
    const rt::Dynamic outer = boundsOf(element, "outerBounds", id);
    const rt::Dynamic knobs = element->elementsNamed(rt::String("knobBounds"));
    // The presence of a "knobBounds" child alone decides the shape. A knob needs just the outer
    // bounds and its four numbers; the inner and center bounds, "alpha", "repeat" and "include"
    // are then never read.
    if (auto* list = knobs.as<rt::ArrayObj>(); list && !list->items.empty()) {
        rt::Ref<platform::Xml> k = list->items.front().asRef<platform::Xml>();
        auto num = [&](const char* n) { return EventHandler::evalFloat(k, rt::String(n), vars, nullptr); };
        // Evaluated in this order: the scripts may have effects.
        const double top = num("top"), bottom = num("bottom"), midSt = num("mid_st"), midEnd = num("mid_end");
        // The parameter order differs from the evaluation order above. The values go through
        // locals because C++ does not fix the order in which call arguments are evaluated.
        return SkinMakers::knob(rectOf(outer), top, midSt, midEnd, bottom);
    }
    const rt::Dynamic inner = boundsOf(element, "innerBounds", id);
    const rt::Dynamic center = boundsOf(element, "centerBounds", id);
    const rt::Dynamic alpha = EventHandler::executeOrReport(element, rt::String("alpha"), vars, nullptr);
    const int32_t repeat = SkinMakers::parseRepeat(rt::argToString(attrOf(element, "repeat")));
    const int32_t include = tile::Neighbors::loadMask(rt::argToString(attrOf(element, "include")));
    // Only a script that returns a Mutable selects the fading variant; every other result, null
    // included, gives the plain stretch.
    if (auto* fade = alpha.as<common::mutable_::Mutable>())
        return SkinMakers::alphaStretch(rectOf(outer), rectOf(inner), rectOf(center),
                                        rt::Ref<common::mutable_::Mutable>(fade), repeat, include);
    return SkinMakers::stretch(rectOf(outer), rectOf(inner), rectOf(center), repeat, include);
}

// This descriptor has no make function because windowUIKind builds the skin itself. It must not be
// used with xmlSkinKind, which calls make unconditionally.
const SkinKind kWindowSkin{"Overwrite Window UI: ", &ModHandler::window_ui, &ModHandler::getWindowUI, nullptr};
const SkinKind kButtonSkin{"Overwrite Button UI: ", &ModHandler::button_ui, &ModHandler::getButtonUI,
                           &SkinMakers::buttonSkin};
const SkinKind kScrollSkin{"Overwrite Scroll UI: ", &ModHandler::scroll_ui, &ModHandler::getScrollUI,
                           &SkinMakers::scrollSkin};
const SkinKind kProgressSkin{"Overwrite Progress UI: ", &ModHandler::progress_ui, &ModHandler::getProgressUI,
                             &SkinMakers::progressSkin};

void windowUIKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    rt::String id;
    if (!skinPrelude(kWindowSkin, element, id)) return;
    // A "color" attribute settles the skin alone: the bounds children and "sheet" are not looked
    // at, and no image is requested.
    if (!attrOf(element, "color").isNull()) {
        const int32_t color = EventHandler::evalColor(element, rt::String("color"), ModHandler::vars, nullptr);
        const rt::Dynamic inc = attrOf(element, "incAlpha");
        const bool incAlpha = inc.isString() && inc.asString().view() == "true";
        const rt::Dynamic solid = SkinMakers::solid(color, incAlpha);
        rt::scratch(ModHandler::window_ui).set(id, solid);
        return;
    }
    // Built before anything is stored, so when a required child is missing the throw leaves the
    // previous skin of this id in the map.
    const rt::Dynamic factory = sheetFactory(element, id);
    // The factory exists from now on; its image arrives later.
    rt::scratch(ModHandler::window_ui).set(id, factory);
    // The callback holds the factory itself and does not look the id up again. If the id is
    // redefined before the image arrives, the image still goes to the factory it was requested
    // for.
    common::Assets::loadImageCached(resolved(path, attrOf(element, "sheet")), rt::makeFunction(
                                                                                  [factory](rt::Args a) {
                                                                                      SkinMakers::setSheet(
                                                                                          factory, rt::argOr(a, 0));
                                                                                      return rt::Dynamic();
                                                                                  },
                                                                                  1));
}

// The descriptor is a template argument because kindFunction takes a plain function pointer, which
// cannot carry captured state; each skin kind thus gets a function of its own.
template <const SkinKind& K>
void xmlSkinKind(const rt::Ref<platform::Xml>& element, const rt::String&) {
    rt::String id;
    if (!skinPrelude(K, element, id)) return;
    // Made before the store, so a skin that throws while being read leaves the earlier one in
    // place.
    const rt::Dynamic skin = K.make(element);
    rt::scratch(*K.map).set(id, skin);
}

void transitionKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // A data type without a kind script. The rest of parseDataExpr still applies: "equals"
    // aliases, "extends" merging and the element's own "init" children.
    ModHandler::parseDataExpr(rt::String("transition"), nullptr, element, path);
}

void markImage(rt::Dynamic& map, const rt::Ref<platform::Xml>& element, const rt::String& path) {
    // Anything that is not a map, null included, is replaced by an empty one; an existing map of
    // another MapObj type is kept and written to. The map is fetched again on the next line
    // because it may have just been replaced.
    if (!map.as<rt::MapObj>()) map = rt::Dynamic(rt::make<rt::StringMap>());
    // Keyed by the resolved name, obtained the same way as the "sheet" name in windowUIKind, so
    // both spell the same image alike.
    map.as<rt::MapObj>()->mapSet(rt::Dynamic(resolved(path, attrOf(element, "id"))), rt::Dynamic(true));
}

void readableImageKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    markImage(common::Assets::readableImages, element, path);
}

void generateMipmapsKind(const rt::Ref<platform::Xml>& element, const rt::String& path) {
    markImage(common::Assets::generateMipmaps, element, path);
}

}  // namespace

rt::Ref<rt::StringMap> ModHandler::createActionMap() {
    auto table = rt::make<rt::StringMap>();
    table->set("entry", kindFunction(entryKind));
    table->set("assetsLoaded", kindFunction(assetsLoadedKind));
    // The handler receives this same table, not a copy, so it shares every later change to it.
    table->set("data", rt::bindMethod(rt::make<DataKind>(table), &DataKind::declare));
    table->set("window", kindFunction(windowKind));
    table->set("lang", kindFunction(langKind));
    table->set("font", kindFunction(fontKind));
    table->set("tilesheet", kindFunction(tilesheetKind));
    table->set("tile", kindFunction(tileKind));
    table->set("animation", kindFunction(animationKind));
    table->set("volume", kindFunction(volumeKind));
    table->set("sound", kindFunction(soundKind));
    table->set("music", kindFunction(musicKind));
    table->set("windowUI", kindFunction(windowUIKind));
    table->set("buttonUI", kindFunction(xmlSkinKind<kButtonSkin>));
    table->set("scrollUI", kindFunction(xmlSkinKind<kScrollSkin>));
    table->set("progressUI", kindFunction(xmlSkinKind<kProgressSkin>));
    table->set("transition", kindFunction(transitionKind));
    table->set("readableImage", kindFunction(readableImageKind));
    table->set("generateMipmaps", kindFunction(generateMipmapsKind));
    // Called last, so the game's function finds the engine's kinds already in place and replaces
    // one by setting the same name. It works on the table directly; its return value is ignored.
    if (!addActionEntries.isNull()) rt::call(addActionEntries, {rt::Dynamic(table)});
    return table;
}

}  // namespace quonda::data
