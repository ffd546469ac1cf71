/*
 * Lowers the gain of a list of music channels on each frame event and stops them when the duration
 * is used up. The constructor subscribes handle_frame, which ends the subscription itself.
 */
#include "quonda/sound/FadeOutHandler.h"

#include "platform/AudioChannel.h"
#include "quonda/sound/AppLink.h"
#include "quonda/sound/FrameAmount.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::sound {

FadeOutHandler::FadeOutHandler(const rt::Dynamic& channels_, double duration) : channels(channels_) {
    frames = total = duration;
    AppLink::listenFrames(rt::bindMethod(this, &FadeOutHandler::handle_frame));
}

void FadeOutHandler::handle_frame(const rt::Dynamic& event) {
    frames -= FrameAmount::of(event);
    // Counted references are taken first, so the calls below do not depend on the array staying
    // unchanged.
    std::vector<rt::Ref<platform::AudioChannel>> list;
    if (auto* a = channels.as<rt::ArrayObj>())
        for (const rt::Dynamic& c : a->items)
            if (auto* channel = c.as<platform::AudioChannel>()) list.emplace_back(channel);
    // Tested before the division below, so a duration of zero ends at the first event and never
    // divides by zero.
    if (frames <= 0) {
        rt::Dynamic keep(this);
        AppLink::leaveFrames(rt::bindMethod(this, &FadeOutHandler::handle_frame));
        for (const auto& c : list) c->stop();
        channels = rt::Dynamic();
        return;
    }
    // Built from the manager's present volumes each time; with 15 of 60 frames left, it is a
    // quarter of the music gain.
    const double gain = frames / total * SoundManager::MAIN_VOL * SoundManager::BGM_VOL * SoundManager::bgm_vol;
    for (const auto& c : list) c->set_volume(gain);
}

void FadeOutHandler::reflect(rt::ClassBuilder<FadeOutHandler>& c) {
    c.name("com.brellwick.quonda.sound.FadeOutHandler")
        .ctor<rt::Dynamic, double>()
        .field("channels", &FadeOutHandler::channels)
        .field("frames", &FadeOutHandler::frames)
        .field("total", &FadeOutHandler::total)
        .method("handle_frame", &FadeOutHandler::handle_frame);
}

}  // namespace quonda::sound
