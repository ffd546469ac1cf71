#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::voxels::world {

// What a cell of one material id looks like and does: a texture entry per face (texture
// index in bits 0-15, overlay index + 1 in bits 16-31), a flag word and a ramp shape code.
class Material : public rt::RefObj {
    RT_CLASS(Material)
public:
    // Face numbering of materials, of chunk vertices and of the block shape table.
    static constexpr int32_t BOTTOM = 0, TOP = 1, LEFT = 2, RIGHT = 3, BACK = 4, FRONT = 5;

    static constexpr int32_t FLAG_BLOCK = 0x01;
    static constexpr int32_t FLAG_VISIBLE = 0x02;
    static constexpr int32_t FLAG_OPAQUE_BOTTOM = 0x04;
    static constexpr int32_t FLAG_OPAQUE_TOP = 0x08;
    static constexpr int32_t FLAG_OPAQUE_LEFT = 0x10;
    static constexpr int32_t FLAG_OPAQUE_RIGHT = 0x20;
    static constexpr int32_t FLAG_OPAQUE_BACK = 0x40;
    static constexpr int32_t FLAG_OPAQUE_FRONT = 0x80;
    static constexpr int32_t FLAG_OPAQUE = 0xFC;

    static constexpr int32_t RAMP_BOTTOM = 0x01;
    static constexpr int32_t RAMP_TOP = 0x02;
    static constexpr int32_t RAMP_LEFT = 0x04;
    static constexpr int32_t RAMP_RIGHT = 0x08;
    static constexpr int32_t RAMP_BACK = 0x10;
    static constexpr int32_t RAMP_FRONT = 0x20;
    static constexpr int32_t RAMP_INNER = 0x40;

    rt::Dynamic info;
    rt::Dynamic data;
    rt::Ref<rt::ArrayObj> textures;
    int32_t flags = 0;
    int32_t ramp = 0;

    Material(rt::Ref<rt::ArrayObj> textures = {}, int32_t flags = 0, int32_t ramp = 0);

    void copy(const Material* other);
    rt::Ref<Material> clone() const;
    int32_t getFlags() const;
    bool flagsSet(int32_t mask) const;
    int32_t getTexture(int32_t face) const;
    int32_t getOverlay(int32_t face) const;
    int32_t getRamp() const;
    void setRamp(int32_t code);

    // The face's whole texture entry; 0 for a face the list does not hold.
    int32_t textureWord(int32_t face) const;

    static rt::Ref<Material> createEmpty();
    static rt::Ref<Material> createSolid(int32_t texture, int32_t ramp = 0);
    static rt::Ref<Material> createCube(int32_t top, int32_t bottom, int32_t side, int32_t ramp = 0);
};

}  // namespace quonda::voxels::world
