#pragma once

#include <cstdint>

#include "platform/Image.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::voxels::world {

// The look of an object: one shared mesh with its images by slot (colour, normal,
// emission), a crop of the images and a mipmap flag. Models draw through it.
class TexturedObject : public rt::RefObj {
    RT_CLASS(TexturedObject)
public:
    static constexpr int32_t COLOR = 0;
    static constexpr int32_t NORMAL = 1;
    static constexpr int32_t EMISSION = 2;
    // The texture unit of each slot, in slot order.
    static rt::Ref<rt::ArrayObj> NAMES;

    rt::Ref<ObjectRenderable> renderable;
    rt::Ref<rt::ArrayObj> textures;  // platform Images by slot
    rt::Ref<quonda::renderer::Point> texCrop;
    bool mipmapTextures = false;

    TexturedObject(rt::Ref<ObjectRenderable> renderable = nullptr, rt::Ref<rt::ArrayObj> textures = nullptr,
                   bool mipmapTextures = false);

    rt::Ref<platform::Image> get(const rt::String& name) const;
    rt::Ref<platform::Image> set(const rt::String& name, rt::Ref<platform::Image> image);
    // Draws the mesh with whatever textures the caller bound.
    void render(platform::graphics4::Graphics* g);
    rt::Ref<TexturedObject> clone() const;

    // The slot of a unit name, or -1.
    static int32_t slotOf(const rt::String& name);
    // NAMES, made when missing.
    static rt::ArrayObj& names();
};

}  // namespace quonda::voxels::world
