/*
 * Polls a piece of music on each frame event and runs a completion when its first channel is at or
 * near its end. On the first yes from isStopped, handle_frame unsubscribes before it does anything
 * else that outside code can notice.
 */
#include "quonda/sound/FinishBGMHandler.h"

#include "platform/AudioChannel.h"
#include "quonda/sound/AppLink.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::sound {

FinishBGMHandler::FinishBGMHandler(const rt::Dynamic& bgmc_, const rt::Dynamic& onComplete_, double leadTime_)
    : bgmc(bgmc_) {
    AppLink::listenFrames(rt::bindMethod(this, &FinishBGMHandler::handle_frame));
    onComplete = onComplete_;
    leadTime = leadTime_;
}

bool FinishBGMHandler::isStopped() {
    platform::AudioChannel* first = nullptr;
    if (auto* list = bgmc.as<rt::ArrayObj>())
        for (const rt::Dynamic& c : list->items)
            if ((first = c.as<platform::AudioChannel>())) break;
    if (!first) return true;
    // With a length of 90 and a lead time of 2, this holds from position 88 on.
    return first->get_finished() || first->get_position() >= first->get_length() - leadTime;
}

void FinishBGMHandler::handle_frame(const rt::Dynamic&) {
    if (!isStopped()) return;
    rt::Dynamic keep(this);
    AppLink::leaveFrames(rt::bindMethod(this, &FinishBGMHandler::handle_frame));
    if (!onComplete.isNull()) {
        // Taken out of the field before the call, so a completion that leads back here cannot run
        // twice.
        const rt::Dynamic fn = onComplete;
        onComplete = rt::Dynamic();
        // Music replaced in the meantime drops its completion; the null test covers the case where
        // neither side holds music.
        if (SoundManager::sameObject(SoundManager::bgmc, bgmc) && !bgmc.isNull()) rt::call(fn, {});
    }
}

void FinishBGMHandler::reflect(rt::ClassBuilder<FinishBGMHandler>& c) {
    c.name("com.brellwick.quonda.sound.FinishBGMHandler")
        .ctor<rt::Dynamic, rt::Dynamic, double>()
        .field("bgmc", &FinishBGMHandler::bgmc)
        .field("onComplete", &FinishBGMHandler::onComplete)
        .field("leadTime", &FinishBGMHandler::leadTime)
        .method("isStopped", &FinishBGMHandler::isStopped)
        .method("handle_frame", &FinishBGMHandler::handle_frame);
}

}  // namespace quonda::sound
