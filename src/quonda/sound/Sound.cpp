/*
 * Keeps the registry of sound definitions and turns an id into a file to play. Loading fills two
 * tables from XML elements, the definitions and the volume factors. Playing looks an id up, lets
 * nextId choose the variant file, scales the volume by the id's factor and hands the result to
 * SoundManager or to a LocationSound. Aliased ids share one definition object, and with it the
 * variant counter.
 */
#include "quonda/sound/Sound.h"

#include <utility>

#include "platform/Xml.h"
#include "quonda/common/SoundVolumes.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/sound/LocationSound.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::sound {

using eventscript::EventHandler;

// Never destroyed: sounds may still ask for their volume while statics are torn down.
rt::Dynamic& Sound::sound = *new rt::Dynamic();
// A reference to the table inside SoundVolumes, not a copy: entries written here by loadVolume are
// the ones getVolume reads, and assigning null in reset empties it for both.
rt::Dynamic& Sound::sound_volume = common::SoundVolumes::table();

namespace {

// Serves both static tables. The field is replaced by a new map when it holds none, so writers can
// follow a reset directly; the readers find and exists test for null instead and create nothing.
rt::StringMap& soundTable(rt::Dynamic& field) {
    if (!field.as<rt::StringMap>()) field = rt::Dynamic(rt::make<rt::StringMap>());
    return *field.as<rt::StringMap>();
}

void traceSound(const std::string& text, const char* method) {
    common::TraceOutput::trace(rt::Dynamic(text), common::TraceOutput::position("Sound.cpp", 0, "Sound", method));
}

}  // namespace

Sound::Sound(rt::String path_, int32_t count_) : path(std::move(path_)), count(count_) {}

void Sound::load(const rt::Ref<platform::Xml>& element, const rt::String& folder) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    rt::StringMap& defs = soundTable(sound);
    const rt::String key = rt::StringMap::keyOf(e.get("id"));
    if (defs.exists(key)) traceSound("Overwrite Sound: " + key.str(), "load");
    const rt::Dynamic equals = e.get("equals");
    if (!equals.isNull()) {
        // The alias is resolved now, not at play time, so the target has to be loaded earlier.
        // With an unknown target an empty entry is stored: exists then answers true while find
        // returns null.
        defs.set(key, defs.get(rt::StringMap::keyOf(equals)));
        return;
    }
    defs.set(key, rt::Dynamic(fromXML(element, folder)));
}

rt::Ref<Sound> Sound::fromXML(const rt::Ref<platform::Xml>& element, const rt::String& folder) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    const rt::Dynamic count = e.get("count");
    // A missing "count" means a single file without a number in its name; nextId appends numbers
    // only from 2 upwards.
    const int32_t variants = count.isNull() ? 1 : EventHandler::parseInt(rt::argToString(count));
    const rt::Dynamic given = e.get("path");
    const rt::Dynamic file = given.isNull() ? e.get("id") : given;
    // Must come before getResource is read on the next line. When a resolver is set there it
    // decides the path; otherwise the default one joins folder and file.
    EventHandler::ensureStatics();
    const rt::Dynamic resolver = EventHandler::getResource;
    const rt::String resolved = resolver.isNull() ? EventHandler::defaultGetResource(folder, rt::argToString(file))
                                                  : rt::toText(rt::call(resolver, {rt::Dynamic(folder), file}));
    return rt::make<Sound>(resolved, variants);
}

rt::Dynamic Sound::find(const rt::Dynamic& id) {
    auto* defs = sound.as<rt::StringMap>();
    if (id.isNull() || !defs) return rt::Dynamic();
    return defs->get(rt::StringMap::keyOf(id));
}

rt::Dynamic Sound::get(const rt::Dynamic& id) {
    rt::Dynamic found = find(id);
    // Only a non-empty string is worth a trace; null, an empty id or another type returns null
    // silently. An empty alias entry is traced like an unknown id.
    if (found.isNull() && id.isString() && !id.stringView().empty())
        traceSound("No Sound found: " + std::string(id.stringView()), "get");
    return found;
}

bool Sound::exists(const rt::Dynamic& id) {
    auto* defs = sound.as<rt::StringMap>();
    return defs && !id.isNull() && defs->exists(rt::StringMap::keyOf(id));
}

void Sound::reset() {
    sound = rt::Dynamic();
    sound_volume = rt::Dynamic();
}

// Steps the counter before using it, so the first play of a numbered sound is variant 2. With path
// "hit", count 3 and last 1, the calls give "hit2", "hit3", "hit1", "hit2". Null or a definition
// without a path gives null.
rt::Dynamic Sound::nextId(const rt::Dynamic& definition) {
    auto* s = definition.as<Sound>();
    if (!s || s->path.isNull()) return rt::Dynamic();
    if (s->count < 2) return rt::Dynamic(s->path);
    // reflect lets scripts write last, and wrapAdd keeps the step defined even at the largest
    // int32.
    s->last = rt::wrapAdd(s->last, 1);
    if (s->last > s->count) s->last = 1;
    return rt::Dynamic(s->path.str() + rt::intText(s->last));
}

void Sound::play(const rt::Dynamic& id, bool loop, double volume, const rt::Callback& callback) {
    const rt::Dynamic file = nextId(find(id));
    if (!file.isNull()) {
        // The factor belongs to the id, not to the variant file: volume 0.5 with a factor of 0.8
        // passes 0.4 on. The last argument turns the cooldown on for one-shot sounds and off for
        // loops.
        SoundManager::playSFX(file.asString(), loop, volume * getVolume(id), callback, !loop);
        return;
    }
    // The callback is answered with null when there is no file, so a caller waiting for it can go
    // on.
    if (!callback.isNull()) rt::call(callback, {rt::Dynamic()});
}

rt::Ref<LocationSound> Sound::playLoc(const rt::Dynamic& id, const rt::Ref<display::DisplayObject>& object,
                                      const rt::Ref<renderer::Point2D>& center, bool loops, double scale,
                                      bool destroyOnRemoval) {
    // Tested before nextId, so a call without an object does not use up a variant.
    if (!object) return nullptr;
    const double peak = getVolume(id);
    const rt::Dynamic file = nextId(find(id));
    if (file.isNull()) return nullptr;
    rt::Ref<renderer::Point2D> at = center ? center : rt::make<renderer::Point2D>(0, 0);
    return rt::make<LocationSound>(object, file.asString(), peak, at, loops, scale, destroyOnRemoval);
}

void Sound::loadVolume(const rt::Ref<platform::Xml>& element) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    const rt::Dynamic name = e.get("name");
    const rt::Dynamic value = e.get("value");
    if (name.isNull() || value.isNull()) return;
    // Elements give percent and the table holds factors: a value of "80" is stored as 0.8.
    soundTable(sound_volume)
        .set(rt::StringMap::keyOf(name), rt::Dynamic(EventHandler::parseFloat(rt::argToString(value)) / 100));
}

void Sound::setVolume(const rt::String& id, double volume) {
    common::SoundVolumes::set(id, volume);
}

double Sound::getVolume(const rt::Dynamic& id) {
    return common::SoundVolumes::get(id);
}

// The names on the left are what scripts see and differ from the C++ ones in places: path is "id"
// and find is "_get". Defaults fill the trailing parameters, so they must stay in step with those
// in the header.
void Sound::reflect(rt::ClassBuilder<Sound>& c) {
    c.name("com.brellwick.quonda.sound.Sound")
        .ctor<rt::String, int32_t>({rt::Dynamic(1)})
        .field("id", &Sound::path)
        .field("count", &Sound::count)
        .field("last", &Sound::last)
        .staticField("sound", &Sound::sound)
        .staticField("sound_volume", &Sound::sound_volume)
        .staticMethod("nextId", &Sound::nextId)
        .staticMethod("play", &Sound::play, {rt::Dynamic(false), rt::Dynamic(1.0), rt::Dynamic()})
        .staticMethod("playLoc", &Sound::playLoc,
                      {rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(1.0), rt::Dynamic(true)})
        .staticMethod("load", &Sound::load)
        .staticMethod("get", &Sound::get)
        .staticMethod("_get", &Sound::find)
        .staticMethod("exists", &Sound::exists)
        .staticMethod("reset", &Sound::reset)
        .staticMethod("fromXML", &Sound::fromXML)
        .staticMethod("loadVolume", &Sound::loadVolume)
        .staticMethod("setVolume", &Sound::setVolume)
        .staticMethod("getVolume", &Sound::getVolume);
}

}  // namespace quonda::sound
