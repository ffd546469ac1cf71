#pragma once

#include "render/RenderedArea.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Color;
}
namespace physics {
class Transform;
}

namespace render {

// What every world light shares: its place, colour (red, green, blue and a power factor
// in a), the passes it joins and its flicker. The lighting reads lights every frame and
// writes only `_render`.
class Light : public rt::RefObj {
    RT_CLASS(Light)
public:
    double x = 0, y = 0, z = 0;
    rt::Ref<quonda::renderer::Color> color;
    bool renderDust = false;
    bool _render = false;
    bool indirectLight = true;
    double fadePower = 0;
    double fadeSpeed = 0;
    double offset = 0;
    rt::Dynamic info;
    // The definition's offset from the carrier and local beam direction, taken when the
    // light is made so that moving it reads no definition by name.
    double placeX = 0, placeY = 0, placeZ = 0;
    double beamX = 0, beamY = -1, beamZ = 0;

    Light();
    // A light of that colour (power factor 1) and flicker depth, drawing dust and feeding
    // the indirect light.
    Light(double r, double g, double b, double fadePower);
    virtual ~Light() = default;

    // Puts the light at the carrier's transform, its offset turned into the carrier's frame.
    virtual void setPosition(const rt::Ref<physics::Transform>& t);
    // Moves the light to exactly these coordinates (null counts as 0).
    void updatePos(const rt::Dynamic& x, const rt::Dynamic& y, const rt::Dynamic& z);
    virtual void updateMatrix() {}
    double getPower(double t) const;
    virtual void addToArea(const rt::Dynamic& area) { (void)area; }
    virtual void removedFromArea(const rt::Dynamic& area) { (void)area; }

protected:
    // The brightness that sizes a light's reach: 0 for a colour that is not finite, so that
    // no hostile colour makes an endless volume.
    static double reachLuminance(const quonda::renderer::Color& color);
    // Puts this light last in the area's list of that name, once, making the list when the
    // area has none yet.
    void addToList(const rt::Dynamic& area, RenderedArea::Lights list);
    void removeFromList(const rt::Dynamic& area, RenderedArea::Lights list);
};

}  // namespace render
