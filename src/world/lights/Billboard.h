#pragma once

#include <cstdint>

#include "quonda/particles/AnimatedParticle.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Point;
}

namespace world {

class Area;

// An animated sprite placed in the world: free in an area or carried by an object at a
// place relative to it. Its owner advances it once per update and refiles it in the
// area's billboard registry when what is drawn changed or it moved. It can tween its
// relative place, its alpha and its horizontal stretch, and call a function when the tween
// ends.
class Billboard : public quonda::particles::AnimatedParticle {
    RT_CLASS(Billboard)
public:
    rt::Dynamic parent;  // the carrying object; null for a free billboard
    rt::Ref<Area> area;  // the area of a free billboard
    double objectX = 0, objectY = 0, objectZ = 0;
    double lastX = 0, lastY = 0, lastZ = 0;  // where it is filed in the registry
    double lastAlpha = 1;                        // NaN: the next advance reports a change
    int32_t type_ = 0;
    double dx = 0, dy = 0, dz = 0, da = 0;
    double toFrames = 0;  // ticks left in the tween; 0 or less: none
    rt::Dynamic toComplete;
    double dsx = 0;
    double scaleX = 1;

    // icon: an Icon, or a billboard definition standing for its icon; null shows no sheet.
    Billboard(rt::Dynamic parent = {}, rt::Dynamic icon = {}, double x = 0, double y = 0, double z = 0);

    // Tweens the relative place, alpha and stretch over frames ticks (> 0).
    void lerp(double x, double y, double z, double alpha, double frames, const rt::Dynamic& onComplete,
              double scaleX = 1);
    // One update of dt ticks; true when what is drawn changed (frame, alpha or stretch).
    bool advanceFrames(double dt) override;
    // Its owner's update: advances dt ticks and, when what is drawn changed or it moved,
    // refiles it in the area's registry under its new place (area may be null).
    void updateIn(Area* area, double dt);
    void setRelativePos(double x, double y, double z);
    double get_scaleX() const { return scaleX; }
    double set_scaleX(double v);
    void getTransform(quonda::renderer::Matrix2D* m) override;
    quonda::renderer::Point* getWorldPosition(quonda::renderer::Point* p);
    bool inArea(const rt::Dynamic& a);
    // Detaches it from its owner and takes it out of the registry.
    void remove();
};

}  // namespace world
