#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::sound {

// Watches the first channel of music that does not loop, every frame, and calls the
// completion once when that channel has ended (or is within the lead time of its end),
// provided the music is still the current one.
class FinishBGMHandler : public rt::RefObj {
    RT_CLASS(FinishBGMHandler)
public:
    rt::Dynamic bgmc;
    rt::Dynamic onComplete;
    double leadTime = 0;

    // Listens to the running application's "enterFrame".
    FinishBGMHandler(const rt::Dynamic& bgmc, const rt::Dynamic& onComplete, double leadTime);

    // The watched channel is the first one the platform gave; without any the music
    // counts as stopped.
    bool isStopped();
    void handle_frame(const rt::Dynamic& event);
};

}  // namespace quonda::sound
