#include "quonda/sound/Music.h"

#include <utility>

#include "quonda/IXml.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::sound {

// Never destroyed, as the other registries of definitions.
rt::Dynamic& Music::music = *new rt::Dynamic();

Music::Music(rt::Ref<IXml> xml_) : xml(std::move(xml_)) {
    id = rt::checkNotNull(xml.get())->get(rt::String("id"));
}

rt::Ref<Music> Music::get(const rt::String& id) {
    auto* defs = music.as<rt::StringMap>();
    return defs ? defs->get(rt::StringMap::keyOf(rt::Dynamic(id))).asRef<Music>() : nullptr;
}

void Music::load(const rt::Ref<IXml>& xml) {
    auto def = rt::make<Music>(xml);
    if (!music.as<rt::StringMap>()) music = rt::Dynamic(rt::make<rt::StringMap>());
    rt::StringMap& defs = *music.as<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(def->id));
    const rt::String extends = xml->get(rt::String("extends"));
    if (defs.exists(key) && !(extends == def->id))
        common::TraceOutput::trace(rt::Dynamic("Overwrite Music: " + key.str()),
                                   common::TraceOutput::position("Music.cpp", 0, "Music", "load"));
    defs.set(key, rt::Dynamic(def));
}

void Music::reflect(rt::ClassBuilder<Music>& c) {
    c.name("com.brellwick.quonda.sound.Music")
        .ctor<rt::Ref<IXml>>()
        .field("xml", &Music::xml)
        .field("id", &Music::id)
        .staticField("music", &Music::music)
        .staticMethod("get", &Music::get)
        .staticMethod("load", &Music::load);
}

}  // namespace quonda::sound
