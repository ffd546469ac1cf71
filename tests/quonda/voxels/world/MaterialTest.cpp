/*
 * Checks how a ramp value rewrites a material's opaque flags, how a texture entry splits into
 * texture and overlay, and how the registry assigns and looks up ids. The last test reaches the
 * same code by member name, as scripts do. The registry tests rely on a fixture whose registry
 * starts with just the empty material at id 0.
 */
#include "quonda/voxels/world/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "quonda/voxels/world/Materials.h"

namespace quonda::voxels::world {
namespace {

using MaterialTest = testing::WorldTest;

TEST_F(MaterialTest, SetRampWorkedValues) {
    struct Case {
        int32_t given, ramp, flags;
    };
    const std::vector<Case> cases = {
        {0x05, 0x45, 0x17}, {0x15, 0x15, 0x07}, {0x55, 0x55, 0x57}, {0x01, 0x41, 0x07},
        {0x3F, 0x3F, 0x0F}, {0x40, 0x40, 0x03}, {-5, 0, 0xFF},      {0, 0, 0xFF},
    };
    // Each case starts with all eight opaque bits set, so a missing bit was cleared by the ramp.
    // 0x05 is stored as 0x45 and leaves 0x17, while 0 and -5 are stored as 0 and leave 0xFF.
    for (const Case& k : cases) {
        auto m = rt::make<Material>(nullptr, 0xFF, 0);
        m->setRamp(k.given);
        EXPECT_EQ(m->ramp, k.ramp) << k.given;
        EXPECT_EQ(m->flags, k.flags) << k.given;
    }
    // Bits outside the opaque ones stay.
    auto w = rt::make<Material>(nullptr, 0xCFF, 0x05);
    EXPECT_EQ(w->flags, 0xC17);
}

TEST_F(MaterialTest, FactoriesAndTextureEntries) {
    auto cube = Material::createCube(3, 4, 5);
    // The arguments run top, bottom, side, but slot 0 is the bottom and slot 1 the top, so 3, 4 is
    // stored as 4, 3.
    EXPECT_EQ(rt::toText(rt::Dynamic(cube->textures)).str(), "[4,3,5,5,5,5]");
    EXPECT_EQ(cube->flags, 0xFF);
    EXPECT_EQ(cube->ramp, 0);
    auto slope = Material::createSolid(9, Material::RAMP_LEFT | Material::RAMP_BOTTOM);
    EXPECT_EQ(slope->ramp, 0x45);
    EXPECT_EQ(slope->flags, 0x17);
    EXPECT_EQ(Material::createSolid(0x12345)->getTexture(Material::TOP), 0x2345);

    // The low 16 bits hold the texture and the bits above them the overlay plus one: 0x30007 gives
    // texture 7 and overlay 3 - 1 = 2, and a plain 7 gives -1, no overlay.
    auto m = rt::make<Material>(rt::makeArray({rt::Dynamic(0x30007), rt::Dynamic(7)}), 1, 0);
    EXPECT_EQ(m->getTexture(0), 7);
    EXPECT_EQ(m->getOverlay(0), 2);
    EXPECT_EQ(m->getOverlay(1), -1);
    EXPECT_EQ(m->getTexture(5), 0);  // past the list: no texture
    EXPECT_TRUE(m->flagsSet(0));
    EXPECT_FALSE(rt::make<Material>(nullptr, 0x01, 0)->flagsSet(0x03));

    auto copy = cube->clone();
    EXPECT_NE(copy->textures.get(), cube->textures.get());
    copy->copy(slope.get());
    EXPECT_EQ(rt::toText(rt::Dynamic(copy->textures)).str(), "[9,9,9,9,9,9]");
    EXPECT_EQ(copy->flags, 0x17);
}

TEST_F(MaterialTest, RegistryLookups) {
    EXPECT_EQ(reg().length(), 1);
    Material* empty = reg().get(0);
    EXPECT_EQ(empty->flags, 0);
    EXPECT_EQ(empty->ramp, 0);
    // These take ids 1 to 4, so the next is 5 and 6 is the first id past the end. Ids past the end
    // fall back to the empty material, but a negative id gives null.
    for (int i = 0; i < 4; ++i) solid();
    EXPECT_EQ(reg().addMaterial(Material::createEmpty().get()), 5);
    EXPECT_EQ(reg().get(6), empty);
    EXPECT_EQ(reg().get(70000), empty);
    EXPECT_EQ(reg().get(-1), nullptr);
    // A slot that scripts filled with something else reads as no material.
    reg().array->items[2] = rt::Dynamic(3);
    EXPECT_EQ(reg().get(2), nullptr);
}

TEST_F(MaterialTest, ByName) {
    // The constructor applies the same ramp rule as setRamp, so 0x05 reads back as 0x45.
    rt::Dynamic m = create("Material", {rt::makeArray({rt::Dynamic(1)}), rt::Dynamic(0xFF), rt::Dynamic(0x05)});
    EXPECT_EQ(fields(m), (std::vector<std::string>{"info", "data", "textures", "flags", "ramp"}));
    EXPECT_EQ(rt::toInt(rt::readMember(m, "ramp", true)), 0x45);
    rt::Dynamic cls = rt::classOf(m);
    rt::Dynamic cube = call(cls, "createCube", {rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3)});
    EXPECT_EQ(rt::toInt(call(cube, "getTexture", {rt::Dynamic(0)})), 2);
    EXPECT_TRUE(rt::readMember(cls, "FLAG_BLOCK", true).isNull());  // constants are not reachable
    rt::Dynamic regCls = rt::classOf(rt::Dynamic(&reg()));
    rt::Dynamic r = rt::readMember(regCls, "materials", true);
    EXPECT_EQ(rt::toInt(call(r, "addMaterial", {cube})), 1);
    EXPECT_EQ(rt::toInt(call(r, "length")), 2);
}

}  // namespace
}  // namespace quonda::voxels::world
