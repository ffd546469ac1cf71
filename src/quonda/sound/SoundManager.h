#pragma once

#include "runtime/Callback.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class AudioChannel;
class Sound;
}  // namespace platform

namespace quonda::sound {

// The engine's one audio service (statics only): the player's volumes and mute state bound
// to the settings, effects and voices decoded before their first play, effects with a
// per-path cooldown, and the background music: one set of channels started in sync, the
// lingering channels of earlier music, fades, a peak factor and a watcher of its end.
class SoundManager : public rt::RefObj {
    RT_CLASS(SoundManager)
public:
    SoundManager() = delete;

    // Copies of the settings "sfx_vol", "bgm_vol", "voice_vol"; 0 until init.
    static double SFX_VOL;
    static double BGM_VOL;
    static double VOICE_VOL;
    static constexpr double FULL_VOLUME = 0.5;
    // FULL_VOLUME, or exactly 0 while muted.
    static double MAIN_VOL;
    // The channels of the current music (entries may be null), or null.
    static rt::Dynamic& bgmc;
    // The path list of the current music, told apart by identity; or null.
    static rt::Dynamic& cur_bgm;
    // The current music's volume times the peak.
    static double bgm_vol;
    // The volume the current music was asked for, before the peak: a peak of 0 would
    // otherwise lose it for good.
    static double requestedBGMVol;
    static constexpr const char* EXT = ".ogg";
    static rt::Dynamic& settings;
    // Channels of earlier music that play on.
    static rt::Dynamic& lingering_bgmc;
    // Path -> the platform time before which that effect does not start again.
    static rt::Dynamic& sound_cooldown;
    static constexpr double COOLDOWN = 0.15;
    static double bgm_peak;

    static void init(const rt::Dynamic& store);
    static void updateBGMVol(const rt::Dynamic& event);
    static void updateSFXVol(const rt::Dynamic& event);
    static void updateVoiceVol(const rt::Dynamic& event);
    static void updateMuted(const rt::Dynamic& event);

    static double getSFXVolume(double volume);
    static double getVoiceVolume(double volume);
    static double getSFXVol() { return SFX_VOL; }
    static double getVoiceVol() { return VOICE_VOL; }
    static double getBGMVol() { return BGM_VOL; }
    static void setSFXVol(double volume) { SFX_VOL = volume; }
    static void setVoiceVol(double volume) { VOICE_VOL = volume; }
    static void setBGMVol(double volume);
    static bool isMuted() { return MAIN_VOL == 0; }
    static void setMuted(bool muted);
    static void toggleMute();
    static void setVolume(const rt::Ref<platform::AudioChannel>& channel, double gain);

    // fn(sound) once the sound is decoded; at once for null or an already decoded one.
    static void uncompressSound(const rt::Dynamic& fn, const rt::Dynamic& sound);
    // The path's ".ogg" through the asset cache, decoded; fn gets the sound or null.
    static void loadSound(const rt::String& path, const rt::Callback& fn);
    // The same without decoding (music streams).
    static void loadMusic(const rt::String& path, const rt::Callback& fn);
    static rt::Ref<platform::AudioChannel> _playSound(const rt::Dynamic& sound, bool loop, double gain);
    static rt::Ref<platform::AudioChannel> _playMusic(const rt::Dynamic& sound, bool loop, double gain);

    // The callbacks receive the started channel, or null when nothing started.
    static void playSFX(const rt::String& path, bool loop = false, double volume = 1.0,
                        const rt::Callback& callback = rt::Callback(), bool useCooldown = true);
    static void playVoice(const rt::String& path, double volume = 1.0, const rt::Callback& callback = rt::Callback());

    static void playBGM(const rt::Dynamic& paths, double volume = 1.0, bool loop = true,
                        const rt::Dynamic& onComplete = rt::Dynamic(), double lead = 0,
                        const rt::Dynamic& onStart = rt::Dynamic());
    static void stopBGM();
    static void _stopBGM();
    static void fadeBGM(double fade, bool stopAtZero = true);
    static void setLingeringBGM();
    static rt::Dynamic toLingeringBGM();
    static void stopLingeringBGM();
    static void updateBGM(double fade = 1.0);
    static void setBGMPeak(double peak);
    static bool isChannelPlaying(const rt::Ref<platform::AudioChannel>& channel);

    // Start values again (tests): volumes 0, not muted, no music, no cooldowns.
    static void reset();
    // The music gain with a fade factor.
    static double musicGain(double fade = 1.0);
    // Both null, or the same object.
    static bool sameObject(const rt::Dynamic& a, const rt::Dynamic& b);
};

}  // namespace quonda::sound
