/*
 * Holds the music definitions and decides which track of a music should play. Definitions are read
 * from XML into a registry keyed by id, and get can also wrap a registered sound as music with one
 * track. getStartTrack runs the start script and then calls getTrack, which follows the selection
 * script or else takes the first enabled track. _update repeats that choice and hands a change to
 * FadeMusic, while playNextTrack plays the choice once. Scripts work on the shared map vars,
 * refreshed before each choice.
 */
#include "quonda/sound/Music.h"

#include <utility>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/Pair.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/sound/AppLink.h"
#include "quonda/sound/FadeMusic.h"
#include "quonda/sound/FadeOutHandler.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/sound/Track.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace quonda::sound {

using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

// Never destroyed, as the other registries of definitions.
rt::Dynamic& Music::music = *new rt::Dynamic();
// FadeMusic sets this when a switch begins, so during a fade-out it already names the new music.
rt::Dynamic& Music::current = *new rt::Dynamic();

namespace {

rt::Ref<platform::Xml> firstNamed(IXml& xml, const char* name) {
    for (const rt::Dynamic& e : rt::NativeIterator::drain(xml.elementsNamed(rt::String(name))))
        if (auto* element = e.as<platform::Xml>()) return rt::Ref<platform::Xml>(element);
    return nullptr;
}

void traceMusic(const std::string& text, const char* method) {
    common::TraceOutput::trace(rt::Dynamic(text), common::TraceOutput::position("Music.cpp", 0, "Music", method));
}

void reportMusicError() {
    common::Utils::printExceptionTrace(EventHandler::caughtError());
}

}  // namespace

// Leaves the fields at their defaults for fromSound, which fills them in itself.
Music::Music(rt::EmptyInit) {}

Music::Music(rt::Ref<IXml> xml_) : xml(std::move(xml_)) {
    IXml& x = *rt::checkNotNull(xml.get());
    id = x.get(rt::String("id"));
    // addTrack writes to both containers, so they must exist before the first track is read.
    tracks = rt::makeArray();
    map = rt::make<rt::StringMap>();
    for (const rt::Dynamic& v : rt::NativeIterator::drain(x.elementPathsNamed(rt::String("track")))) {
        auto* view = v.as<XmlPath>();
        if (!view) continue;
        addTrack(Track::fromXML(rt::Ref<Music>(this), rt::Ref<IXml>(view), view->path));
    }
    if (rt::Ref<platform::Xml> e = firstNamed(x, "selectTrack")) selectTrack = EventHandler::parseXml(e);
    if (rt::Ref<platform::Xml> e = firstNamed(x, "onStart")) onStart = EventHandler::parseXml(e);
    // Music without track elements is read as a single track from its own element.
    if (tracks->items.empty()) addTrack(Track::fromXML(rt::Ref<Music>(this), xml, x.getPathForAttr(rt::String("id"))));
    vars = AppLink::createVariables();
    // The init scripts below run on this map, so its "this" entry has to be there first.
    vars->set(rt::String("this"), rt::Dynamic(this));
    std::vector<rt::Ref<platform::Xml>> inits;
    for (const rt::Dynamic& e : rt::NativeIterator::drain(x.elementsNamed(rt::String("init"))))
        if (auto* element = e.as<platform::Xml>()) inits.emplace_back(element);
    for (const auto& e : inits) {
        // Caught one by one, so a failing script is reported and the next one still gets its turn.
        try {
            EventHandler::executeOrThrow(e, rt::String(), vars, nullptr);
        } catch (...) {
            EventHandler::reportScriptError(EventHandler::sourceText(e, rt::String()));
        }
    }
}

// The map serves as a set of track ids, which _update asks whether a playing track belongs to this
// music. Tracks with the same id share one entry there but both stay in the list, where getById
// finds the first.
void Music::addTrack(const rt::Ref<Track>& track) {
    map->set(rt::StringMap::keyOf(rt::Dynamic(track->id)), rt::Dynamic(true));
    tracks->items.emplace_back(track);
}

// Null matches only null, and apart from that only strings can match: two equal numbers are not
// the same id.
bool Music::sameId(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.isString() && b.isString() && a.stringView() == b.stringView();
}

Music* Music::currentMusic() {
    return current.as<Music>();
}

rt::Ref<Music> Music::find(const rt::Dynamic& id) {
    auto* defs = music.as<rt::StringMap>();
    if (id.isNull() || !defs) return nullptr;
    return defs->get(rt::StringMap::keyOf(id)).asRef<Music>();
}

rt::Ref<Music> Music::get(const rt::Dynamic& id) {
    rt::Ref<Music> found = find(id);
    // Null, empty and non-string ids end here without a trace message.
    if (found || !id.isString() || id.stringView().empty()) return found;
    // The wrapped sound is not put in the registry, so two calls give two different objects with
    // the same id; compare such music by id.
    if (Sound::exists(id)) return fromSound(id);
    traceMusic("No Music found: " + std::string(id.stringView()), "get");
    return nullptr;
}

bool Music::exists(const rt::Dynamic& id) {
    auto* defs = music.as<rt::StringMap>();
    return defs && !id.isNull() && defs->exists(rt::StringMap::keyOf(id));
}

// The registry becomes null, not empty. find and exists read that as no music, and _load makes a
// new map. The current music is left as it is.
void Music::reset() {
    music = rt::Dynamic();
}

void Music::load(const rt::Ref<IXml>& xml) {
    _load(rt::make<Music>(xml));
}

void Music::_load(const rt::Ref<Music>& m) {
    rt::checkNotNull(m.get());
    if (!music.as<rt::StringMap>()) music = rt::Dynamic(rt::make<rt::StringMap>());
    rt::StringMap& defs = *music.as<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(m->id));
    const rt::String extends = m->xml ? m->xml->get(rt::String("extends")) : rt::String();
    // A later definition replaces an earlier one with the same id either way; one that extends its
    // own id does so without the message.
    if (defs.exists(key) && !(extends == m->id)) traceMusic("Overwrite Music: " + key.str(), "_load");
    defs.set(key, rt::Dynamic(m));
}

rt::Ref<Music> Music::fromSound(const rt::Dynamic& id) {
    // An alias of a sound that is not registered has no file: no music.
    auto* s = Sound::get(id).as<Sound>();
    if (!s) return nullptr;
    auto m = rt::make<Music>(rt::EmptyInit{});
    m->id = rt::toText(id);
    m->tracks = rt::makeArray();
    m->map = rt::make<rt::StringMap>();
    auto parts = rt::makeArray({rt::Dynamic(rt::make<common::Pair>(rt::Dynamic(s->path)))});
    auto track = rt::make<Track>(m, m->id, rt::Dynamic(parts));
    track->count = s->count;
    m->addTrack(track);
    m->vars = AppLink::createVariables();
    m->vars->set(rt::String("this"), rt::Dynamic(m));
    return m;
}

void Music::update() {
    // The extra reference holds the music even if the update leads to a change of the current one.
    if (Music* m = currentMusic()) rt::Ref<Music>(m)->_update();
}

rt::Dynamic Music::getCurrentId() {
    Music* m = currentMusic();
    return m ? rt::Dynamic(m->id) : rt::Dynamic();
}

void Music::updateVars() {
    // vars can also be written through reflection, so a null one is replaced before the
    // application gets it.
    if (!vars) vars = rt::make<rt::StringMap>();
    AppLink::updateVars(vars);
}

// Variables are refreshed before the start script so that it sees present values, and getTrack
// refreshes them again afterwards. If the script fails, the error is reported and a track is
// chosen all the same.
rt::Ref<Track> Music::getStartTrack() {
    SoundManager::stopLingeringBGM();
    updateVars();
    if (onStart) {
        try {
            EventHandler::interpret(onStart, vars, nullptr);
        } catch (...) {
            reportMusicError();
        }
    }
    return getTrack();
}

rt::Ref<Track> Music::getTrack() {
    updateVars();
    // A selection script decides alone: its result is turned into text and looked up as a track
    // id, and the enabled test below is not used. An error or an id that no track has gives no
    // track.
    if (selectTrack) {
        try {
            const rt::Dynamic result = EventHandler::interpret(selectTrack, vars, nullptr);
            return getById(result.isNull() ? rt::Dynamic() : rt::Dynamic(rt::toText(result)));
        } catch (...) {
            reportMusicError();
            return nullptr;
        }
    }
    if (!tracks) return nullptr;
    const rt::Dynamic playing = FadeMusic::getBGM();
    // Walking a copy keeps the loop valid should enabled lead to a change of the track list.
    const std::vector<rt::Dynamic> list = tracks->items;
    for (const rt::Dynamic& t : list) {
        auto* track = t.as<Track>();
        // The first enabled track wins, so the order of the list is the order of preference. The
        // second argument tells the track whether a running switch leads to it.
        if (track && track->enabled(vars, sameId(rt::Dynamic(track->id), playing))) return rt::Ref<Track>(track);
    }
    return nullptr;
}

rt::Ref<Track> Music::getById(const rt::Dynamic& trackId) {
    if (!tracks) return nullptr;
    for (const rt::Dynamic& t : tracks->items)
        if (auto* track = t.as<Track>(); track && sameId(rt::Dynamic(track->id), trackId)) return rt::Ref<Track>(track);
    return nullptr;
}

void Music::playNextTrack() {
    // A call that comes after the music has changed does nothing.
    if (currentMusic() != this) return;
    rt::Dynamic keep(this);
    // The old sound is set aside before playOnce, while cur_bgm can still be compared with it.
    if (SoundManager::sameObject(SoundManager::cur_bgm, lastAr)) SoundManager::setLingeringBGM();
    if (rt::Ref<Track> t = getTrack()) t->playOnce();
}

// Keeps the track id together with the path list it started with. playingTrack compares that very
// list with cur_bgm, so once something else plays it answers null without any reset.
void Music::trackStarted(const rt::String& trackId, const rt::Ref<rt::ArrayObj>& paths) {
    startedTrack_ = rt::Dynamic(trackId);
    startedPaths_ = rt::Dynamic(paths);
}

rt::Dynamic Music::playingTrack() const {
    return SoundManager::sameObject(SoundManager::cur_bgm, startedPaths_) ? startedTrack_ : rt::Dynamic();
}

void Music::_update() {
    // Music with a selection script is not chosen again here; its script runs from getTrack on a
    // start or a next track.
    if (selectTrack) return;
    // A switch tells where it leads; without one, the track still playing is the one to
    // keep, so an unchanged choice does not fade it out and in again.
    const rt::Dynamic cur = FadeMusic::running() ? FadeMusic::getBGM() : playingTrack();
    // What plays is not one of this music's tracks, so it is left alone.
    if (!cur.isNull() && !(map && map->exists(rt::StringMap::keyOf(cur)))) return;
    rt::Ref<Track> t = getTrack();
    // Nothing playing and nothing enabled needs no switch. If something plays but no track is
    // enabled any more, t stays null and the call below fades to silence.
    if (!t && cur.isNull()) return;
    if (t && sameId(rt::Dynamic(t->id), cur)) return;
    FadeMusic::setTrack(rt::Ref<Music>(this), t, 60);
}

void Music::fadeOut(double seconds) {
    if (currentMusic() != this || !SoundManager::sameObject(lastAr, SoundManager::cur_bgm)) return;
    // Seconds become frames at 60 a second, so 1.5 gives 90. The handler takes over the channels
    // and stops them at the end.
    rt::make<FadeOutHandler>(SoundManager::toLingeringBGM(), seconds * 60);
}

bool Music::isPlaying() {
    return currentMusic() == this;
}

void Music::preload() {
    if (preloaded) return;
    // Set before the loop, so a repeated call returns at once, even one made while a track
    // preloads.
    preloaded = true;
    if (!tracks) return;
    const std::vector<rt::Dynamic> list = tracks->items;
    for (const rt::Dynamic& t : list)
        if (auto* track = t.as<Track>()) track->preload();
}

// Reflection sees the script as a tree of values, while the class keeps it parsed. The getters and
// setters convert between the two, with null for no script.
rt::Dynamic Music::get_onStart() const {
    return onStart ? script::TreeValues::expr(onStart.get()) : rt::Dynamic();
}
void Music::set_onStart(const rt::Dynamic& tree) {
    onStart = tree.isNull() ? nullptr : script::TreeReader::expr(tree);
}
rt::Dynamic Music::get_selectTrack() const {
    return selectTrack ? script::TreeValues::expr(selectTrack.get()) : rt::Dynamic();
}
void Music::set_selectTrack(const rt::Dynamic& tree) {
    selectTrack = tree.isNull() ? nullptr : script::TreeReader::expr(tree);
}

void Music::reflect(rt::ClassBuilder<Music>& c) {
    // These strings are the names reflection uses, and some differ from the members: find is
    // "_get", and lastAr and preloaded carry two leading underscores. Renaming a member must leave
    // its string alone.
    c.name("com.brellwick.quonda.sound.Music")
        .ctor<rt::Ref<IXml>>()
        .field("xml", &Music::xml)
        .field("vars", &Music::vars)
        .field("id", &Music::id)
        .field("tracks", &Music::tracks)
        .field("map", &Music::map)
        .computedField("onStart", &Music::get_onStart, &Music::set_onStart)
        .computedField("selectTrack", &Music::get_selectTrack, &Music::set_selectTrack)
        .field("__lastAr", &Music::lastAr)
        .field("__preloaded", &Music::preloaded)
        .method("updateVars", &Music::updateVars)
        .method("getStartTrack", &Music::getStartTrack)
        .method("getTrack", &Music::getTrack)
        .method("getById", &Music::getById)
        .method("playNextTrack", &Music::playNextTrack)
        .method("fadeOut", &Music::fadeOut)
        .method("_update", &Music::_update)
        .method("isPlaying", &Music::isPlaying)
        .method("__preload", &Music::preload)
        .staticField("music", &Music::music)
        .staticField("current", &Music::current)
        .staticMethod("get", &Music::get)
        .staticMethod("load", &Music::load)
        .staticMethod("_get", &Music::find)
        .staticMethod("_load", &Music::_load)
        .staticMethod("reset", &Music::reset)
        .staticMethod("update", &Music::update)
        .staticMethod("exists", &Music::exists)
        .staticMethod("fromSound", &Music::fromSound)
        .staticMethod("getCurrentId", &Music::getCurrentId);
}

}  // namespace quonda::sound
