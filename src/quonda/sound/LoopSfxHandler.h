#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::sound {

// Keeps a looping effect's gain in step with the effect volume and the mute state, and
// stops the effect when the application's local state changes.
class LoopSfxHandler : public rt::RefObj {
    RT_CLASS(LoopSfxHandler)
public:
    rt::Dynamic channel;
    // The requested volume, and the gain last set on the channel.
    double vol = 0;
    double volume = 0;
    rt::Dynamic state;

    // Listens to the running application's "enterFrame".
    LoopSfxHandler(const rt::Dynamic& channel, double vol);

    // The channel has ended (a missing channel counts as ended).
    bool isStopped();
    void handle_frame(const rt::Dynamic& event);
};

}  // namespace quonda::sound
