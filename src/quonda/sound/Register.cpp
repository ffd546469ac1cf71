/*
 * Makes the sound classes known to the runtime's class registry, then gives the data loader its
 * way into them. SoundDefinitions receives a set of function pointers, so the loader can clear,
 * fill and query the registries of Sound and Music without including either class. Control later
 * runs from the loader through these hooks into the static methods named here.
 */
#include "quonda/sound/Register.h"

#include "platform/AudioChannel.h"
#include "quonda/data/SoundDefinitions.h"
#include "quonda/sound/FadeMusic.h"
#include "quonda/sound/FadeOutHandler.h"
#include "quonda/sound/FinishBGMHandler.h"
#include "quonda/sound/LocationSound.h"
#include "quonda/sound/LoopSfxHandler.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/sound/Track.h"
#include "runtime/ClassBuilder.h"

namespace quonda::sound {

using data::SoundDefinitions;

void registerClasses() {
    rt::registerClass<platform::AudioChannel>();
    rt::registerClass<SoundManager>();
    rt::registerClass<FinishBGMHandler>();
    rt::registerClass<LoopSfxHandler>();
    rt::registerClass<Sound>();
    rt::registerClass<LocationSound>();
    rt::registerClass<Track>();
    rt::registerClass<Music>();
    rt::registerClass<FadeOutHandler>();
    rt::registerClass<FadeMusic>();
    // The data loader, a room below, reads the sound definitions into these registries.
    SoundDefinitions::install({.reset =
                                   [] {
                                       // One reset hook clears both registries, so sound
                                       // definitions and music definitions are dropped together;
                                       // Sound::reset also drops the volume table.
                                       Sound::reset();
                                       Music::reset();
                                   },
                               .loadVolume = &Sound::loadVolume,
                               .loadSound = &Sound::load,
                               .getMusic = [](const rt::Dynamic& id) { return rt::Dynamic(Music::get(id)); },
                               .loadMusic = &Music::load,
                               .musicClass = &Music::staticClassInfo});
}

}  // namespace quonda::sound
