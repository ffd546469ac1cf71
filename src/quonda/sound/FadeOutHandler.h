#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::sound {

// Fades music channels taken from the sound manager linearly to silence over a frame
// amount, following volume changes meanwhile, and stops them at the end.
class FadeOutHandler : public rt::RefObj {
    RT_CLASS(FadeOutHandler)
public:
    rt::Dynamic channels;
    double frames = 0;
    double total = 0;

    // Listens to the running application's "enterFrame".
    FadeOutHandler(const rt::Dynamic& channels, double duration);

    void handle_frame(const rt::Dynamic& event);
};

}  // namespace quonda::sound
