#include "quonda/sound/Sound.h"

#include <utility>

#include "platform/Xml.h"
#include "quonda/EventHandler.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::sound {

// Never destroyed: sounds may still ask for their volume while statics are torn down.
rt::Dynamic& Sound::volumes = *new rt::Dynamic();
rt::Dynamic& Sound::sound = *new rt::Dynamic();
rt::Dynamic& Sound::sound_volume = *new rt::Dynamic();

namespace {

rt::StringMap& soundMap(rt::Dynamic& field) {
    if (!field.as<rt::StringMap>()) field = rt::Dynamic(rt::make<rt::StringMap>());
    return *field.as<rt::StringMap>();
}

}  // namespace

Sound::Sound(rt::String path_, int32_t count_) : path(std::move(path_)), count(count_) {}

void Sound::load(const rt::Ref<platform::Xml>& element, const rt::String& folder) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    rt::StringMap& defs = soundMap(sound);
    const rt::Dynamic id = e.get("id");
    const rt::String key = rt::StringMap::keyOf(id);
    if (defs.exists(key))
        common::TraceOutput::trace(rt::Dynamic("Overwrite Sound: " + key.str()),
                                   common::TraceOutput::position("Sound.cpp", 0, "Sound", "load"));
    const rt::Dynamic equals = e.get("equals");
    if (!equals.isNull()) {
        defs.set(key, defs.get(rt::StringMap::keyOf(equals)));
        return;
    }
    const rt::Dynamic given = e.get("path");
    const rt::Dynamic file = given.isNull() ? id : given;
    quonda::EventHandler::ensureStatics();
    const rt::Dynamic resolver = quonda::EventHandler::getResource;
    const rt::String resolved = resolver.isNull()
                                    ? quonda::EventHandler::defaultGetResource(folder, rt::argToString(file))
                                    : rt::toText(rt::call(resolver, {rt::Dynamic(folder), file}));
    const rt::Dynamic count = e.get("count");
    const int32_t variants = count.isNull() ? 1 : quonda::EventHandler::parseInt(rt::argToString(count));
    defs.set(key, rt::Dynamic(rt::make<Sound>(resolved, variants)));
}

void Sound::loadVolume(const rt::Ref<platform::Xml>& element) {
    platform::Xml& e = *rt::checkNotNull(element.get());
    const rt::Dynamic name = e.get("name");
    const rt::Dynamic value = e.get("value");
    if (name.isNull() || value.isNull()) return;
    soundMap(sound_volume)
        .set(rt::StringMap::keyOf(name), rt::Dynamic(quonda::EventHandler::parseFloat(rt::argToString(value)) / 100));
}

void Sound::setVolume(const rt::String& path, double volume) {
    auto* table = volumes.as<rt::StringMap>();
    if (!table) {
        volumes = rt::Dynamic(rt::make<rt::StringMap>());
        table = volumes.as<rt::StringMap>();
    }
    table->set(path, rt::Dynamic(volume));
}

double Sound::getVolume(const rt::Dynamic& path) {
    auto* table = volumes.as<rt::StringMap>();
    if (path.isNull() || !table) return 1.0;
    const rt::Dynamic v = table->get(rt::StringMap::keyOf(path));
    return v.isNumber() ? v.asNumber() : 1.0;
}

void Sound::reflect(rt::ClassBuilder<Sound>& c) {
    c.name("com.brellwick.quonda.sound.Sound")
        .ctor<rt::String, int32_t>()
        .field("path", &Sound::path)
        .field("count", &Sound::count)
        .staticField("sound", &Sound::sound)
        .staticField("sound_volume", &Sound::sound_volume)
        .staticMethod("load", &Sound::load)
        .staticMethod("loadVolume", &Sound::loadVolume)
        .staticMethod("setVolume", &Sound::setVolume)
        .staticMethod("getVolume", &Sound::getVolume);
}

}  // namespace quonda::sound
