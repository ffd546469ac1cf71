#pragma once

// A display node that notes the clip in force each time it is drawn, as
// "x y width height" ("none" without one): how drawing tests see where a screen or panel
// lets its children draw.

#include <string>
#include <vector>

#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle.h"
#include "quonda/display/ScissorSprite.h"
#include "runtime/Values.h"

namespace uitest {

class ClipProbe final : public quonda::display::DisplayObject {
public:
    std::vector<std::string> seen;
    void render(platform::Framebuffer*, quonda::renderer::BlendMode*) override {
        const quonda::display::Rectangle* r = quonda::display::ScissorSprite::currentScissor.get();
        seen.push_back(r ? std::to_string(rt::toInt(r->x)) + " " + std::to_string(rt::toInt(r->y)) + " " +
                               std::to_string(rt::toInt(r->width)) + " " + std::to_string(rt::toInt(r->height))
                         : "none");
    }
};

}  // namespace uitest
