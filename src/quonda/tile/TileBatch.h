#pragma once

#include <cstdint>

#include "quonda/display/ManagedDisplayable.h"
#include "runtime/Class.h"

namespace platform {
class Image;
}

namespace rt {
class ArrayObj;
}

namespace quonda::renderer {
class QuadRenderable;
}

namespace quonda::tile {

// A run of rectangles of one image drawn as one batch of textured quads with one draw.
// The quads are built once; the GPU buffer is made on the first draw and released when
// the last user lets go.
class TileBatch : public display::ManagedDisplayable {
    RT_CLASS(TileBatch)
public:
    ~TileBatch() override;
    rt::Ref<renderer::QuadRenderable> renderable;
    rt::Ref<platform::Image> image;
    rt::Ref<display::Rectangle2D> bounds;

    // entries: four values per quad (x, y, rectangle, arguments); count values are read.
    TileBatch(platform::Image* image, rt::ArrayObj* entries, int32_t count, double delta);

    bool canRender() override { return true; }
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    void destroy() override;
};

}  // namespace quonda::tile
