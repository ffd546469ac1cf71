#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Point2D;
}

namespace quonda::display {
class DisplayObject;
}  // namespace quonda::display

namespace quonda::sound {

// A sound effect tied to a display object: it starts once the object is on the stage and
// sets its volume by the distance of the object's point from the window centre (in
// normalised window units divided by `scale`, with a dead zone of scale / 4 around the
// centre), smoothed over frames. It ends when the sound ends, on kill, and (unless told
// otherwise) when the object leaves the stage; it never plays twice.
class LocationSound : public rt::RefObj {
    RT_CLASS(LocationSound)
public:
    rt::Ref<display::DisplayObject> object;
    rt::Ref<renderer::Point2D> center;
    rt::String sound;
    bool loops = false;
    bool played = false;
    rt::Dynamic channel;
    double scale = 1;
    double volume = 0;
    double peak = 1;
    double dx = 0;

    LocationSound(const rt::Ref<display::DisplayObject>& object, const rt::String& sound, double peak,
                  const rt::Ref<renderer::Point2D>& center, bool loops = false, double scale = 1.0,
                  bool destroyOnRemoval = true);

    rt::String getId() const { return sound; }
    void init(const rt::Dynamic& event = rt::Dynamic());
    // The channel playSFX started, or null.
    void start(const rt::Dynamic& channel);
    void enter_frame(const rt::Dynamic& event);
    double getVol();
    void destroy(const rt::Dynamic& event = rt::Dynamic());
    void kill(const rt::Dynamic& event = rt::Dynamic());
    void stop() { kill(); }
    bool isStopped() const { return channel.isNull(); }

private:
    // Ended (destroyed or killed) while its file loaded: a channel arriving late is stopped.
    bool ended_ = false;
};

}  // namespace quonda::sound
