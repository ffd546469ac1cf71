#pragma once

#include <cstdint>

#include "runtime/Ref.h"

namespace platform {
class Framebuffer;
}

namespace quonda::renderer {
class BlendMode;
class ColorMatrix;
class Matrix2D;
}  // namespace quonda::renderer

namespace quonda::display {

class Rectangle2D;

// What a display node draws. A pure interface: the object behind it is a script-visible
// object of its own class (reached by name through that class), which may implement other
// interfaces too. Nodes hold it through InterfaceRef.
class Displayable {
public:
    // Whether there is something to draw now; a node skips the drawable while it is false.
    virtual bool canRender() = 0;
    // Draws into g: transform maps the drawable's own coordinates to global space,
    // colorTransform is the node's world colour matrix, blend the resolved blend mode.
    virtual void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                        renderer::BlendMode* blend) = 0;
    // The bounds in the drawable's own coordinates. Live or shared: callers copy what they
    // keep.
    virtual rt::Ref<Rectangle2D> getBounds() = 0;
    // One more (or fewer) on-stage node or wrapping drawable shows this drawable.
    virtual void incRef(int32_t count = 1) = 0;
    virtual void decRef(int32_t count = 1) = 0;

protected:
    ~Displayable() = default;
};

}  // namespace quonda::display
