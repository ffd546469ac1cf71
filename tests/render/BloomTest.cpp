/*
 * Checks three parts of the bloom pass: the size of its small targets, how long its cached
 * matrices and images live, and its blur weights. The state under test is static on Bloom, so a
 * test calls targetSize, process or gaussian_blur and then reads the statics directly. The fixture
 * clears those statics around each test so that no result depends on the test before it.
 */
#include "render/Bloom.h"

#include <cmath>

#include "platform/Image.h"
#include "platform/math/FastMatrix3.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/ColorMatrix.h"
#include "render/RenderFixture.h"

namespace render::testing {
namespace {

class BloomTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Bloom::init();
        // Left over values would let process find matrices and targets of an earlier test, and the
        // rebuild checks below would then depend on test order.
        Bloom::matrix = Bloom::blend = nullptr;
        Bloom::back = Bloom::front = nullptr;
        Bloom::power = 0;
    }
    void TearDown() override {
        Bloom::back = Bloom::front = nullptr;
        Bloom::horizontal = Bloom::vertical = nullptr;
        RenderTest::TearDown();
    }
};

TEST_F(BloomTest, SmallTargetsKeepTheAspectWithinFiveHundredTwelve) {
    struct Case {
        int32_t w, h, tw, th;
    };
    // The longer side is brought down to 512 and the other is rounded to nearest: 768 * 512 / 1366
    // is 287.86, giving 288, and 640 * 512 / 720 is 455.1, giving 455. A size that already fits,
    // such as 300 x 200, is not enlarged, and no side goes below 1.
    const Case cases[] = {{1280, 720, 512, 288}, {720, 1280, 288, 512}, {1366, 768, 512, 288}, {1000, 1000, 512, 512},
                          {300, 200, 300, 200},  {640, 720, 455, 512},  {0, 0, 1, 1},          {4000, 1, 512, 1}};
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        Bloom::targetSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.th) << c.w << "x" << c.h;
    }
}

TEST_F(BloomTest, MatricesAreRebuiltOnlyWhenTheirInputsChange) {
    auto image = platform::Image::createRenderTarget(64, 32);
    Bloom::process(image.get(), 0.5);
    auto blend = Bloom::blend;
    auto matrix = Bloom::matrix;
    ASSERT_TRUE(matrix);
    EXPECT_EQ(Bloom::back->get_width(), 64);
    const auto backBefore = Bloom::back;
    Bloom::process(image.get(), 0.5);
    // The old objects are still held by the locals, so a new one could not reuse their address and
    // pass by chance.
    EXPECT_EQ(Bloom::matrix.get(), matrix.get());
    EXPECT_EQ(Bloom::back.get(), backBefore.get());
    // Copied by value, since the next process writes new numbers into the same blend object.
    const auto blendValues = Bloom::blend->matrix->items;
    Bloom::process(image.get(), 0.25);
    EXPECT_EQ(Bloom::blend.get(), blend.get());  // rebuilt into the same object
    EXPECT_NE(Bloom::blend->matrix->items, blendValues);

    Bloom::transform->set_contrast(30);  // unchanged: nothing to clear
    EXPECT_TRUE(Bloom::matrix);
    // The setter itself drops the matrix; the process call further down runs with it empty.
    Bloom::transform->set_contrast(10);
    EXPECT_FALSE(Bloom::matrix);

    // Another size remakes both small targets.
    auto wide = platform::Image::createRenderTarget(1280, 720);
    Bloom::process(wide.get(), 0.25);
    EXPECT_EQ(Bloom::back->get_width(), 512);
    EXPECT_EQ(Bloom::front->get_height(), 288);
}

TEST_F(BloomTest, GaussianWeightsAreNormalisedAndTheKernelIsSymmetric) {
    auto w = Bloom::gaussian_blur(1, 1);
    ASSERT_EQ(w->length(), 3);
    // Radius 1 and sigma 1 give raw weights 0.607, 1, 0.607. Divided by their sum 2.213 they are
    // 0.274, 0.452, 0.274.
    EXPECT_NEAR(w->items[0].asFloat(), 0.274, 1e-3);
    EXPECT_NEAR(w->items[1].asFloat(), 0.452, 1e-3);
    EXPECT_NEAR(Bloom::gaussian_blur(0, 3)->items[0].asFloat(), 1, 1e-12);
    auto k = Bloom::gaussian_blur(4, 2);
    auto image = platform::Image::createRenderTarget(8, 8);
    Bloom::process(image.get(), 1);
    const auto& K = *Bloom::KERNEL;
    // Weight i sits at first index i % 3 and second index i / 3, so weight 5 is _21.
    const float rows[9] = {K._00, K._10, K._20, K._01, K._11, K._21, K._02, K._12, K._22};
    double sum = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(rows[i], k->items[size_t(i)].asFloat(), 1e-7);
        EXPECT_FLOAT_EQ(rows[i], rows[8 - i]);
        sum += rows[i];
    }
    EXPECT_NEAR(sum, 1, 1e-6);
}

}  // namespace
}  // namespace render::testing
