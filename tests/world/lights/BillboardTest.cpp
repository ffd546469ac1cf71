// Billboard definitions, the billboards they make, their tweens and their place in an area.

#include <cmath>
#include <string>
#include <vector>

#include "../AreaFixture.h"
#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/lights/Billboard.h"
#include "world/lights/BillboardInfo.h"
#include "world/lights/Billboards.h"
#include "world/info/Icon.h"

namespace world::testing {
namespace {

class BillboardTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(a.empty() ? rt::Dynamic() : a[0]).str());
            return rt::Dynamic();
        }));
    }
    void TearDown() override {
        quonda::common::TraceOutput::set(rt::Dynamic());
        AreaTest::TearDown();
    }
    static rt::Ref<BillboardInfo> info(const std::string& xml) {
        return rt::make<BillboardInfo>(platform::Xml::parse(rt::String(xml))->firstElement());
    }
    // A free billboard with no sheet at (x, y, z).
    static rt::Ref<Billboard> free(double x = 0, double y = 0, double z = 0) {
        return rt::make<Billboard>(rt::Dynamic(), rt::Dynamic(rt::make<Icon>()), x, y, z);
    }
    std::vector<std::string> traces;
};

TEST_F(BillboardTest, DefinitionsReadTheirAttributes) {
    rt::Ref<BillboardInfo> bare = info("<billboard/>");
    EXPECT_TRUE(bare->tile.isNull() && bare->animation.isNull());
    EXPECT_DOUBLE_EQ(bare->scale, 0.6);
    EXPECT_EQ(bare->fps, 10);
    EXPECT_EQ(bare->type, 0);
    EXPECT_EQ(bare->offsetX + bare->offsetY + bare->offsetZ, 0);
    EXPECT_EQ(bare->color->r + bare->color->g + bare->color->b + bare->color->a, 4);
    EXPECT_FALSE(bare->icon_);

    rt::Ref<BillboardInfo> d =
        info(R"(<billboard tile="t" scale="2" fps="5" color="FF8000" alpha="0.5" type="emissive" offsetZ="1.5"/>)");
    EXPECT_EQ(d->tile.str(), "t");
    EXPECT_DOUBLE_EQ(d->scale, 1.2);
    EXPECT_EQ(d->fps, 5);
    EXPECT_EQ(d->color->r, 1);
    EXPECT_DOUBLE_EQ(d->color->g, 128.0 / 255);
    EXPECT_EQ(d->color->b, 0);
    EXPECT_EQ(d->color->a, 0.5);
    EXPECT_EQ(d->type, 1);
    EXPECT_EQ(d->offsetZ, 1.5);

    struct Case {
        const char* type;
        int32_t expected;
    };
    for (const Case& c : {Case{"transparent", 2}, Case{"indicator", 3}, Case{"Emissive", 0}, Case{"glow", 0}})
        EXPECT_EQ(info(std::string("<billboard type=\"") + c.type + "\"/>")->type, c.expected) << c.type;
    // A colour that is no hexadecimal number is black; alpha stays 1.
    rt::Ref<BillboardInfo> black = info(R"(<billboard color="zz"/>)");
    EXPECT_EQ(black->color->r + black->color->g + black->color->b, 0);
    EXPECT_EQ(black->color->a, 1);
}

// A definition whose tile is missing (or not given) has an icon without a sheet, and makes no
// billboard: an untextured one would draw plain squares.
TEST_F(BillboardTest, AMissingTileGivesAnIconWithoutSheetMadeOnceAndNoBillboard) {
    rt::Ref<BillboardInfo> d = info(R"(<billboard tile="nowhere"/>)");
    rt::Ref<Icon> icon = d->getIcon();
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->sheet);
    EXPECT_NE(icon->color, d->color);  // the definition's colour is not attached
    EXPECT_EQ(d->getIcon(), icon);
    EXPECT_FALSE(d->create(rt::Dynamic()));
    EXPECT_FALSE(info("<billboard/>")->create(rt::Dynamic()));
    EXPECT_EQ(traces, std::vector<std::string>{"No Tile found: nowhere"});
    d->makeIcon();
    EXPECT_NE(d->icon_, icon);
}

TEST_F(BillboardTest, BillboardsTakeTheIconsLookAndTheirOwnColour) {
    auto sheet = rt::make<quonda::tile::AutoTileBitmap>(rt::String("s"), rt::Dynamic(), 16, 16);
    auto icon = rt::make<Icon>(sheet, 0, 0, 2, 1.2);
    icon->color = rt::make<quonda::renderer::Color>(1.0, 0.5, 0.25, 0.75);
    auto b = rt::make<Billboard>(rt::Dynamic(), rt::Dynamic(icon), 1, 2, 3);
    EXPECT_DOUBLE_EQ(b->scale, 1.2 / 16);  // one full tile spans 1.2 world units
    EXPECT_EQ(b->type_, 2);
    EXPECT_EQ(b->decay, 0);
    EXPECT_EQ(b->x + b->y + b->z, 6);  // free: the world place is the given one
    EXPECT_EQ(b->lastAlpha, 0.75);
    icon->color->a = 0.1;
    EXPECT_EQ(b->color->a, 0.75);
    auto p = rt::make<quonda::renderer::Point>(0, 0, 0, 5);
    EXPECT_EQ(b->getWorldPosition(p.get()), p.get());
    EXPECT_EQ(p->x + p->y + p->z, 6);
    EXPECT_EQ(p->w, 1);
}

TEST_F(BillboardTest, TweensLandOnTheirTargetsAndCallBackOnce) {
    rt::Ref<Billboard> b = free();
    int calls = 0;
    b->lerp(10, 0, 0, 0, 10, rt::makeFunction([&](rt::Args) {
                ++calls;
                return rt::Dynamic();
            }),
            0.5);
    const double expectedX[] = {4, 8, 10};
    for (double x : expectedX) {
        EXPECT_TRUE(b->advanceFrames(4));  // alpha and stretch move each step
        EXPECT_DOUBLE_EQ(b->x, x);
        EXPECT_DOUBLE_EQ(b->objectX, x);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(b->toFrames, -2);
    EXPECT_NEAR(b->color->a, 0, 1e-12);
    EXPECT_DOUBLE_EQ(b->scaleX, 0.5);
    EXPECT_FALSE(b->advanceFrames(4));  // idle: nothing changes, no second call
    EXPECT_EQ(calls, 1);

    // A callback that starts a new tween keeps its new callback.
    int second = 0;
    const rt::Dynamic next = rt::makeFunction([&](rt::Args) {
        ++second;
        return rt::Dynamic();
    });
    b->lerp(0, 0, 0, 1, 2, rt::makeFunction([&](rt::Args a) {
                a[0].as<Billboard>()->lerp(0, 0, 0, 1, 2, next);
                return rt::Dynamic();
            }));
    b->advanceFrames(2);
    EXPECT_EQ(b->toComplete.asObject(), next.asObject());
    b->advanceFrames(2);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(b->toComplete.isNull());
    // Leaving out the stretch tweens it back to 1.
    EXPECT_DOUBLE_EQ(b->scaleX, 1);
}

// A tween of no length lands on its targets at once and calls back once, in the next step.
TEST_F(BillboardTest, TweensOfNoLengthLandAtOnceAndCallBackOnce) {
    for (double frames : {0.0, -1.0, std::nan("")}) {
        rt::Ref<Billboard> b = free(1, 2, 3);
        int calls = 0;
        b->lerp(5, 6, 7, 0.25, frames, rt::makeFunction([&](rt::Args a) {
                    ++calls;
                    EXPECT_EQ(a[0].as<Billboard>(), b.get());
                    return rt::Dynamic();
                }),
                0.5);
        EXPECT_EQ(b->x, 5);
        EXPECT_EQ(b->y, 6);
        EXPECT_EQ(b->z, 7);
        EXPECT_EQ(b->color->a, 0.25);
        EXPECT_EQ(b->scaleX, 0.5);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(b->advanceFrames(1));  // the jump is reported
        EXPECT_EQ(calls, 1) << frames;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(b->advanceFrames(1));
        EXPECT_EQ(calls, 1) << frames;
        EXPECT_EQ(b->objectX, 5);
        EXPECT_EQ(b->color->a, 0.25);
        EXPECT_EQ(b->scaleX, 0.5);
        EXPECT_TRUE(std::isfinite(b->dx) && std::isfinite(b->da) && std::isfinite(b->dsx));
    }
}

TEST_F(BillboardTest, AStretchIsReportedOnceAndWidensTheQuadOnly) {
    rt::Ref<Billboard> b = free(5, 7, 0);
    EXPECT_FALSE(b->advanceFrames(1));
    EXPECT_EQ(b->set_scaleX(1), 1);
    EXPECT_FALSE(b->advanceFrames(1));  // the same value: no report
    b->set_scaleX(0.3);
    EXPECT_TRUE(b->advanceFrames(1));
    EXPECT_FALSE(b->advanceFrames(1));
    // By name, the stretch is written through its setter.
    rt::writeMember(rt::Dynamic(b), "scaleX", rt::Dynamic(2.0), true);
    EXPECT_TRUE(b->advanceFrames(1));

    b->scale = 0.5;
    b->offsetX = 1, b->offsetY = 1;
    b->width_ = 4, b->height_ = 6;
    auto m = rt::make<quonda::renderer::Matrix2D>();
    b->getTransform(m.get());
    EXPECT_DOUBLE_EQ(m->a, 1 * 0.5 * 2);  // no tile rectangle: a unit quad
    EXPECT_DOUBLE_EQ(m->d, 0.5);
    EXPECT_EQ(m->b + m->c, 0);
    EXPECT_DOUBLE_EQ(m->tx, (1 - 2) * 0.5 * 2 + 5);
    EXPECT_DOUBLE_EQ(m->ty, (1 - 3) * 0.5 + 7);
}

TEST_F(BillboardTest, FreeBillboardsBelongToTheirAreaUntilRemoved) {
    auto a = rt::make<Area>(1, 1, 1);
    auto filed = rt::make<Billboards>();
    a->billboards = rt::Dynamic(filed);
    rt::Ref<Billboard> b(a->addBillboard(rt::Dynamic(rt::make<Icon>()), 1, 2, 3).as<Billboard>());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->lastX, 1);
    EXPECT_EQ(filed->filed->length(), 1);
    EXPECT_TRUE(b->inArea(rt::Dynamic(a)));
    EXPECT_FALSE(b->inArea(rt::Dynamic(rt::make<Area>(1, 1, 1))));
    b->setRelativePos(4, 5, 6);
    EXPECT_EQ(b->x + b->y + b->z, 15);
    b->remove();
    EXPECT_EQ(filed->filed->length(), 0);
    EXPECT_EQ(a->relative_billboards->length(), 0);
    // Not in the list any more: the registry is left alone.
    filed->add(rt::Dynamic(b), 0);
    b->remove();
    EXPECT_EQ(filed->filed->length(), 1);
    // Never added anywhere: nothing happens.
    free()->remove();
}

}  // namespace
}  // namespace world::testing
