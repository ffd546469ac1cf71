/*
 * Plays effects, voice lines and background music as channels, and derives their gain from the
 * player's settings. init binds the settings store, whose listeners then refresh the volume
 * statics. Effects and voices load, uncompress and start on their own, and their channels go to
 * the callback rather than being kept. Music is kept: playBGM records the path list in cur_bgm,
 * startMusic fills bgmc with channels once the files have loaded, and updateBGM sets their gain
 * again when the music volume, the mute or the fade changes. Music load callbacks check this
 * shared state before they act.
 */
#include "quonda/sound/SoundManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/Sound.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Data.h"
#include "quonda/common/SettingRanges.h"
#include "quonda/common/Storage.h"
#include "quonda/sound/FinishBGMHandler.h"
#include "quonda/sound/LoopSfxHandler.h"
#include "quonda/sound/Sound.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::sound {

using app::Application;
using platform::AudioChannel;

// The three setting volumes are zero until init reads the store, so anything started earlier is
// silent.
double SoundManager::SFX_VOL = 0;
double SoundManager::BGM_VOL = 0;
double SoundManager::VOICE_VOL = 0;
double SoundManager::MAIN_VOL = SoundManager::FULL_VOLUME;
// bgm_vol is the volume asked of playBGM times bgm_peak. The requested value is kept apart so that
// a new peak can be applied to it instead of to an already scaled number.
double SoundManager::bgm_vol = 0;
double SoundManager::requestedBGMVol = 0;
double SoundManager::bgm_peak = 1.0;
// Never destroyed: channels and callbacks may still be asked for while statics go.
rt::Dynamic& SoundManager::bgmc = *new rt::Dynamic();
// The path list of the wanted music, compared by identity. It is set while files still load, and
// it survives _stopBGM, so it does not prove that channels are playing.
rt::Dynamic& SoundManager::cur_bgm = *new rt::Dynamic();
rt::Dynamic& SoundManager::settings = *new rt::Dynamic();
rt::Dynamic& SoundManager::lingering_bgmc = *new rt::Dynamic(rt::makeArray());
rt::Dynamic& SoundManager::sound_cooldown = *new rt::Dynamic(rt::make<rt::StringMap>());

namespace {

rt::ArrayObj* channelList(const rt::Dynamic& value) {
    return value.as<rt::ArrayObj>();
}

// reflect exposes the field to scripts, so it may hold something other than an array; it is then
// replaced by an empty one. The cooldown map below is treated the same way.
rt::ArrayObj& lingeringList() {
    if (!channelList(SoundManager::lingering_bgmc)) SoundManager::lingering_bgmc = rt::Dynamic(rt::makeArray());
    return *channelList(SoundManager::lingering_bgmc);
}

rt::StringMap& cooldownMap() {
    if (!SoundManager::sound_cooldown.as<rt::StringMap>())
        SoundManager::sound_cooldown = rt::Dynamic(rt::make<rt::StringMap>());
    return *SoundManager::sound_cooldown.as<rt::StringMap>();
}

// Copies the channels into a vector of owning references. Callers can stop them or replace the
// list while looping, without losing a channel or the iteration. Null places, which startMusic
// leaves for parts that got no channel, are skipped, and a null list gives an empty vector.
std::vector<rt::Ref<AudioChannel>> channelsIn(const rt::Dynamic& list) {
    std::vector<rt::Ref<AudioChannel>> out;
    if (rt::ArrayObj* a = channelList(list))
        for (const rt::Dynamic& c : a->items)
            if (auto* channel = c.as<AudioChannel>()) out.emplace_back(channel);
    return out;
}

void stopChannels(const rt::Dynamic& list) {
    for (const auto& c : channelsIn(list)) c->stop();
}

rt::Ref<common::Data> settingsEntry(const char* key) {
    // Before init, or after reset, there is no store and the answer is null. The entry readers
    // below turn that into 0 or false.
    auto* store = SoundManager::settings.as<common::Storage>();
    return store ? store->get(rt::String(key)) : nullptr;
}

// A volume of the settings, inside its range whatever the file held.
double entryFloat(const char* key, const rt::Ref<common::Data>& data) {
    if (!data) return 0;
    const rt::Dynamic v = data->getFloat();
    return v.isNumber() ? common::SettingRanges::clamp(key, v.asNumber()) : 0;
}

bool entryBool(const rt::Ref<common::Data>& data) {
    if (!data) return false;
    const rt::Dynamic v = data->getBool();
    return v.isBool() && v.asBool();
}

// The settings listeners, made once so that a second init does not add them again.
const rt::Dynamic& settingsListener(void (*fn)(const rt::Dynamic&)) {
    // The search goes by function pointer, so each listener function has one function object. The
    // returned reference points into the vector, which may move when it grows: use it before
    // asking for another listener.
    static auto* made = new std::vector<std::pair<void (*)(const rt::Dynamic&), rt::Dynamic>>();
    for (const auto& [f, d] : *made)
        if (f == fn) return d;
    made->emplace_back(fn, rt::makeFunction(
                               [fn](rt::Args a) {
                                   fn(a.empty() ? rt::Dynamic() : a[0]);
                                   return rt::Dynamic();
                               },
                               1));
    return made->back().second;
}

rt::Ref<common::Data> floatSetting(const char* key, double& into) {
    rt::Ref<common::Data> data = settingsEntry(key);
    rt::checkNotNull(data.get());
    // An entry that is not a float gets the default 0.6, written to the store before the value is
    // read back through the clamp.
    if (!data->isFloat()) data->setFloat(rt::Dynamic(0.6));
    into = entryFloat(key, data);
    return data;
}

std::string soundFile(const rt::String& path) {
    return rt::toText(rt::Dynamic(path)).str() + SoundManager::EXT;
}

void answer(const rt::Dynamic& callback, const rt::Dynamic& value) {
    if (!callback.isNull()) rt::call(callback, {value});
}

}  // namespace

// Identity, not equality: two arrays with the same paths are different music. Two nulls are the
// same, and values that are not objects, such as numbers, never match.
bool SoundManager::sameObject(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.isObject() && b.isObject()) return a.asObject() == b.asObject();
    return false;
}

void SoundManager::init(const rt::Dynamic& store) {
    // A wrong argument is raised before settings is assigned, so the earlier store stays in place:
    // null as a null reference, another type as a bad cast.
    if (!store.as<common::Storage>()) {
        if (store.isNull()) rt::nullObjectReference();
        rt::invalidCast();
    }
    settings = store;
    floatSetting("bgm_vol", BGM_VOL);
    updateBGM();
    settingsEntry("bgm_vol")->addEventListener(rt::String("updated"), settingsListener(&SoundManager::updateBGMVol));
    floatSetting("sfx_vol", SFX_VOL)
        ->addEventListener(rt::String("updated"), settingsListener(&SoundManager::updateSFXVol));
    floatSetting("voice_vol", VOICE_VOL)
        ->addEventListener(rt::String("updated"), settingsListener(&SoundManager::updateVoiceVol));
    rt::Ref<common::Data> mute = settingsEntry("mute");
    // The default is written before the listener is added, so filling in a missing entry does not
    // go through updateMuted.
    if (!mute->isBool()) mute->setBool(rt::Dynamic(false));
    if (entryBool(mute)) setMuted(true);
    mute->addEventListener(rt::String("updated"), settingsListener(&SoundManager::updateMuted));
}

void SoundManager::updateBGMVol(const rt::Dynamic&) {
    BGM_VOL = entryFloat("bgm_vol", settingsEntry("bgm_vol"));
    updateBGM();
}

void SoundManager::updateSFXVol(const rt::Dynamic&) {
    SFX_VOL = entryFloat("sfx_vol", settingsEntry("sfx_vol"));
}

void SoundManager::updateVoiceVol(const rt::Dynamic&) {
    VOICE_VOL = entryFloat("voice_vol", settingsEntry("voice_vol"));
}

void SoundManager::updateMuted(const rt::Dynamic&) {
    setMuted(entryBool(settingsEntry("mute")));
}

// Effects carry an extra factor of one half: volume 1 with SFX_VOL 0.6 gives 0.3 times MAIN_VOL,
// where a voice at the same setting gives 0.6 times MAIN_VOL.
double SoundManager::getSFXVolume(double volume) {
    return volume * SFX_VOL * MAIN_VOL * 0.5;
}

double SoundManager::getVoiceVolume(double volume) {
    return volume * VOICE_VOL * MAIN_VOL;
}

double SoundManager::musicGain(double fade) {
    return MAIN_VOL * BGM_VOL * bgm_vol * fade;
}

void SoundManager::setBGMVol(double volume) {
    BGM_VOL = volume;
    updateBGM();
}

void SoundManager::setMuted(bool muted) {
    // Without this return, setting the same state again would run updateBGM at full fade and
    // cancel a fade in progress.
    if (muted == isMuted()) return;
    MAIN_VOL = muted ? 0 : FULL_VOLUME;
    updateBGM(1.0);
}

void SoundManager::toggleMute() {
    // Writes only the setting, with the opposite of the present state; MAIN_VOL is changed by
    // updateMuted, which init registers for "updated". Without a store nothing happens.
    if (rt::Ref<common::Data> mute = settingsEntry("mute")) mute->set(rt::Dynamic(MAIN_VOL != 0));
}

void SoundManager::setVolume(const rt::Ref<AudioChannel>& channel, double gain) {
    rt::checkNotNull(channel.get())->set_volume(gain);
}

void SoundManager::uncompressSound(const rt::Dynamic& fn, const rt::Dynamic& sound) {
    rt::checkNotNull(fn.asObject());
    auto* s = sound.as<platform::Sound>();
    if (s && !s->get_uncompressedData()) {
        // The copy captured by the callback holds the sound until its data is ready. Sounds
        // already uncompressed, and null, are passed to fn at once, so fn has to test what it
        // gets.
        rt::Dynamic keep = sound;
        s->uncompress([fn, keep] { rt::call(fn, {keep}); });
        return;
    }
    rt::call(fn, {sound});
}

void SoundManager::loadSound(const rt::String& path, const rt::Callback& fn) {
    // Checked here: a load finishes frames later, where no script waits for the error.
    if (fn.isNull()) rt::nullFunctionPointer();
    common::Assets::loadSoundCached(rt::String(soundFile(path)), rt::makeFunction(
                                                                     [fn](rt::Args a) {
                                                                         uncompressSound(
                                                                             fn, a.empty() ? rt::Dynamic() : a[0]);
                                                                         return rt::Dynamic();
                                                                     },
                                                                     1));
}

void SoundManager::loadMusic(const rt::String& path, const rt::Callback& fn) {
    if (fn.isNull()) rt::nullFunctionPointer();
    // Skips uncompressSound, unlike loadSound: music is played through Audio1::stream, effects and
    // voices through Audio1::play.
    common::Assets::loadSoundCached(rt::String(soundFile(path)), fn);
}

rt::Ref<AudioChannel> SoundManager::_playSound(const rt::Dynamic& sound, bool loop, double gain) {
    rt::Ref<AudioChannel> channel = platform::Audio1::play(sound.asRef<platform::Sound>(), loop);
    if (channel) channel->set_volume(gain);
    return channel;
}

rt::Ref<AudioChannel> SoundManager::_playMusic(const rt::Dynamic& sound, bool loop, double gain) {
    rt::Ref<AudioChannel> channel = platform::Audio1::stream(sound.asRef<platform::Sound>(), loop);
    if (channel) channel->set_volume(gain);
    return channel;
}

void SoundManager::playSFX(const rt::String& path, bool loop, double volume, const rt::Callback& callback,
                           bool useCooldown) {
    if (useCooldown) {
        rt::StringMap& map = cooldownMap();
        const rt::String key = rt::toText(rt::Dynamic(path));
        const rt::Dynamic until = map.get(key);
        const double now = Application::time();
        // A path still cooling down is answered with null and not played. The entry is left as it
        // is, so refused calls do not prolong the wait, and a call exactly at the stored time
        // passes.
        if (until.isNumber() && until.asNumber() > now) {
            answer(callback, rt::Dynamic());
            return;
        }
        // Written before the load starts, so a second call while the file is still loading is
        // refused too. The key is the path, which gives the variants of one sound separate
        // cooldowns.
        map.set(key, rt::Dynamic(now + COOLDOWN));
    }
    loadSound(path, rt::makeFunction(
                        [loop, volume, callback](rt::Args a) {
                            const rt::Dynamic sound = a.empty() ? rt::Dynamic() : a[0];
                            if (!sound.as<platform::Sound>()) {
                                answer(callback, rt::Dynamic());
                                return rt::Dynamic();
                            }
                            // The gain is worked out when the load finishes, so a setting changed
                            // or a mute made during the load still counts.
                            rt::Ref<AudioChannel> channel = _playSound(sound, loop, getSFXVolume(volume));
                            if (!channel) {
                                answer(callback, rt::Dynamic());
                                return rt::Dynamic();
                            }
                            // The handler is given the caller's volume, not the gain with the
                            // settings already multiplied in.
                            if (loop) rt::make<LoopSfxHandler>(rt::Dynamic(channel), volume);
                            answer(callback, rt::Dynamic(channel));
                            return rt::Dynamic();
                        },
                        1));
}

void SoundManager::playVoice(const rt::String& path, double volume, const rt::Callback& callback) {
    loadSound(path, rt::makeFunction(
                        [path, volume, callback](rt::Args a) {
                            const rt::Dynamic sound = a.empty() ? rt::Dynamic() : a[0];
                            if (!sound.as<platform::Sound>()) {
                                answer(callback, rt::Dynamic());
                                return rt::Dynamic();
                            }
                            // The volume table is asked by file path here, since a voice line has
                            // no sound id; without an entry the factor is 1.
                            const double factor = Sound::getVolume(rt::Dynamic(path));
                            rt::Ref<AudioChannel> channel =
                                platform::Audio1::play(sound.asRef<platform::Sound>(), false);
                            if (channel) channel->set_volume(getVoiceVolume(factor * volume));
                            answer(callback, channel ? rt::Dynamic(channel) : rt::Dynamic());
                            return rt::Dynamic();
                        },
                        1));
}

namespace {

// What one playBGM call gathers while its files load.
struct MusicLoad {
    rt::Dynamic paths;
    std::vector<rt::Dynamic> sounds;
    int32_t loaded = 0;
    bool loop = true;
    rt::Dynamic onComplete;
    double lead = 0;
    rt::Dynamic onStart;
};

void startMusic(const std::shared_ptr<MusicLoad>& load) {
    rt::ArrayObj* list = channelList(SoundManager::bgmc);
    // Stopped at zero while the files loaded: nothing to fill.
    if (!list) return;
    const rt::ArrayObj* paths = channelList(load->paths);
    const int32_t count = paths ? paths->length() : 0;
    {
        // The parts of one music begin on one output sample, however the audio thread runs.
        const platform::Audio1::StartBatch together;
        for (int32_t j = 0; j < count; ++j) {
            const rt::Dynamic sound =
                j < static_cast<int32_t>(load->sounds.size()) ? load->sounds[j] : rt::Dynamic();
            rt::Ref<AudioChannel> channel = platform::Audio1::stream(sound.asRef<platform::Sound>(), load->loop);
            if (channel) channel->set_volume(SoundManager::MAIN_VOL * SoundManager::BGM_VOL * SoundManager::bgm_vol);
            // Null keeps the place of a part that did not start, so positions in bgmc match those
            // in the path list.
            list->set(j, channel ? rt::Dynamic(channel) : rt::Dynamic());
        }
    }
    // Runs after the batch has closed and bgmc is filled, so the callback finds the channels in
    // place. The finish handler follows, and only for music that does not loop and has a
    // completion callback.
    if (!load->onStart.isNull()) rt::call(load->onStart, {});
    if (!load->loop && !load->onComplete.isNull())
        rt::make<FinishBGMHandler>(SoundManager::bgmc, load->onComplete, load->lead);
}

}  // namespace

void SoundManager::playBGM(const rt::Dynamic& paths, double volume, bool loop, const rt::Dynamic& onComplete,
                           double lead, const rt::Dynamic& onStart) {
    // Asking for the current list again leaves the music running and ignores the new volume and
    // callbacks. Passing another array with the same paths restarts it.
    if (sameObject(paths, cur_bgm)) return;
    if (!bgmc.isNull()) {
        stopChannels(bgmc);
        bgmc = rt::Dynamic();
    }
    // Cleared before the list is examined, so null or an empty list works as a stop.
    cur_bgm = rt::Dynamic();
    const rt::ArrayObj* list = channelList(paths);
    if (!list || list->items.empty()) return;
    requestedBGMVol = volume;
    bgm_vol = volume * bgm_peak;
    // Both fields must be set before the first load is requested, because the callbacks check
    // them. The empty array in bgmc means that music is wanted but not yet started; null means it
    // was stopped.
    cur_bgm = paths;
    bgmc = rt::Dynamic(rt::makeArray());
    auto load = std::make_shared<MusicLoad>();
    load->paths = paths;
    load->sounds.resize(list->items.size());
    load->loop = loop;
    load->onComplete = onComplete;
    load->lead = lead;
    load->onStart = onStart;
    // The loop runs over a copy, so a change to the caller's array during a load request cannot
    // upset it.
    const std::vector<rt::Dynamic> items = list->items;
    for (size_t i = 0; i < items.size(); ++i) {
        const rt::String file(rt::toText(items[i]).str() + EXT);
        common::Assets::loadSoundCached(file, rt::makeFunction(
                                                  [load, i](rt::Args a) {
                                                      const rt::Dynamic sound = a.empty() ? rt::Dynamic() : a[0];
                                                      // If list B was requested while A was loading,
                                                      // cur_bgm is B and the late files of A are dropped.
                                                      // A null sound is not counted either, and the music
                                                      // starts only when the count reaches the list's
                                                      // length.
                                                      if (!sameObject(cur_bgm, load->paths) || sound.isNull())
                                                          return rt::Dynamic();
                                                      load->sounds[i] = sound;
                                                      ++load->loaded;
                                                      const rt::ArrayObj* now = channelList(load->paths);
                                                      if (now && load->loaded == now->length()) startMusic(load);
                                                      return rt::Dynamic();
                                                  },
                                                  1));
    }
}

void SoundManager::stopBGM() {
    if (!bgmc.isNull()) {
        stopChannels(bgmc);
        bgmc = rt::Dynamic();
    }
    cur_bgm = rt::Dynamic();
}

// Leaves cur_bgm alone, unlike stopBGM. Files still loading are therefore counted as before, but
// startMusic finds bgmc null and starts nothing.
void SoundManager::_stopBGM() {
    stopChannels(bgmc);
    bgmc = rt::Dynamic();
}

// The fade is not stored; it lasts until the next updateBGM, which brings its own. With stopAtZero
// false, a fade of 0 only silences the channels and they play on.
void SoundManager::fadeBGM(double fade, bool stopAtZero) {
    if (fade <= 0 && stopAtZero) {
        if (!bgmc.isNull()) _stopBGM();
        return;
    }
    updateBGM(fade);
}

// Moves the playing channels to the lingering list, where they sound on beside the next music and
// still follow updateBGM. Clearing cur_bgm also makes pending loads drop their files.
void SoundManager::setLingeringBGM() {
    rt::ArrayObj& into = lingeringList();
    for (const auto& c : channelsIn(bgmc)) into.items.emplace_back(c);
    bgmc = rt::Dynamic();
    cur_bgm = rt::Dynamic();
}

// Hands the channel array to the caller instead of the lingering list. updateBGM no longer reaches
// these channels, so their gain and their end are up to the caller.
rt::Dynamic SoundManager::toLingeringBGM() {
    rt::Dynamic out = bgmc;
    bgmc = rt::Dynamic();
    cur_bgm = rt::Dynamic();
    return out;
}

void SoundManager::stopLingeringBGM() {
    rt::ArrayObj& list = lingeringList();
    if (list.items.empty()) return;
    for (const auto& c : channelsIn(lingering_bgmc)) c->stop();
    list.items.clear();
}

void SoundManager::updateBGM(double fade) {
    const double gain = musicGain(fade);
    // Finished channels are weeded out here, by building a new array with those still playing.
    // Lingering and current music get the same gain, fade included.
    if (!lingeringList().items.empty()) {
        auto kept = rt::makeArray();
        for (const auto& c : channelsIn(lingering_bgmc))
            if (!c->get_finished()) {
                c->set_volume(gain);
                kept->items.emplace_back(c);
            }
        lingering_bgmc = rt::Dynamic(kept);
    }
    for (const auto& c : channelsIn(bgmc)) c->set_volume(gain);
}

void SoundManager::setBGMPeak(double peak) {
    // NaN would differ from itself in the next test and spread into the gain, so anything not
    // finite counts as 0.
    if (!std::isfinite(peak)) peak = 0;
    if (peak == bgm_peak) return;
    bgm_peak = peak;
    // Scales the requested volume, which makes a peak reversible: a request of 0.8 gives 0.4 at
    // peak 0.5 and 0.8 again at peak 1. Scaling bgm_vol itself could not come back from a peak of
    // 0.
    bgm_vol = requestedBGMVol * peak;
    updateBGM(1.0);
}

bool SoundManager::isChannelPlaying(const rt::Ref<AudioChannel>& channel) {
    return !rt::checkNotNull(channel.get())->get_finished();
}

// Puts the statics back to their starting values and lets the channels go without calling stop on
// them. init has to run again before volumes are above zero.
void SoundManager::reset() {
    SFX_VOL = BGM_VOL = VOICE_VOL = 0;
    MAIN_VOL = FULL_VOLUME;
    bgm_vol = 0;
    requestedBGMVol = 0;
    bgm_peak = 1.0;
    bgmc = rt::Dynamic();
    cur_bgm = rt::Dynamic();
    settings = rt::Dynamic();
    lingering_bgmc = rt::Dynamic(rt::makeArray());
    sound_cooldown = rt::Dynamic(rt::make<rt::StringMap>());
}

// Names with leading underscores are the script names of the plain C++ methods beside them.
// requestedBGMVol is not listed, so a bgm_vol written by a script lasts only until setBGMPeak or
// playBGM computes it again. Defaults belong to the trailing parameters: the single one of fadeBGM
// is stopAtZero.
void SoundManager::reflect(rt::ClassBuilder<SoundManager>& c) {
    using S = SoundManager;
    c.name("com.brellwick.quonda.sound.SoundManager")
        .noCtor()
        .staticField("SFX_VOL", &S::SFX_VOL)
        .staticField("BGM_VOL", &S::BGM_VOL)
        .staticField("VOICE_VOL", &S::VOICE_VOL)
        .staticField("MAIN_VOL", &S::MAIN_VOL)
        .staticField("bgmc", &S::bgmc)
        .staticField("cur_bgm", &S::cur_bgm)
        .staticField("bgm_vol", &S::bgm_vol)
        .staticField("settings", &S::settings)
        .staticField("lingering_bgmc", &S::lingering_bgmc)
        .staticField("sound_cooldown", &S::sound_cooldown)
        .staticField("bgm_peak", &S::bgm_peak)
        .staticMethod("uncompressSound", &S::uncompressSound)
        .staticMethod("loadSound", &S::loadSound)
        .staticMethod("loadMusic", &S::loadMusic)
        .staticMethod("__updateBGMVol", &S::updateBGMVol)
        .staticMethod("__updateSFXVol", &S::updateSFXVol)
        .staticMethod("__updateVoiceVol", &S::updateVoiceVol)
        .staticMethod("__updateMuted", &S::updateMuted)
        .staticMethod("init", &S::init)
        .staticMethod("playBGM", &S::playBGM,
                      {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic(), rt::Dynamic(0.0), rt::Dynamic()})
        .staticMethod("setLingeringBGM", &S::setLingeringBGM)
        .staticMethod("toLingeringBGM", &S::toLingeringBGM)
        .staticMethod("stopLingeringBGM", &S::stopLingeringBGM)
        .staticMethod("_stopBGM", &S::_stopBGM)
        .staticMethod("stopBGM", &S::stopBGM)
        .staticMethod("setVolume", &S::setVolume)
        .staticMethod("fadeBGM", &S::fadeBGM, {rt::Dynamic(true)})
        .staticMethod("getSFXVolume", &S::getSFXVolume)
        .staticMethod("getVoiceVolume", &S::getVoiceVolume)
        .staticMethod("_playMusic", &S::_playMusic)
        .staticMethod("_playSound", &S::_playSound)
        .staticMethod("playSFX", &S::playSFX, {rt::Dynamic(false), rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic(true)})
        .staticMethod("playVoice", &S::playVoice, {rt::Dynamic(1.0), rt::Dynamic()})
        .staticMethod("getSFXVol", &S::getSFXVol)
        .staticMethod("__setSFXVol", &S::setSFXVol)
        .staticMethod("getVoiceVol", &S::getVoiceVol)
        .staticMethod("__setVoiceVol", &S::setVoiceVol)
        .staticMethod("getBGMVol", &S::getBGMVol)
        .staticMethod("isChannelPlaying", &S::isChannelPlaying)
        .staticMethod("__updateBGM", &S::updateBGM, {rt::Dynamic(1.0)})
        .staticMethod("__setBGMVol", &S::setBGMVol)
        .staticMethod("setBGMPeak", &S::setBGMPeak)
        .staticMethod("isMuted", &S::isMuted)
        .staticMethod("__setMuted", &S::setMuted)
        .staticMethod("toggleMute", &S::toggleMute);
}

}  // namespace quonda::sound
