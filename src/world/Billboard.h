#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace world {

// A picture that always faces the camera, carried at a fixed offset from its object (the
// health bar is one). Only what objects carrying billboards need is here so far: its
// offset, its world position, the place it was last filed under and its render type.
class Billboard : public rt::RefObj {
    RT_CLASS(Billboard)
public:
    rt::Dynamic object;  // the owning object
    rt::Dynamic icon;    // what it shows
    double objectX = 0, objectY = 0, objectZ = 0;
    double x = 0, y = 0, z = 0;
    double __lastX = 0, __lastY = 0, __lastZ = 0;
    int32_t __type = 0;
    double alpha = 1;
    double scaleX = 1;
    // Whether the picture or its transparency changed since the last advance; the
    // animation that sets it comes with the billboard renderer.
    bool changed = false;

    Billboard(rt::Dynamic object = {}, rt::Dynamic icon = {}, double x = 0, double y = 0, double z = 0);

    // Advances the animation; true when the picture or transparency changed.
    bool advanceFrames(double amount);
    // Whether its object still carries it.
    bool inArea();
    // Moves it to the offset, alpha and horizontal scale at once (the tween comes with the
    // billboard renderer), then calls onComplete with it.
    void lerp(double ox, double oy, double oz, double a, double frames, const rt::Dynamic& onComplete, double sx);
};

}  // namespace world
