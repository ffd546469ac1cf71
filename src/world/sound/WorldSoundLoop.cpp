/*
 * Ties one looping sound to the shared channel of its file. The loop has no update listener of its
 * own: the channel calls updateVolume on each update and kills the loop when the answer is
 * negative.
 */
#include "world/sound/WorldSoundLoop.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/sound/WorldSoundChannel.h"

namespace world {

WorldSoundLoop::WorldSoundLoop(const rt::Ref<Area>& area_, const rt::Dynamic& object_, const rt::String& sound_,
                               double volume_, double scale_)
    : WorldSoundBase(area_, object_, volume_, scale_) {
    // A loop in a channel always has its area, its carrier and a file.
    if (!area_ || object_.isNull() || sound_.isNull()) rt::throwError(rt::kNullObjectReference);
    channel = WorldSoundChannel::add(sound_, rt::Ref<WorldSoundLoop>(this));
}

double WorldSoundLoop::updateVolume() {
    Area& a = *rt::checkNotNull(area.get());
    if (!a.isInit || !carrierInArea()) return -1;
    // Volume starts at 0, so with a steady target of 1 it rises to 0.2, 0.36, 0.488 and so on;
    // this is the fade-in.
    volume = volume * 0.8 + getVol() * 0.2;
    return volume;
}

void WorldSoundLoop::kill() {
    rt::Ref<WorldSoundLoop> keep(this);
    if (channel) {
        // Holds the channel while it removes the loop. With the field cleared afterwards, a second
        // kill skips the removal.
        rt::Ref<WorldSoundChannel> c = channel;
        c->remove(rt::Ref<WorldSoundLoop>(this));
    }
    channel = nullptr;
    WorldSoundBase::kill();
}

void WorldSoundLoop::reflect(rt::ClassBuilder<WorldSoundLoop>& c) {
    using W = WorldSoundLoop;
    c.name("world.WorldSoundLoop")
        .parent<WorldSoundBase>()
        .ctor<rt::Ref<Area>, rt::Dynamic, rt::String, double, double>({1.0})
        .field("channel", &W::channel)
        .method("updateVolume", &W::updateVolume)
        .method("kill", &W::kill);
}

}  // namespace world
