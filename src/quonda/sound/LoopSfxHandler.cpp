/*
 * Looks after the channel of a looping effect while it plays. The constructor notes the gain and
 * the local state, and handle_frame compares both with the present values on each frame event
 * until the channel has ended.
 */
#include "quonda/sound/LoopSfxHandler.h"

#include "platform/AudioChannel.h"
#include "quonda/sound/AppLink.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::sound {

LoopSfxHandler::LoopSfxHandler(const rt::Dynamic& channel_, double vol_) : channel(channel_) {
    AppLink::listenFrames(rt::bindMethod(this, &LoopSfxHandler::handle_frame));
    vol = vol_;
    // No gain is set here: the channel is taken to be playing at this one already, and
    // handle_frame sends another only when it differs.
    volume = SoundManager::getSFXVolume(vol);
    state = AppLink::localState();
}

bool LoopSfxHandler::isStopped() {
    auto* c = channel.as<platform::AudioChannel>();
    return !c || c->get_finished();
}

void LoopSfxHandler::handle_frame(const rt::Dynamic&) {
    auto* c = channel.as<platform::AudioChannel>();
    // Comes before the check for the end, so a channel that reports itself finished right after
    // stop is let go in the same frame.
    if (c && rt::dynamicNotEquals(AppLink::localState(), state)) c->stop();
    if (isStopped()) {
        AppLink::leaveFrames(rt::bindMethod(this, &LoopSfxHandler::handle_frame));
        return;
    }
    const double gain = SoundManager::getSFXVolume(vol);
    if (gain != volume) {
        volume = gain;
        // The channel cannot be null here, since isStopped has already returned true for a missing
        // one.
        c->set_volume(gain);
    }
}

void LoopSfxHandler::reflect(rt::ClassBuilder<LoopSfxHandler>& c) {
    c.name("com.brellwick.quonda.sound.LoopSfxHandler")
        .ctor<rt::Dynamic, double>()
        .field("channel", &LoopSfxHandler::channel)
        .field("vol", &LoopSfxHandler::vol)
        .field("volume", &LoopSfxHandler::volume)
        .field("state", &LoopSfxHandler::state)
        .method("isStopped", &LoopSfxHandler::isStopped)
        .method("handle_frame", &LoopSfxHandler::handle_frame);
}

}  // namespace quonda::sound
