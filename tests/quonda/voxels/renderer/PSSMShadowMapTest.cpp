#include "quonda/voxels/renderer/PSSMShadowMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RendererFixture.h"
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::voxels::renderer {
namespace {

using common::Bounds3D_Float;
using quonda::renderer::Camera;
using quonda::renderer::Mat4;
using Box = std::vector<double>;

// A handler that reports a fixed box per split (or the whole world) and records what it
// was asked and told.
class RecordingHandler : public rt::RefObj, public ShadowMapHandler {
public:
    std::vector<Box> asked;                      // the split boxes it received
    std::vector<std::vector<double>> drawnWith;  // matrix elements of each renderResult
    std::vector<bool> emptySplits;
    rt::Ref<Bounds3D_Float> answer = rt::make<Bounds3D_Float>();

    Bounds3D_Float* getTransformedBounds(Mat4*, Bounds3D_Float* box) override {
        const size_t i = asked.size();
        asked.push_back({box->min_x, box->min_y, box->min_z, box->max_x, box->max_y, box->max_z});
        if (i < emptySplits.size() && emptySplits[i]) {
            answer->reset();
        } else {
            answer->min_x = answer->min_y = answer->min_z = -1e30;
            answer->max_x = answer->max_y = answer->max_z = 1e30;
        }
        return answer.get();
    }
    void renderResult(platform::graphics4::Graphics*, Mat4* matrix) override {
        drawnWith.push_back(matrix->matrix->items);
    }
};

// A handler that tells what it would draw by a digest the test sets, and counts the splits
// kept in place of drawn.
class DigestHandler : public RecordingHandler {
public:
    uint64_t digest = 7;
    int kept = 0;
    uint64_t contentDigest(Mat4*) override { return digest; }
    void keepResult() override { ++kept; }
};

class PSSMShadowMapTest : public testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        camera = rt::make<Camera>();  // near 0.1, far 100
        camera->lookTo(0, 0, 10, 0, 50, 0);
    }
    void TearDown() override {
        camera = nullptr;
        RendererTest::TearDown();
    }
    static rt::Ref<PSSMShadowMap> lit(int32_t splits) {
        auto m = rt::make<PSSMShadowMap>(64, splits);
        m->setLightDir(rt::make<Vec3>(0.3, 0.2, 1).get());
        return m;
    }

    rt::Ref<Camera> camera;
};

TEST_F(PSSMShadowMapTest, SplitsFollowTheMixedScheme) {
    const double far[] = {3.0136, 7.8510, 23.507, 100};
    for (int32_t i = 1; i <= 4; ++i) EXPECT_NEAR(PSSMShadowMap::splitPlane(0.1, 100, i, 4), far[i - 1], 1e-3) << i;
    EXPECT_DOUBLE_EQ(PSSMShadowMap::splitPlane(0.1, 100, 0, 4), 0.1);

    auto shadows = lit(4);
    auto handler = rt::make<RecordingHandler>();
    shadows->generate(rt::Dynamic(handler), camera.get());
    const double pane[] = {0.96778, 0.98825, 0.99674, 1.0};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(shadows->splitPane->data[i], pane[i], 1e-5) << i;
    EXPECT_EQ(shadows->splitPane->data[3], 1.0f);  // the last split ends at the far plane
    EXPECT_EQ(handler->drawnWith.size(), 4u);
    EXPECT_EQ(gpu().count("clear"), 4);
    EXPECT_EQ(gpu().count("endTarget"), 4);
    EXPECT_EQ(quonda::renderer::shader::Shader::current, nullptr);
}

TEST_F(PSSMShadowMapTest, SplitBoxesReachBackToEveryCasterAndMatricesFitThem) {
    auto shadows = lit(2);
    auto handler = rt::make<RecordingHandler>();
    shadows->generate(rt::Dynamic(handler), camera.get());
    ASSERT_EQ(handler->asked.size(), 2u);
    for (const Box& b : handler->asked) {
        EXPECT_LT(b[2], -1e19);  // min_z lowered by 1e20
        EXPECT_GT(b[5] - b[2], 1e19);
        EXPECT_LT(b[0], b[3]);
    }
    // A split matrix is the padded box's orthographic map after the light rotation: the
    // split's far corners land inside -1..1 on x and y.
    auto inv = camera->getInverse();
    auto* m = shadows->matrices->items[0].as<Mat4>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(handler->drawnWith[0], m->matrix->items);
    const double depth = shadows->splitPane->data[0];
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0}) {
            auto p = rt::make<quonda::renderer::Point>(x, y, 2 * depth - 1, 1);
            inv->mul(p.get(), false);
            p->x /= p->w, p->y /= p->w, p->z /= p->w, p->w = 1;
            m->mul(p.get(), false);
            EXPECT_GT(p->x, -1);
            EXPECT_LT(p->x, 1);
            EXPECT_GT(p->y, -1);
            EXPECT_LT(p->y, 1);
        }
}

TEST_F(PSSMShadowMapTest, AnEmptySplitKeepsItsValuesAndTheNextStartsWhereTheLastDrawnEnded) {
    auto full = lit(3);
    auto all = rt::make<RecordingHandler>();
    full->generate(rt::Dynamic(all), camera.get());

    auto gap = lit(3);
    auto before = gap->matrices->items[1].as<Mat4>()->matrix->items;
    auto skip = rt::make<RecordingHandler>();
    skip->emptySplits = {false, true, false};
    gpu().calls.clear();
    gap->generate(rt::Dynamic(skip), camera.get());
    EXPECT_EQ(gpu().count("clear"), 3);  // the empty split's map is still cleared
    EXPECT_EQ(skip->drawnWith.size(), 2u);
    EXPECT_EQ(gap->matrices->items[1].as<Mat4>()->matrix->items, before);
    EXPECT_EQ(gap->splitPane->data[1], 0.0f);
    // Split 2 spans split 1 too: its box is the union of the two boxes of the full run.
    const Box& b1 = all->asked[1];
    const Box& b2 = all->asked[2];
    const Box& merged = skip->asked[2];
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(merged[static_cast<size_t>(k)], std::min(b1[static_cast<size_t>(k)], b2[static_cast<size_t>(k)]),
                    1e-6 * std::max(1.0, std::fabs(merged[static_cast<size_t>(k)])));
        EXPECT_NEAR(merged[static_cast<size_t>(k + 3)],
                    std::max(b1[static_cast<size_t>(k + 3)], b2[static_cast<size_t>(k + 3)]), 1e-6);
    }
}

// A split is kept, uncleared and undrawn, while the handler's digest is the one it was drawn
// from; a new digest, a digest of 0, a moved camera or an empty split in between draws it.
TEST_F(PSSMShadowMapTest, SplitsDrawnFromTheSameDigestAreKept) {
    auto shadows = lit(2);
    auto handler = rt::make<DigestHandler>();
    const auto run = [&] {
        gpu().calls.clear();
        handler->asked.clear();
        handler->drawnWith.clear();
        handler->kept = 0;
        shadows->generate(rt::Dynamic(handler), camera.get());
    };
    run();
    EXPECT_EQ(handler->drawnWith.size(), 2u);
    const float pane0 = shadows->splitPane->data[0];
    run();
    EXPECT_EQ(handler->drawnWith.size(), 0u);
    EXPECT_EQ(handler->kept, 2);
    EXPECT_EQ(gpu().count("clear"), 0);
    EXPECT_EQ(shadows->splitPane->data[0], pane0);

    handler->digest = 8;  // the content changed
    run();
    EXPECT_EQ(handler->drawnWith.size(), 2u);
    handler->digest = 0;  // the handler cannot tell
    run();
    run();
    EXPECT_EQ(handler->drawnWith.size(), 2u);

    handler->digest = 9;
    run();
    handler->emptySplits = {false, true};  // split 1 is cleared once
    run();
    handler->emptySplits.clear();
    run();
    EXPECT_EQ(handler->kept, 1);
    ASSERT_EQ(handler->drawnWith.size(), 1u);

    camera->lookTo(0, 0, 10, 30, 50, 0);  // the view turned: new split matrices
    run();
    EXPECT_EQ(handler->drawnWith.size(), 2u);
}

// Split boxes snap outward to steps of a 64th of their scale: a camera that moved less than
// a step keeps the matrices, one that moved further gets new ones that still fit.
TEST_F(PSSMShadowMapTest, SplitBoxesSnapSoASmallMoveKeepsTheMatrices) {
    struct Span {
        double lo, hi, snappedLo, snappedHi;
    };
    // Length 10: steps of 8 / 64 = 0.125. Length 63.9: steps of 32 / 64 = 0.5.
    for (const Span k : {Span{0.01, 10.01, 0, 10.125}, Span{-3.3, 60.6, -3.5, 61}, Span{5, 5, 5, 5}}) {
        double lo = k.lo, hi = k.hi;
        PSSMShadowMap::snapSpan(lo, hi);
        EXPECT_DOUBLE_EQ(lo, k.snappedLo) << k.lo;
        EXPECT_DOUBLE_EQ(hi, k.snappedHi) << k.hi;
    }

    auto shadows = lit(2);
    auto handler = rt::make<RecordingHandler>();
    shadows->generate(rt::Dynamic(handler), camera.get());
    camera->lookTo(0.0001, 0, 10, 0.0001, 50, 0);
    shadows->generate(rt::Dynamic(handler), camera.get());
    camera->lookTo(3, 0, 10, 3, 50, 0);
    shadows->generate(rt::Dynamic(handler), camera.get());
    ASSERT_EQ(handler->drawnWith.size(), 6u);
    EXPECT_EQ(handler->drawnWith[0], handler->drawnWith[2]);
    EXPECT_EQ(handler->drawnWith[1], handler->drawnWith[3]);
    EXPECT_NE(handler->drawnWith[0], handler->drawnWith[4]);
}

// The light basis follows a turning light in steps: kept within the step, built again past
// it or when there is none yet.
TEST_F(PSSMShadowMapTest, FollowedLightChangesTheBasisOnlyPastTheStep) {
    auto shadows = rt::make<PSSMShadowMap>(16, 1);
    const double step = 0.01;
    struct Turn {
        double angle;  // from the direction the basis was last built from
        bool rebuilt;
    };
    EXPECT_TRUE(shadows->followLight(rt::make<Vec3>(0, 0.6, 0.8).get(), step));  // no basis yet
    const auto built = shadows->lightTrans->matrix->items;
    double base = std::atan2(0.6, 0.8);
    for (const Turn t : {Turn{0.004, false}, Turn{0.009, false}, Turn{0.011, true}, Turn{0.005, false}}) {
        const double a = base + t.angle;
        const bool changed = shadows->followLight(rt::make<Vec3>(0, std::sin(a), std::cos(a)).get(), step);
        EXPECT_EQ(changed, t.rebuilt) << t.angle;
        if (t.rebuilt) {
            EXPECT_NE(shadows->lightTrans->matrix->items, built);
            EXPECT_NEAR(shadows->lightDir->y, -std::sin(a), 1e-12);
            base = a;
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(shadows->followLight(rt::make<Vec3>(nan, 0, 1).get(), step));  // as setLightDir: kept
    EXPECT_NEAR(shadows->lightDir->y, -std::sin(base), 1e-12);
}

TEST_F(PSSMShadowMapTest, LightBasisFromTheDirectionAndNoneWithoutOne) {
    auto shadows = rt::make<PSSMShadowMap>(16, 1);
    EXPECT_TRUE(shadows->setLightDir(rt::make<Vec3>(0, 0, 2).get()));
    EXPECT_EQ((std::vector<double>{shadows->lightDir->x, shadows->lightDir->y, shadows->lightDir->z}),
              (std::vector<double>{0, 0, -1}));
    // Rows (1, 0, 0, 0), (0, -1, 0, 0), (0, 0, -1, 0), (0, 0, 0, 1), stored by column.
    EXPECT_EQ(shadows->lightTrans->matrix->items,
              (std::vector<double>{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[][3] = {{0, 0, 0}, {nan, 0, 1}, {0, 5, 0}, {0, -1, 0}, {inf, 0, 1}};
    for (const auto& d : bad) {
        EXPECT_TRUE(shadows->setLightDir(rt::make<Vec3>(d[0], d[1], d[2]).get()));
        EXPECT_EQ(shadows->lightTrans->matrix->items,
                  (std::vector<double>{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}))
            << d[0] << " " << d[1] << " " << d[2];
        EXPECT_EQ(shadows->lightDir->z, -1);
    }
}

TEST_F(PSSMShadowMapTest, BindSendsSplitDepthsMatricesAndComparisonSamplers) {
    struct Case {
        int32_t splits;
        size_t paneFloats;  // what "splitPane" received
    };
    for (const Case k : {Case{4, 4}, Case{3, 3}, Case{0, 0}}) {
        auto shadows = lit(k.splits);
        for (int32_t i = 0; i < k.splits; ++i) shadows->splitPane->data[static_cast<size_t>(i)] = 0.5f + 0.1f * i;
        shader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
        gpu().calls.clear();
        shadows->bind(g.get(), shader.get());
        const std::vector<float> pane = constant("splitPane");
        EXPECT_EQ(pane.size(), k.paneFloats) << k.splits;
        if (k.splits > 0) {
            EXPECT_FLOAT_EQ(pane[1], 0.6f);
        }
        for (int32_t i = 0; i < k.splits; ++i) EXPECT_EQ(constant("shadowMats" + std::to_string(i)).size(), 16u) << i;
        EXPECT_EQ(gpu().count("setTexture "), k.splits);
        int compared = 0;
        for (const auto& c : gpu().calls)
            if (c.rfind("setSampler", 0) == 0 && c.back() == '1') ++compared;
        EXPECT_EQ(compared, k.splits);
    }
}

TEST_F(PSSMShadowMapTest, MapsAreDepthTargetsAndBadSizesAreRefused) {
    auto shadows = rt::make<PSSMShadowMap>(32, 2);
    ASSERT_EQ(shadows->maps->length(), 2);
    auto* map = shadows->maps->items[0].as<platform::Image>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isRenderTarget());
    EXPECT_EQ(map->format(), platform::TextureFormat::DEPTH16);
    EXPECT_EQ(map->get_width(), 32);
    EXPECT_EQ(shadows->matrices->items[1].as<Mat4>()->isIdentity(), true);
    EXPECT_EQ(shadows->bounds, nullptr);

    const rt::Dynamic cls = PSSMShadowMap::staticClassInfo()->classValue();
    struct Bad {
        int32_t size, splits;
        const char* error;
    };
    const Bad cases[] = {{0, 4, "PSSMShadowMap: invalid map size 0"},
                         {platform::Image::kMaxSize + 1, 1, "PSSMShadowMap: invalid map size 16385"},
                         {-5, 1, "PSSMShadowMap: invalid map size -5"},
                         {16, -1, "PSSMShadowMap: invalid split count -1"}};
    for (const Bad& b : cases) {
        testsupport::expectScriptError(
            [&] {
                rt::createInstance(cls, std::vector<rt::Dynamic>{rt::Dynamic(b.size), rt::Dynamic(b.splits)});
            },
            b.error);
    }
    auto none = rt::make<PSSMShadowMap>(8, 0);
    auto handler = rt::make<RecordingHandler>();
    none->generate(rt::Dynamic(handler), camera.get());
    EXPECT_TRUE(handler->asked.empty());
}

}  // namespace
}  // namespace quonda::voxels::renderer
