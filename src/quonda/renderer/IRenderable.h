#pragma once

#include "runtime/Class.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::renderer {

// Every drawable mesh: drawn into the current render target, released when done.
class IRenderable : public rt::RefObj {
    RT_CLASS(IRenderable)
public:
    // Draws with whatever pipeline, constants and textures the caller set.
    virtual void render(platform::graphics4::Graphics* g) = 0;
    // Releases the GPU buffers; the mesh may still be drawn later, which makes them again.
    virtual void dispose() = 0;
    // Whether there is anything to draw.
    virtual bool canRender() = 0;
};

}  // namespace quonda::renderer
