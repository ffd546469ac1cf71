/*
 * Checks how a material's XML becomes a flag word and a texture per face, and how the definition
 * hands out indices into the global material list. An index is made on the first request for a
 * combination of ramp and overlay, stored in the definition's map under a text key, and returned
 * again afterwards. The stone and slope definitions come from the ground fixture, and the global
 * list is compared by growth, not by absolute length.
 */
#include "world/GroundFixture.h"

namespace world::testing {
namespace {

class MaterialInfoTest : public GroundTest {};

TEST_F(MaterialInfoTest, AttributesMakeTheFlagWord) {
    struct Case {
        const char* xml;
        int32_t flags;
        bool ramp;
    };
    // The opaque faces take the bits 0x4 << face, so top, face 1, is 0x8. In the third case the
    // bottom has no texture and loses 0x4, while blocking="false" loses 0x1. Bit 0x800 goes as
    // soon as one face is not opaque. In the fifth case " right" keeps its leading space, so it
    // matches no face, just like "bogus".
    const Case cases[] = {
        {R"(<material id="a" texture="s"/>)", 0xCFF, false},
        {R"(<material id="a" texture="s" opaque="false" block_light="false"/>)", 0x403, false},
        {R"(<material id="a" sides="s" top="s" blocking="false"/>)", 0xFA, false},
        // A ramp never blocks light on its own, though every face is opaque.
        {R"(<material id="a" texture="s" ramp="true"/>)", 0x4FF, true},
        {R"(<material id="a" texture="s" opaque="top,left, right,bogus"/>)", 0x40B | 0x10, false},
        {R"(<material id="a" texture="s" visible="false" block_water="yes"/>)", 0x8FD, false},
    };
    for (const Case& c : cases) {
        auto m = define<MaterialInfo>(c.xml);
        EXPECT_EQ(m->flags, c.flags) << c.xml;
        EXPECT_EQ(m->ramp, c.ramp) << c.xml;
    }
}

TEST_F(MaterialInfoTest, FaceAttributesOverrideInOrderAndMinePowerParses) {
    auto m = define<MaterialInfo>(R"(<material id="a" texture="s" sides="g" left="s" mine_power="12x"/>)");
    std::vector<int32_t> faces;
    for (int32_t f = -1; f <= 6; ++f) faces.push_back(m->getTextureForFace(f));
    // The fixture's texture "s" is 3 and "g" is 7. The general attribute fills all six faces,
    // sides then overwrites faces 2 to 5, and left puts 3 back on face 2. Faces -1 and 6 are out
    // of range and give -1.
    EXPECT_EQ(faces, (std::vector<int32_t>{-1, 3, 3, 3, 7, 7, 7, -1}));
    // Leading digits are enough, so "12x" gives 12. Without the attribute the value is 9999, and
    // text without digits gives 0.
    EXPECT_EQ(m->mine_power, 12);
    EXPECT_EQ(define<MaterialInfo>(R"(<material id="b" texture="s"/>)")->mine_power, 9999);
    EXPECT_EQ(define<MaterialInfo>(R"(<material id="c" mine_power="hard"/>)")->mine_power, 0);
}

TEST_F(MaterialInfoTest, IndicesAreMadeOncePerVariant) {
    const int32_t before = Materials::get_materials()->length();
    const int32_t plain = stone->getIndex(0, rt::String());
    EXPECT_EQ(stone->getIndex(0, rt::String()), plain);
    // A material without ramps ignores the ramp it is asked for.
    EXPECT_EQ(stone->getIndex(3, rt::String()), plain);
    EXPECT_EQ(Materials::get_materials()->length(), before + 1);
    // A ramp material never yields a full cube.
    const int32_t r = slope->getIndex(0, rt::String());
    // Asking for ramp 0 is answered with ramp 69, so both requests share one entry.
    EXPECT_EQ(slope->getIndex(69, rt::String()), r);
    EXPECT_EQ(Materials::get_materials()->get(r)->ramp, 69);
    // The key is the overlay name, a dot and the ramp; with an empty overlay that leaves ".69". A
    // material without ramps uses the bare overlay name, as "gem" in the next test.
    EXPECT_TRUE(slope->index_map->exists(rt::String(".69")));
    EXPECT_EQ(Materials::get_materials()->get(plain)->info.as<MaterialInfo>(), stone.get());
}

TEST_F(MaterialInfoTest, OverlayTexturesGoOnlyOnItsOpaqueFaces) {
    const int32_t i = stone->getIndex(0, rt::String("gem"));
    const Material* m = Materials::get_materials()->get(i);
    EXPECT_EQ(m->data.asString().str(), "gem");
    EXPECT_TRUE(stone->index_map->exists(rt::String("gem")));
    // The low half of the word is the base texture and the high half the overlay texture plus one,
    // so zero there means no overlay. Face 1 gives (8 << 16) | 3, the other faces plain 3.
    for (int32_t f = 0; f < 6; ++f) EXPECT_EQ(m->textureWord(f), f == 1 ? ((7 + 1) << 16) | 3 : 3) << f;
    // The plain list is not touched.
    EXPECT_EQ(stone->getTextureForFace(1), 3);
}

TEST_F(MaterialInfoTest, UnknownOverlayIsTracedAndStillRegistered) {
    const int32_t i = stone->getIndex(0, rt::String("nothing"));
    EXPECT_EQ(Materials::get_materials()->get(i)->data.asString().str(), "nothing");
    // The failed overlay is kept under its name as well, so asking again returns the same index
    // instead of adding another material.
    EXPECT_EQ(stone->getIndex(0, rt::String("nothing")), i);
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces.back().find("No material found: nothing"), std::string::npos);
}

}  // namespace
}  // namespace world::testing
