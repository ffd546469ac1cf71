/*
 * Runs the change from one piece of background music to another on a single signed counter,
 * frames. While it is positive, handle_frame lowers the volume; at zero, finish starts the new
 * track, and for a looping one the counter restarts at -maxFrames and climbs back to zero as the
 * volume rises. set finds the music and its start track, and setTrack then switches at once,
 * retargets the running fade or makes a new one.
 */
#include "quonda/sound/FadeMusic.h"

#include "quonda/sound/AppLink.h"
#include "quonda/sound/FrameAmount.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/sound/Track.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::sound {

rt::Dynamic& FadeMusic::instance = *new rt::Dynamic();

namespace {

// The music that is or will be playing.
Music* targetMusic() {
    // A fade to silence has no track, so the answer then comes from Music::current, which setTrack
    // has already changed.
    FadeMusic* f = FadeMusic::running();
    if (f && f->to) return f->to->music.get();
    return Music::currentMusic();
}

}  // namespace

FadeMusic* FadeMusic::running() {
    return instance.as<FadeMusic>();
}

FadeMusic::FadeMusic(const rt::Ref<Music>& music_, const rt::Ref<Track>& to_, double frames_, bool loops_)
    : music(music_), to(to_), frames(frames_), maxFrames(frames_), loops(loops_) {
    // Listen first: without an application this throws, and the running fade must not be
    // left naming an object that was never made.
    AppLink::listenFrames(rt::bindMethod(this, &FadeMusic::handle_frame));
    instance = rt::Dynamic(this);
}

void FadeMusic::set(const rt::Dynamic& id, double frames, bool loops) {
    Music* target = targetMusic();
    const rt::Dynamic targetId = target ? rt::Dynamic(target->id) : rt::Dynamic();
    // Asking for the music already chosen changes nothing and does not run its start script again.
    // Two null ids match too, so clear does nothing when there is no music.
    if (Music::sameId(targetId, id)) return;
    rt::Ref<Music> m = Music::get(id);
    setTrack(m, m ? m->getStartTrack() : nullptr, frames, loops);
}

void FadeMusic::setTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& track, double frames, bool loops) {
    Music::current = rt::Dynamic(music);
    // Written as a negation so that NaN, like zero and negative amounts, switches at once.
    if (!(frames > 0)) {
        if (FadeMusic* f = running()) f->stop();
        if (!track)
            SoundManager::stopBGM();
        else
            track->play(loops);
        return;
    }
    if (FadeMusic* f = running()) {
        // The extra reference holds the fade during the call, as updateTrack can end in stop,
        // which clears instance.
        rt::Ref<FadeMusic>(f)->updateTrack(music, track, loops);
        return;
    }
    rt::make<FadeMusic>(music, track, frames, loops);
}

void FadeMusic::clear(double frames) {
    set(rt::Dynamic(), frames);
}

rt::Dynamic FadeMusic::get() {
    Music* m = targetMusic();
    return m ? rt::Dynamic(m->id) : rt::Dynamic();
}

// The track being switched to, not the one still heard during the fade-out; null when no switch
// runs or it leads to silence.
rt::Dynamic FadeMusic::getBGM() {
    FadeMusic* f = running();
    return f && f->to ? rt::Dynamic(f->to->id) : rt::Dynamic();
}

bool FadeMusic::isTrack(const rt::Ref<Track>& track) {
    return Music::sameId(track ? rt::Dynamic(track->id) : rt::Dynamic(), getBGM());
}

void FadeMusic::updateTrack(const rt::Ref<Music>& music_, const rt::Ref<Track>& to_, bool loops_) {
    music = music_;
    to = to_;
    loops = loops_;
    // During the fade-out the new target is simply picked up at the end. During the fade-in the
    // earlier target is already playing, so the new one has to start now.
    if (frames < 0) finish();
}

void FadeMusic::finish() {
    rt::Dynamic keep(this);
    if (!to) {
        SoundManager::stopBGM();
        Music::current = rt::Dynamic(music);
        stop();
        return;
    }
    rt::Ref<Track>(to)->play(loops);
    if (loops) {
        SoundManager::updateBGM(0);
        // With maxFrames 60 the counter goes to -60 and counts up to 0.
        frames = -maxFrames;
    } else {
        SoundManager::updateBGM(1);
        stop();
    }
}

void FadeMusic::stop() {
    rt::Dynamic keep(this);
    AppLink::leaveFrames(rt::bindMethod(this, &FadeMusic::handle_frame));
    // Stopping an older fade must not clear a newer one that has taken its place.
    if (running() == this) instance = rt::Dynamic();
}

void FadeMusic::handle_frame(const rt::Dynamic& event) {
    rt::Dynamic keep(this);
    const double amount = FrameAmount::of(event);
    if (frames <= 0) {
        frames += amount;
        if (frames >= 0) {
            SoundManager::updateBGM(1);
            stop();
        } else {
            // At -45 of 60 frames the level is -45 / 60 + 1 = 0.25.
            SoundManager::updateBGM(frames / maxFrames + 1);
        }
        return;
    }
    frames -= amount;
    if (frames <= 0) {
        finish();
        return;
    }
    // On the way out, 45 of 60 frames left give a level of 0.75.
    const double level = frames / maxFrames;
    if (level > 0) {
        SoundManager::updateBGM(level);
    } else if (!SoundManager::bgmc.isNull()) {
        SoundManager::_stopBGM();
    }
}

void FadeMusic::reflect(rt::ClassBuilder<FadeMusic>& c) {
    c.name("com.brellwick.quonda.sound.FadeMusic")
        .ctor<rt::Ref<Music>, rt::Ref<Track>, double, bool>()
        .field("music", &FadeMusic::music)
        .field("to", &FadeMusic::to)
        .field("frames", &FadeMusic::frames)
        .field("maxFrames", &FadeMusic::maxFrames)
        .field("loops", &FadeMusic::loops)
        .staticField("instance", &FadeMusic::instance)
        .staticMethod("set", &FadeMusic::set, {rt::Dynamic(true)})
        .staticMethod("setTrack", &FadeMusic::setTrack, {rt::Dynamic(true)})
        .staticMethod("get", &FadeMusic::get)
        .staticMethod("isTrack", &FadeMusic::isTrack)
        .staticMethod("getBGM", &FadeMusic::getBGM)
        .staticMethod("clear", &FadeMusic::clear)
        .method("stop", &FadeMusic::stop)
        .method("finish", &FadeMusic::finish)
        .method("handle_frame", &FadeMusic::handle_frame)
        .method("updateTrack", &FadeMusic::updateTrack);
}

}  // namespace quonda::sound
