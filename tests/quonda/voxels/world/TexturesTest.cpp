/*
 * Tests how Materials collects named textures and builds its colour and normal arrays from them. A
 * test makes the cache records, names the textures, completes the records with an image or null,
 * and then calls Materials::updateTexture(), which builds the arrays once no load is pending. The
 * state is static: the index count, the pending count, the updateTextures flag and the image size
 * carry over between calls, and between tests unless the fixture clears them. Messages are checked
 * through the lines that the base fixture collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/Image.h"
#include "quonda/common/Assets.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/Pair.h"
#include "quonda/voxels/world/Materials.h"

namespace quonda::voxels::world {
namespace {

// Image loads answered by the test: each path's cache record is made up front and
// completed when the test says so.
class TexturesTest : public testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        common::Assets::imageCache = rt::Dynamic();
        common::Assets::readableImages = rt::Dynamic();
        // Materials::reset(), which the base SetUp calls, leaves this flag as it was, as the reset
        // test below shows, so it is cleared by hand.
        Materials::updateTextures = false;
        Materials::loadingTextures = 0;
    }
    void TearDown() override {
        // The cached records go first, so that the base TearDown collects with nothing left in
        // these caches.
        common::Assets::imageCache = rt::Dynamic();
        common::Assets::readableImages = rt::Dynamic();
        Materials::updateTextures = false;
        Materials::loadingTextures = 0;
        WorldTest::TearDown();
    }

    static rt::Ref<common::ImageData> record(const std::string& path) {
        // Make the record before the texture is named: the request then finds it in the cache, and
        // complete() on the returned reference reaches the waiting texture.
        return common::Assets::makeImageData(rt::String(path), false);
    }
    static rt::Ref<platform::Image> image(int32_t w, int32_t h, uint8_t fill = 0, bool readable = true) {
        auto i = platform::Image::create(w, h);
        auto bytes = i->lock();
        // Every byte gets the same value, alpha included, so a single byte is enough to tell which
        // image ended up in a layer.
        std::fill(bytes.begin(), bytes.end(), fill);
        i->setReadable(readable);
        return i;
    }
    // Registers a named texture whose two images arrive (or fail, with null) at once.
    static void named(const std::string& name, rt::Ref<platform::Image> colour, rt::Ref<platform::Image> normal) {
        auto c = record(name + "_c.png");
        auto n = record(name + "_n.png");
        // The order matters: records first, then the name that waits on them, then the completions
        // that let it go.
        Materials::setNamedTexture(rt::String(name), rt::String(name + "_c.png"), rt::String(name + "_n.png"));
        c->complete(rt::Dynamic(colour));
        n->complete(rt::Dynamic(normal));
    }
    // Null until a rebuild has made an array, and null again after Materials::reset().
    static platform::Image* colourArray() { return Materials::getColorTexture().as<platform::Image>(); }
};

TEST_F(TexturesTest, NamesTakeIndicesOnceAndStopAt64) {
    // Names get indices in the order of their first use, so "t0" to "t63" take 0 to 63 and fill
    // the table.
    for (int i = 0; i < 64; ++i) Materials::setNamedTexture(rt::String("t" + std::to_string(i)), "a", "b");
    EXPECT_EQ(Materials::texture_count, 64);
    EXPECT_EQ(Materials::getNamedTexture(rt::String("t63")), 63);
    // An unknown name gives 0, which is also the index of "t0", so the result alone does not tell
    // the two apart.
    EXPECT_EQ(Materials::getNamedTexture(rt::String("never")), 0);
    lines.clear();
    Materials::setNamedTexture(rt::String("t64"), "a", "b");
    // A name that is already known keeps its index and is accepted even when the table is full;
    // only the new name "t64" is refused.
    Materials::setNamedTexture(rt::String("t5"), "a", "b");
    EXPECT_EQ(Materials::texture_count, 64);
    EXPECT_EQ(Materials::getNamedTexture(rt::String("t5")), 5);
    EXPECT_EQ(lines, (std::vector<std::string>{"Error: Cannot have more than 64 textures!", "Overwrite Texture: t5"}));
    // Both paths were asked for readable.
    auto* flags = common::Assets::readableImages.as<rt::MapObj>();
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(rt::toBool(flags->mapGet(rt::Dynamic("b"))));
}

TEST_F(TexturesTest, RebuildWaitsForEveryLoadAndFillsGapsWithAFallback) {
    auto c0 = record("c0"), n0 = record("n0"), c2 = record("c2"), n2 = record("n2");
    Materials::setNamedTexture(rt::String("stone"), "c0", "n0");
    Materials::setNamedTexture(rt::String("gap"), "missing_c", "missing_n");
    Materials::setNamedTexture(rt::String("dirt"), "c2", "n2");
    // The count goes by texture, not by image: six images are awaited here, but the count is 3,
    // and it drops only when both images of a texture have arrived.
    EXPECT_EQ(Materials::loadingTextures, 3);
    c0->complete(rt::Dynamic(image(4, 4, 10)));
    n0->complete(rt::Dynamic(image(4, 4, 11)));
    EXPECT_EQ(Materials::loadingTextures, 2);
    // The first finished texture sets the size for the arrays, which was -1 after the reset.
    EXPECT_EQ(Materials::tex_width, 4);
    EXPECT_TRUE(Materials::updateTextures);
    Materials::updateTexture();  // loads still running: nothing happens
    EXPECT_EQ(colourArray(), nullptr);
    // The flag stays up when a rebuild is put off, so a later call can still do the work.
    EXPECT_TRUE(Materials::updateTextures);

    c2->complete(rt::Dynamic(image(4, 4, 20)));
    n2->complete(rt::Dynamic(image(4, 4, 21)));
    EXPECT_EQ(Materials::loadingTextures, 1);  // "gap" never completes
    // Stands in for the end of the load that never comes, so that the rebuild can run with index 1
    // still empty.
    Materials::loadingTextures = 0;
    Materials::updateTexture();
    ASSERT_NE(colourArray(), nullptr);
    EXPECT_EQ(colourArray()->layers(), 3);
    const auto texels = colourArray()->lock();
    EXPECT_EQ(texels[0], 10);
    // A layer takes 4 * 4 * 4 = 64 bytes, so layer 1 starts at byte 64 and layer 2 at byte 128.
    EXPECT_EQ(texels[64], 20);  // layer 1: the fallback, the last image of the walk
    EXPECT_EQ(texels[128], 20);
    EXPECT_FALSE(Materials::updateTextures);
}

TEST_F(TexturesTest, FailedLoadsReleaseThePendingCountOnce) {
    auto c = record("bad_c"), n = record("bad_n");
    Materials::setNamedTexture(rt::String("bad"), "bad_c", "bad_n");
    EXPECT_EQ(Materials::loadingTextures, 1);
    c->complete(rt::Dynamic());
    n->complete(rt::Dynamic());
    // Two failed images take the texture off the count once, from 1 to 0 and not to -1.
    EXPECT_EQ(Materials::loadingTextures, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"Unable to load image 'bad_c', skipping texture 'bad'",
                                               "Unable to load image 'bad_n', skipping texture 'bad'"}));
    // A failed texture is not stored, though its name has already used up an index.
    EXPECT_EQ(Materials::textures()->size(), 0u);

    // One half failing and the other arriving later completes nothing either.
    auto c2 = record("half_c"), n2 = record("half_n");
    Materials::setNamedTexture(rt::String("half"), "half_c", "half_n");
    c2->complete(rt::Dynamic());
    n2->complete(rt::Dynamic(image(2, 2)));
    EXPECT_EQ(Materials::loadingTextures, 0);
    EXPECT_EQ(Materials::textures()->size(), 0u);

    // Later rebuilds still happen.
    named("ok", image(2, 2), image(2, 2));
    // "ok" has index 2, after two names without images; the rebuild runs because the failures left
    // the pending count at 0.
    Materials::updateTexture();
    EXPECT_NE(colourArray(), nullptr);
}

TEST_F(TexturesTest, ImagesOfAnotherSizeGiveWayToAFallback) {
    named("a", image(8, 8, 1), image(8, 8, 2));
    // The size 8x8 comes from "a". Only the colour half of "b" differs, so only that half should
    // be replaced.
    named("b", image(16, 8, 3), image(8, 8, 4));
    lines.clear();
    Materials::updateTexture();
    ASSERT_NE(colourArray(), nullptr);
    EXPECT_EQ(colourArray()->get_width(), 8);
    // 8 * 8 * 4 = 256 is the first byte of layer 1.
    EXPECT_EQ(colourArray()->lock()[8 * 8 * 4], 1);  // layer 1 took texture 0's colour image
    EXPECT_EQ(lines, (std::vector<std::string>{"Warning: colour image of texture 1 is 16x8, not 8x8; a fallback takes "
                                               "its place"}));
    auto* normals = Materials::getNormalTexture().as<platform::Image>();
    ASSERT_NE(normals, nullptr);
    // The normal image of "b" has the right size and keeps its own layer, so colour and normal
    // fall back separately.
    EXPECT_EQ(normals->lock()[8 * 8 * 4], 4);
}

TEST_F(TexturesTest, SetTextureRefusals) {
    const rt::Dynamic ok(image(2, 2));
    // One past the last index and one below the first are refused with the same message.
    for (int32_t index : {64, -1}) {
        lines.clear();
        Materials::setTexture(index, ok, ok);
        EXPECT_EQ(lines, (std::vector<std::string>{"Error: Cannot have more than 64 textures!"}));
    }
    lines.clear();
    Materials::setTexture(0, rt::Dynamic(image(2, 2, 0, false)), ok);
    // A null image is refused with the same message as an unreadable one, and either half is
    // enough to refuse the pair.
    Materials::setTexture(0, ok, rt::Dynamic());
    EXPECT_EQ(lines, (std::vector<std::string>{"Error: Material textures must be readable!",
                                               "Error: Material textures must be readable!"}));
    // A refused texture asks for no rebuild.
    EXPECT_FALSE(Materials::updateTextures);

    lines.clear();
    Materials::setTextureSize(300, 100);
    EXPECT_EQ(lines, (std::vector<std::string>{"Warning: Max texture size 256x256!"}));
    // Each side is limited separately: 300 becomes 256, while 100 stays.
    EXPECT_EQ(Materials::tex_width, 256);
    EXPECT_EQ(Materials::tex_height, 100);
}

TEST_F(TexturesTest, ResetDropsArraysAndARebuildWithoutTexturesLeavesThemNull) {
    named("a", image(2, 2), image(2, 2));
    Materials::updateTexture();
    ASSERT_NE(colourArray(), nullptr);
    const int32_t id = add(Material::createSolid(1));
    // A fresh registry already holds one entry, so the first material added gets id 1.
    EXPECT_EQ(id, 1);
    Materials::updateTextures = true;
    Materials::reset();
    EXPECT_EQ(colourArray(), nullptr);
    EXPECT_EQ(Materials::texture_count, 0);
    EXPECT_EQ(Materials::tex_width, -1);
    EXPECT_EQ(reg().length(), 1);  // a new registry
    // The reset keeps the request for a rebuild; the next updateTexture() finds no textures,
    // clears the flag and leaves both arrays null.
    EXPECT_TRUE(Materials::updateTextures);
    Materials::updateTexture();
    EXPECT_EQ(colourArray(), nullptr);
    EXPECT_EQ(Materials::getNormalTexture().asObject(), nullptr);
    EXPECT_FALSE(Materials::updateTextures);

    // Keys that scripts wrote outside the 64 layers are not textures.
    Materials::textures()->set(1000000,
                               rt::Dynamic(rt::make<common::Pair>(rt::Dynamic(image(2, 2)), rt::Dynamic(image(2, 2)))));
    Materials::updateTextures = true;
    Materials::updateTexture();
    EXPECT_EQ(colourArray(), nullptr);
}

}  // namespace
}  // namespace quonda::voxels::world
