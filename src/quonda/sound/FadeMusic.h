#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::sound {

class Music;
class Track;

// Switches the background music: fades what plays out over a frame amount, starts the new
// music's track and, when it loops, fades it in over the same amount. One switch runs at a
// time (`instance`); asking for another while it runs retargets it.
class FadeMusic : public rt::RefObj {
    RT_CLASS(FadeMusic)
public:
    rt::Ref<Music> music;
    rt::Ref<Track> to;
    // Above 0: fade-out still to go; below 0: minus the fade-in still to go.
    double frames = 0;
    double maxFrames = 0;
    bool loops = true;

    static rt::Dynamic& instance;

    // Becomes the instance and listens to the running application's "enterFrame".
    FadeMusic(const rt::Ref<Music>& music, const rt::Ref<Track>& to, double frames, bool loops);

    static void set(const rt::Dynamic& id, double frames, bool loops = true);
    static void setTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& track, double frames, bool loops = true);
    static void clear(double frames);
    static rt::Dynamic get();
    static rt::Dynamic getBGM();
    static bool isTrack(const rt::Ref<Track>& track);
    static FadeMusic* running();

    void updateTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& to, bool loops);
    void finish();
    void stop();
    void handle_frame(const rt::Dynamic& event);
};

}  // namespace quonda::sound
