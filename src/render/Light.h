#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Point;
}

namespace render {

// What every world light shares: its place, colour (red, green, blue in x, y, z, intensity
// in w), the passes it joins and its flicker. The lighting reads lights every frame and
// writes only `_render`.
class Light : public rt::RefObj {
    RT_CLASS(Light)
public:
    double x = 0, y = 0, z = 0;
    rt::Ref<quonda::renderer::Point> color;
    bool renderDust = false;
    bool _render = false;
    bool indirectLight = true;
    double fadePower = 0;
    double fadeSpeed = 0;
    double offset = 0;
    rt::Dynamic info;

    Light();

protected:
    // Appends this light to the area's list of that name once, making the list when the
    // area has none yet.
    void addToList(const rt::Dynamic& area, const char* list);
};

}  // namespace render
