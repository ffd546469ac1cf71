/*
 * Runs a one-shot sound through a chain of callbacks: the constructor subscribes check to the
 * application's update, check requests playback and hands over to enter_frame, and start receives
 * the playback when it is ready. In between, channel is null while the sound is already being
 * updated. Each way out leads through a kill, and the cleared area tells a late start that the
 * sound has ended.
 */
#include "world/sound/WorldSound.h"

#include "platform/AudioChannel.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "world/area/Area.h"

namespace world {

namespace {
constexpr double kOneShotSilent = 0.00001;
}

WorldSound::WorldSound(const rt::Ref<Area>& area_, const rt::Dynamic& object_, const rt::String& sound_, double volume_,
                       double scale_)
    : WorldSoundBase(area_, object_, volume_, scale_), sound(sound_) {
    // A volume of 0, below 0 or NaN ends the sound before it listens to anything.
    if (volume_ > 0)
        listenUpdate(rt::bindMethod(this, &WorldSound::check), true);
    else
        WorldSoundBase::kill();
}

void WorldSound::check(const rt::Dynamic&) {
    rt::Ref<WorldSound> keep(this);
    // Unsubscribes first, so the check runs once. A sound killed before this update still arrives
    // here; getVol then gives 0 and it ends again without playing.
    listenUpdate(rt::bindMethod(this, &WorldSound::check), false);
    volume = getVol();
    if (volume > kOneShotSilent && !sound.isNull()) {
        // Subscribed before the request: should start report a failure during the call, kill can
        // still remove this listener.
        listenUpdate(rt::bindMethod(this, &WorldSound::enter_frame), true);
        // Sounds of the world never wait for the same-path cooldown.
        quonda::sound::SoundManager::playSFX(sound, false, volume, rt::bindMethod(this, &WorldSound::start), false);
    } else {
        WorldSoundBase::kill();
    }
}

void WorldSound::start(const rt::Dynamic& given) {
    rt::Ref<WorldSound> keep(this);
    rt::Ref<platform::AudioChannel> c = given.asRef<platform::AudioChannel>();
    if (area || !c) {
        channel = c;
        if (!channel) kill();
    } else {
        // Killed while the file loaded: nothing may play without an owner.
        c->stop();
        kill();
    }
}

void WorldSound::enter_frame(const rt::Dynamic&) {
    rt::Ref<WorldSound> keep(this);
    if (!area || !area->isInit || (channel && channel->get_finished()) || !carrierInArea()) {
        kill();
        return;
    }
    // Moves a fifth of the way to the current value per update: from 1.0 with a target of 0 it
    // goes to 0.8, then 0.64.
    volume = volume * 0.8 + getVol() * 0.2;
    if (volume > kOneShotSilent) {
        if (channel) channel->set_volume(quonda::sound::SoundManager::getSFXVolume(volume));
    } else {
        kill();
    }
}

void WorldSound::kill() {
    rt::Ref<WorldSound> keep(this);
    listenUpdate(rt::bindMethod(this, &WorldSound::enter_frame), false);
    if (channel) {
        // The field is emptied before stop, so a nested kill finds no channel to stop twice.
        rt::Ref<platform::AudioChannel> c = std::move(channel);
        channel = nullptr;
        c->stop();
    }
    WorldSoundBase::kill();
}

void WorldSound::reflect(rt::ClassBuilder<WorldSound>& c) {
    using W = WorldSound;
    c.name("world.WorldSound")
        .parent<WorldSoundBase>()
        .ctor<rt::Ref<Area>, rt::Dynamic, rt::String, double, double>({1.0})
        .field("channel", &W::channel)
        .field("sound", &W::sound)
        .method("__check", &W::check)
        .method("start", &W::start)
        .method("enter_frame", &W::enter_frame)
        .method("kill", &W::kill);
}

}  // namespace world
