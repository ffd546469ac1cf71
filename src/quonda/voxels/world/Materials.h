#pragma once

#include <cstdint>

#include "quonda/voxels/world/Material.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"
#include "runtime/StringMap.h"

namespace quonda::voxels::renderer {
class Vec2;
}

namespace quonda::voxels::world {

// The material registry (a material id is a position in `array`; id 0 is the empty
// material) and the block textures: named colour and normal images joined into two texture
// arrays, one layer per texture index.
class Materials : public rt::RefObj {
    RT_CLASS(Materials)
public:
    static constexpr int32_t MAX_SIZE = 256;
    static constexpr int32_t MAX_TEXTURES = 64;

    // Object-valued statics are made on first use (after the classes are registered).
    static rt::Ref<renderer::Vec2>& texScale();
    static rt::Ref<rt::IntMap>& textures();
    static rt::Dynamic& color();
    static rt::Dynamic& normal();
    static rt::Ref<rt::StringMap>& texture_names();
    static int32_t texture_count;
    static bool updateTextures;
    static int32_t tex_width;
    static int32_t tex_height;
    static int32_t loadingTextures;

    rt::Ref<rt::ArrayObj> array;

    Materials();

    // The registry, made on first use; `materials` by name.
    static Materials* get_materials();
    static void set_materials(Materials* m);

    int32_t length() const;
    // Null for a negative id; material 0 for an id at or past the end.
    Material* get(int32_t id) const;
    rt::Dynamic iterator();
    int32_t addMaterial(Material* material);

    static void setTextureSize(int32_t width, int32_t height);
    static void setTexture(int32_t index, const rt::Dynamic& colour, const rt::Dynamic& normal);
    static void updateTexture();
    static rt::Dynamic getColorTexture();
    static rt::Dynamic getNormalTexture();
    static int32_t getNamedTexture(const rt::String& name);
    static void setNamedTexture(const rt::String& name, const rt::String& colourPath, const rt::String& normalPath);
    static void reset();
};

}  // namespace quonda::voxels::world
