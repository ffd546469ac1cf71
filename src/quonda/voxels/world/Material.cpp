/*
 * Describes how a block type looks and which of its faces count as solid, through one texture word
 * per face, a flag word and a ramp code. The texture word packs two numbers that getTexture and
 * getOverlay take apart. Flags and ramp are tied together: setRamp clears the face flags that the
 * sloped shape does not keep, and the constructor and copy both go through it after setting the
 * flags.
 */
#include "quonda/voxels/world/Material.h"

#include <bit>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

namespace {

constexpr int32_t kFaces = 6;
constexpr int32_t kFaceBits = 0x3F;

// Builds the six-entry face list: the side texture fills all of it, then the bottom and top
// entries are replaced. Only the low 16 bits of each number are kept, so 0x12345 becomes 0x2345
// and the upper half, read by getOverlay, stays 0.
rt::Ref<rt::ArrayObj> entries(int32_t bottom, int32_t top, int32_t side) {
    const auto low = [](int32_t t) { return rt::Dynamic(static_cast<int32_t>(static_cast<uint32_t>(t) & 0xFFFF)); };
    std::vector<rt::Dynamic> v(kFaces, low(side));
    v[Material::BOTTOM] = low(bottom);
    v[Material::TOP] = low(top);
    return rt::makeArray(std::move(v));
}

}  // namespace

Material::Material(rt::Ref<rt::ArrayObj> textures_, int32_t flags_, int32_t ramp_)
    : textures(std::move(textures_)), flags(flags_) {
    // Runs once flags is initialised, because it trims that field.
    setRamp(ramp_);
}

// Overwrites this material's list in place and keeps its length, so further entries in the other
// list are ignored. info and data stay as they are.
void Material::copy(const Material* other) {
    rt::checkNotNull(other);
    rt::ArrayObj* mine = rt::checkNotNull(textures.get());
    for (int32_t i = 0; i < mine->length(); ++i)
        mine->set(i, other->textures ? other->textures->get(i) : rt::Dynamic());
    flags = other->flags;
    // Must follow the flags assignment, so that the trimming applies to the copied flags.
    setRamp(other->ramp);
}

rt::Ref<Material> Material::clone() const {
    // The entries go into a new list, so later texture changes to the clone leave this material
    // alone. info and data are not passed on.
    auto list = rt::makeArray(textures ? textures->items : std::vector<rt::Dynamic>());
    return rt::make<Material>(std::move(list), flags, ramp);
}

int32_t Material::getFlags() const {
    return flags;
}

bool Material::flagsSet(int32_t mask) const {
    // Needs all bits of the mask, not just one of them; a mask of 0 is always met.
    return (flags & mask) == mask;
}

// A missing list, a face outside it and a null entry all read as 0, which means texture 0 and no
// overlay.
int32_t Material::textureWord(int32_t face) const {
    if (!textures || face < 0 || face >= textures->length()) return 0;
    const rt::Dynamic& v = textures->items[static_cast<size_t>(face)];
    return v.isInt() ? v.asInt() : v.isNull() ? 0 : rt::toInt(v);
}

int32_t Material::getTexture(int32_t face) const {
    return static_cast<int32_t>(static_cast<uint32_t>(textureWord(face)) & 0xFFFF);
}

int32_t Material::getOverlay(int32_t face) const {
    // The upper half holds the overlay number plus one, so that 0 can mean none and comes back as
    // -1. The word 0x00030005 has texture 5 and overlay 2. The unsigned shift keeps words with the
    // top bit set from turning negative.
    return static_cast<int32_t>(static_cast<uint32_t>(textureWord(face)) >> 16) - 1;
}

int32_t Material::getRamp() const {
    return ramp;
}

// Only ever clears flags: going back to ramp 0 does not restore face flags removed by an earlier
// shape. Negative codes count as 0 and leave the flags untouched.
void Material::setRamp(int32_t code) {
    ramp = code < 0 ? 0 : code;
    if (ramp == 0) return;
    // A shape with fewer than three named faces is always an inner one.
    if (std::popcount(static_cast<uint32_t>(ramp & kFaceBits)) < 3) ramp |= RAMP_INNER;
    // An inner shape keeps the flags of all the faces it names, any other shape at most those of
    // bottom and top.
    const int32_t kept = (ramp & RAMP_INNER) ? (ramp & kFaceBits) : (ramp & (RAMP_BOTTOM | RAMP_TOP));
    // Face bit n of the ramp matches flag bit n + 2. Bits 0, 1 and 8 upwards pass through
    // unchanged. With kept = 3 the mask is 0xFFFFFF0F, so flags of 0xFF become 0x0F.
    flags = static_cast<int32_t>(static_cast<uint32_t>(flags) & ((static_cast<uint32_t>(kept) << 2) | 0xFFFFFF03u));
}

rt::Ref<Material> Material::createEmpty() {
    return rt::make<Material>(entries(0, 0, 0), 0, 0);
}

// Starts with the low eight flags set; a positive ramp then makes the constructor trim bits 2 to
// 7.
rt::Ref<Material> Material::createSolid(int32_t texture, int32_t ramp) {
    return rt::make<Material>(entries(texture, texture, texture), 0xFF, ramp);
}

rt::Ref<Material> Material::createCube(int32_t top, int32_t bottom, int32_t side, int32_t ramp) {
    // entries takes bottom before top, the reverse of this function's own parameters.
    return rt::make<Material>(entries(bottom, top, side), 0xFF, ramp);
}

// flags and ramp are bound as plain fields, so a write through them does not run setRamp.
void Material::reflect(rt::ClassBuilder<Material>& c) {
    c.name("com.brellwick.quonda.voxels.world.Material")
        .ctor<rt::Ref<rt::ArrayObj>, int32_t, int32_t>()
        .field("info", &Material::info)
        .field("data", &Material::data)
        .field("textures", &Material::textures)
        .field("flags", &Material::flags)
        .field("ramp", &Material::ramp)
        .method("copy", &Material::copy)
        .method("clone", &Material::clone)
        .method("getFlags", &Material::getFlags)
        .method("flagsSet", &Material::flagsSet)
        .method("getTexture", &Material::getTexture)
        .method("getOverlay", &Material::getOverlay)
        .method("getRamp", &Material::getRamp)
        .method("setRamp", &Material::setRamp)
        .staticMethod("createEmpty", &Material::createEmpty)
        .staticMethod("createSolid", &Material::createSolid, {rt::Dynamic(0)})
        .staticMethod("createCube", &Material::createCube, {rt::Dynamic(0)})
        .constant("BOTTOM", rt::Dynamic(BOTTOM))
        .constant("TOP", rt::Dynamic(TOP))
        .constant("LEFT", rt::Dynamic(LEFT))
        .constant("RIGHT", rt::Dynamic(RIGHT))
        .constant("BACK", rt::Dynamic(BACK))
        .constant("FRONT", rt::Dynamic(FRONT))
        .constant("FLAG_BLOCK", rt::Dynamic(FLAG_BLOCK))
        .constant("FLAG_VISIBLE", rt::Dynamic(FLAG_VISIBLE))
        .constant("FLAG_OPAQUE_BOTTOM", rt::Dynamic(FLAG_OPAQUE_BOTTOM))
        .constant("FLAG_OPAQUE_TOP", rt::Dynamic(FLAG_OPAQUE_TOP))
        .constant("FLAG_OPAQUE_LEFT", rt::Dynamic(FLAG_OPAQUE_LEFT))
        .constant("FLAG_OPAQUE_RIGHT", rt::Dynamic(FLAG_OPAQUE_RIGHT))
        .constant("FLAG_OPAQUE_BACK", rt::Dynamic(FLAG_OPAQUE_BACK))
        .constant("FLAG_OPAQUE_FRONT", rt::Dynamic(FLAG_OPAQUE_FRONT))
        .constant("FLAG_OPAQUE", rt::Dynamic(FLAG_OPAQUE))
        .constant("RAMP_BOTTOM", rt::Dynamic(RAMP_BOTTOM))
        .constant("RAMP_TOP", rt::Dynamic(RAMP_TOP))
        .constant("RAMP_LEFT", rt::Dynamic(RAMP_LEFT))
        .constant("RAMP_RIGHT", rt::Dynamic(RAMP_RIGHT))
        .constant("RAMP_BACK", rt::Dynamic(RAMP_BACK))
        .constant("RAMP_FRONT", rt::Dynamic(RAMP_FRONT))
        .constant("RAMP_INNER", rt::Dynamic(RAMP_INNER));
}

}  // namespace quonda::voxels::world
