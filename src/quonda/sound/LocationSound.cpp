/*
 * Plays one sound effect whose loudness follows the place of a display object. The constructor
 * ties init to the object's arrival on the stage; init subscribes to frames and asks the sound
 * manager for a channel, which is delivered to start. From then on enter_frame moves the volume
 * towards the result of getVol. destroy ends the sound but keeps the stage listeners, while kill
 * removes those as well.
 */
#include "quonda/sound/LocationSound.h"

#include <cmath>

#include "platform/AudioChannel.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/sound/AppLink.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/sound/Soundable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::sound {

LocationSound::LocationSound(const rt::Ref<display::DisplayObject>& object_, const rt::String& sound_, double peak_,
                             const rt::Ref<renderer::Point2D>& center_, bool loops_, double scale_,
                             bool destroyOnRemoval) {
    rt::checkNotNull(object_.get());
    rt::checkNotNull(center_.get());
    played = false;
    // A Soundable object stretches the range: scale 2 with a sound range of 1.5 becomes 3.
    if (auto* s = dynamic_cast<Soundable*>(object_.get())) scale_ *= s->getSoundRange();
    object = object_;
    scale = scale_;
    center = center_;
    peak = peak_;
    sound = sound_;
    loops = loops_;
    object->addEventListener(rt::String("addedToStage"), rt::bindMethod(this, &LocationSound::init));
    if (destroyOnRemoval)
        object->addEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &LocationSound::destroy));
    volume = 0;
    // An object already on the stage is started directly instead of waiting for an event. This
    // comes last because init reads the fields set above.
    if (object->stage) init();
}

void LocationSound::init(const rt::Dynamic&) {
    if (played) return;
    played = true;
    destroy();
    // destroy marks the sound as ended, so the flag is reset after it; the other way round, start
    // would stop the new channel.
    ended_ = false;
    double v = peak;
    AppLink::listenFrames(rt::bindMethod(this, &LocationSound::enter_frame));
    if (scale > 0) v = getVol();
    // A single sound out of range is dropped before it is requested, and kill takes back the frame
    // subscription made above. A loop starts even at zero, as the object may come closer.
    if (v == 0 && !loops) {
        kill();
        return;
    }
    SoundManager::playSFX(sound, loops, v, rt::bindMethod(this, &LocationSound::start));
}

void LocationSound::start(const rt::Dynamic& channel_) {
    // The frame listener is gone by now, so a channel kept here would play on with nothing to
    // adjust or stop it.
    if (ended_) {
        if (auto* c = channel_.as<platform::AudioChannel>()) c->stop();
        return;
    }
    channel = channel_;
    if (channel.isNull()) kill();
}

double LocationSound::getVol() {
    // A scale of zero, below zero or NaN switches distance off, and off the stage there is no
    // position to measure, so peak is used.
    if (!(scale > 0) || !object || !object->stage) return peak;
    renderer::Matrix2D* world = object->getWorldTransform();
    if (!world || !center) return peak;
    rt::Ref<renderer::Point2D> p = world->transform(center.get(), true);
    double x = p->x / scale;
    double y = p->y / scale;
    // Traced with scale 2, so r is 0.5: a point at (1.6, -1.8) is divided to (0.8, -0.9), pulled
    // in to (0.3, -0.4), and lies 0.5 away, which gives half of peak. Each axis stops at 0, so a
    // point close to the centre gets full peak.
    const double r = scale * 0.25;
    x = x > 0 ? std::max(x - r, 0.0) : std::min(x + r, 0.0);
    y = y > 0 ? std::max(y - r, 0.0) : std::min(y + r, 0.0);
    dx = x;
    double v = 1 - std::sqrt(x * x + y * y);
    if (v < 0) v = 0;
    return v * peak;
}

void LocationSound::enter_frame(const rt::Dynamic&) {
    auto* c = channel.as<platform::AudioChannel>();
    // No channel has been delivered yet, so wait; only a channel that has finished ends the sound.
    if (channel.isNull()) return;
    if (!c || c->get_finished()) {
        kill();
        return;
    }
    // Each frame closes a fifth of the gap: from 0 towards 1 the volume goes 0.2, 0.36, 0.488.
    volume = volume * 0.8 + getVol() * 0.2;
    c->set_volume(SoundManager::getSFXVolume(volume));
}

void LocationSound::destroy(const rt::Dynamic&) {
    rt::Dynamic keep(this);
    AppLink::leaveFrames(rt::bindMethod(this, &LocationSound::enter_frame));
    if (auto* c = channel.as<platform::AudioChannel>()) c->stop();
    channel = rt::Dynamic();
    ended_ = true;
}

void LocationSound::kill(const rt::Dynamic&) {
    rt::Dynamic keep(this);
    destroy();
    if (object) {
        object->removeEventListener(rt::String("addedToStage"), rt::bindMethod(this, &LocationSound::init));
        object->removeEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &LocationSound::destroy));
    }
}

void LocationSound::reflect(rt::ClassBuilder<LocationSound>& c) {
    // These defaults stand for loops, scale and destroyOnRemoval, and have to agree with the ones
    // in the header.
    c.name("com.brellwick.quonda.sound.LocationSound")
        .ctor<rt::Ref<display::DisplayObject>, rt::String, double, rt::Ref<renderer::Point2D>, bool, double, bool>(
            {rt::Dynamic(false), rt::Dynamic(1.0), rt::Dynamic(true)})
        .field("object", &LocationSound::object)
        .field("center", &LocationSound::center)
        .field("sound", &LocationSound::sound)
        .field("loops", &LocationSound::loops)
        .field("played", &LocationSound::played)
        .field("channel", &LocationSound::channel)
        .field("scale", &LocationSound::scale)
        .field("volume", &LocationSound::volume)
        .field("peak", &LocationSound::peak)
        .field("dx", &LocationSound::dx)
        .method("getId", &LocationSound::getId)
        .method("init", &LocationSound::init, {rt::Dynamic()})
        .method("start", &LocationSound::start)
        .method("destroy", &LocationSound::destroy, {rt::Dynamic()})
        .method("kill", &LocationSound::kill, {rt::Dynamic()})
        .method("isStopped", &LocationSound::isStopped)
        .method("stop", &LocationSound::stop)
        .method("enter_frame", &LocationSound::enter_frame)
        .method("getVol", &LocationSound::getVol);
}

}  // namespace quonda::sound
