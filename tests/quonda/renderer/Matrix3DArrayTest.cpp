// The bone matrix texture: slot growth and the texels the skinning programs read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeGpu.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::renderer::test {
namespace {

using testsupport::expectScriptError;

// The texture is class-wide and would carry over from one test to the next, so the fixture drops
// it on both sides of each test. Tests that count created textures depend on starting without one.
class Matrix3DArrayTest : public FakeGpuTest {
protected:
    void SetUp() override {
        FakeGpuTest::SetUp();
        Matrix3DArray::image = nullptr;
    }
    void TearDown() override {
        // Dropped before the base class shuts the system down, so that the image does not outlive
        // the GPU it was created on.
        Matrix3DArray::image = nullptr;
        FakeGpuTest::TearDown();
    }

    // Texel t (counted row by row) of the shared texture as the GPU received it.
    static std::vector<float> texel(int32_t t) {
        // Valid only after getImage() has run, since the image is null until then. A texel is four
        // 32-bit floats, 16 bytes, so texel 69 starts at byte 1104.
        const auto& bytes = gpu().textures[Matrix3DArray::image->texture()].texels;
        std::vector<float> v(4);
        std::memcpy(v.data(), bytes.data() + 16 * static_cast<size_t>(t), 16);
        return v;
    }

    static rt::Ref<Mat4> matrixOf(std::vector<double> elements) {
        return rt::make<Mat4>(rt::make<ElementArray>(std::move(elements)));
    }
};

TEST_F(Matrix3DArrayTest, SlotsGrowInStepsOfEight) {
    const std::pair<int32_t, int32_t> made[] = {{8, 8}, {1, 8}, {9, 16}, {0, 0}, {-3, 0}};
    // Counts round up to a multiple of eight, so 9 gives 16; zero and negative counts give no
    // slots.
    for (auto [count, slots] : made) EXPECT_EQ(rt::make<Matrix3DArray>(count)->mats->length(), slots) << count;

    auto a = rt::make<Matrix3DArray>();
    auto m = matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Index 8 is one past the eight default slots, so the array grows to 16. Index 15 still fits,
    // and 16 adds the next eight.
    auto slot = a->setMatrix(8, m.get());
    EXPECT_EQ(a->mats->length(), 16);
    EXPECT_NE(slot.get(), m.get());  // copied into the slot's own matrix
    EXPECT_EQ(slot.get(), a->getMatrix(8).get());
    EXPECT_EQ(slot->_get(15), 16);
    a->setMatrix(15, m.get());
    EXPECT_EQ(a->mats->length(), 16);
    a->setMatrix(16, m.get());
    EXPECT_EQ(a->mats->length(), 24);

    auto fresh = rt::make<Matrix3DArray>();
    // Reading does not grow the array: an index outside the slots yields null.
    EXPECT_EQ(fresh->getMatrix(8).get(), nullptr);
    EXPECT_EQ(fresh->getMatrix(-1).get(), nullptr);
    expectScriptError([&] { fresh->setMatrix(-1, m.get()); }, "Null Object Reference");
    expectScriptError([&] { fresh->setMatrix(0, nullptr); }, "Null Object Reference");
    // One index must not allocate billions of matrices.
    expectScriptError([&] { fresh->setMatrix(2147483647, m.get()); },
                      "Bone index 2147483647 is beyond the 131072 matrices a texture holds");
    // None of the refused calls changed the number of slots. The limit of 131072 corresponds to
    // 16384 texture rows of eight matrices.
    EXPECT_EQ(fresh->mats->length(), 8);
}

TEST_F(Matrix3DArrayTest, TexelsHoldThreeRowsOfEachMatrixAndAConstantOne) {
    auto a = rt::make<Matrix3DArray>();
    auto identity = rt::make<Mat4>();
    identity->identity();
    a->setMatrix(0, identity.get());
    a->setMatrix(1, matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}).get());
    // Fills the shared texture from the slots; texel() reads what was uploaded here.
    a->getImage();
    EXPECT_EQ(texel(0), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(texel(1), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(texel(2), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(texel(3), (std::vector<float>{0, 0, 0, 1}));
    // Each matrix takes four texels, so matrix 1 starts at texel 4. That texel holds elements 0, 4
    // and 8, and texel 7 holds elements 3, 7 and 11. The fourth component is the constant 1, not
    // element 12 or 15.
    EXPECT_EQ(texel(4), (std::vector<float>{1, 5, 9, 1}));
    EXPECT_EQ(texel(7), (std::vector<float>{4, 8, 12, 1}));
}

TEST_F(Matrix3DArrayTest, SharedTextureGrowsForTallerArraysAndIsReusedOtherwise) {
    auto eight = rt::make<Matrix3DArray>(8);
    auto twentyFour = rt::make<Matrix3DArray>(24);
    auto first = eight->getImage();
    // Eight matrices of four texels fill a row of 32, and every further eight slots add a row: 24
    // slots need 3 rows.
    EXPECT_EQ(first->get_width(), 32);
    EXPECT_EQ(first->get_height(), 1);
    EXPECT_EQ(first->format(), platform::TextureFormat::RGBA128);

    // Slot 17 lies in the third row, at texels 68 to 71, which the one-row texture does not have.
    twentyFour->setMatrix(17, matrixOf(std::vector<double>(16, 7)).get());
    auto second = twentyFour->getImage();
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->get_height(), 3);
    // One texture for each of the two heights so far; the count must stay at 2 when the smaller
    // array uploads again.
    EXPECT_EQ(gpu().count("createTexture"), 2);
    EXPECT_EQ(texel(4 * 17 + 1), (std::vector<float>{7, 7, 7, 1}));

    // The 8-slot array rewrites row 0 of the taller texture; rows 1 and 2 keep their texels.
    eight->setMatrix(0, matrixOf(std::vector<double>(16, 2)).get());
    EXPECT_EQ(eight->getImage().get(), second.get());
    EXPECT_EQ(gpu().count("createTexture"), 2);
    EXPECT_EQ(texel(0), (std::vector<float>{2, 2, 2, 1}));
    EXPECT_EQ(texel(4 * 17 + 1), (std::vector<float>{7, 7, 7, 1}));

    // A texture of another layout put in its place by name is replaced, never overrun.
    rt::writeMember(Matrix3DArray::staticClassInfo()->classValue(), "image",
                    rt::Dynamic(platform::Image::create(1, 100, platform::TextureFormat::L8)), true);
    // The substitute is 100 rows high, more than enough, but its width and format are wrong, so
    // height alone cannot decide whether a texture is reused.
    EXPECT_EQ(eight->getImage()->get_width(), 32);
}

TEST_F(Matrix3DArrayTest, ReachableByNameWithItsSlotsAsTheOnlyField) {
    rt::Dynamic cls = Matrix3DArray::staticClassInfo()->classValue();
    // An empty argument list selects the default of eight slots.
    rt::Dynamic a = rt::createInstance(cls, std::vector<rt::Dynamic>{});
    ASSERT_EQ(rt::fieldNames(a)->length(), 1);
    EXPECT_EQ(rt::toText(rt::fieldNames(a)->get(0)).str(), "mats");
    EXPECT_EQ(a.as<Matrix3DArray>()->mats->length(), 8);
    EXPECT_EQ(
        rt::createInstance(cls, std::vector<rt::Dynamic>{rt::Dynamic(int32_t(20))}).as<Matrix3DArray>()->mats->length(),
        24);
    // Slot 9 is beyond the eight, and the null matrix reaches the caller by name as a null value.
    EXPECT_TRUE(rt::callMethod(a, "getMatrix", std::vector<rt::Dynamic>{rt::Dynamic(int32_t(9))}).isNull());
    // A slot that scripts replaced with something else is a null matrix.
    a.as<Matrix3DArray>()->mats->items[3] = rt::Dynamic(int32_t(5));
    // getImage() reads the slots one after another, so the single bad slot 3 is enough to raise
    // the error.
    testsupport::expectScriptError([&] { rt::callMethod(a, "getImage", {}); }, "Null Object Reference");
    testsupport::expectScriptError([&] { rt::writeMember(a, "image2", rt::Dynamic(), true); }, "Invalid field:image2");
}

}  // namespace
}  // namespace quonda::renderer::test
