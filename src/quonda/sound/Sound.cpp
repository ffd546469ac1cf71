#include "quonda/sound/Sound.h"

#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"

namespace quonda::sound {

// Never destroyed: sounds may still ask for their volume while statics are torn down.
rt::Dynamic& Sound::volumes = *new rt::Dynamic();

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
        .noCtor()
        .staticMethod("setVolume", &Sound::setVolume)
        .staticMethod("getVolume", &Sound::getVolume);
}

}  // namespace quonda::sound
