/*
 * Builds area definitions from short XML texts and checks the fields they end up with and the
 * warnings they trace. The define calls only read an element; a definition that a later one must
 * find by id goes through BaseInfo::loadInfo first. Warnings gather in the shared traces list, so
 * a test that reads several elements clears it between them when it compares the whole list.
 */
#include "world/info/AreaInfo.h"

#include <cmath>

#include "world/DefinitionFixture.h"
#include "render/AtmosphereOptions.h"
#include "world/info/GroundInfo.h"

namespace world::testing {
namespace {

using AreaInfoTest = DefinitionTest;

// Sizes are read in cells and kept in chunks, rounded up; the first failing check warns.
TEST_F(AreaInfoTest, SizesBecomeChunksWithTheFirstWarningThatApplies) {
    // A null width leaves the attribute out of the element; a null warning means nothing at all
    // may be traced.
    struct Case {
        const char* width;
        int32_t chunks;
        const char* warning;
    };
    // 40 cells are 2.5 chunks and become 3. 40 is no power of 2 either, yet only the
    // multiple-of-16 line is expected, so that check comes first. An absent or unreadable width
    // still gives one chunk, but with a warning.
    const Case cases[] = {
        {"64", 4, nullptr},
        {"48", 3, "WARNING: Non-power of 2 area sizes are not always supported"},
        {"512", 32, "WARNING: Area sizes greater than 256 are not always supported"},
        {"40", 3, "WARNING: Area size must be a multiple of 16"},
        {nullptr, 1, "WARNING: Non-power of 2 area sizes are not always supported"},
        {"sixteen", 1, "WARNING: Non-power of 2 area sizes are not always supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width ? c.width : "absent");
        traces.clear();
        const std::string w = c.width ? std::string(" width=\"") + c.width + "\"" : "";
        // Height and depth stay at 16, so only the width can cause a warning.
        rt::Ref<AreaInfo> a = define<AreaInfo>("<area id=\"a\" height=\"16\" depth=\"16\"" + w + "/>");
        EXPECT_EQ(a->width, c.chunks);
        EXPECT_EQ(a->height, 1);
        if (c.warning)
            EXPECT_EQ(traces, std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(traces.empty());
    }
}

// A save record holds at most 1023 chunks: a larger grid is reported after the size checks.
TEST_F(AreaInfoTest, AGridTooLargeForASaveIsReported) {
    // 16 * 16 * 3 = 768 chunks fit a save, so only the depth of 48 is reported.
    define<AreaInfo>(R"(<area id="ok" width="256" height="256" depth="48"/>)");
    EXPECT_EQ(traces, std::vector<std::string>{"WARNING: Non-power of 2 area sizes are not always supported"});
    traces.clear();
    // 16 * 16 * 4 = 1024 chunks, one too many, while each size alone passes its checks.
    define<AreaInfo>(R"(<area id="big" width="256" height="256" depth="64"/>)");
    EXPECT_EQ(traces, std::vector<std::string>{"WARNING: Area big has 1024 chunks; a save holds at most 1023"});
}

TEST_F(AreaInfoTest, AttributesAndFixedStartingValues) {
    // The capitalised "False" does not switch oxygen off; the lower-case spelling further down
    // does.
    rt::Ref<AreaInfo> a = define<AreaInfo>(
        R"(<area id="a" width="16" height="16" depth="16" break_emit="ff8000" has_oxygen="False" gravity="-2"
                 waves="w2"/>)");
    EXPECT_DOUBLE_EQ(a->break_emit->r, 1);
    // The middle byte 80 is hexadecimal, 128 of 255.
    EXPECT_DOUBLE_EQ(a->break_emit->g, 128 / 255.0);
    EXPECT_DOUBLE_EQ(a->break_emit->b, 0);
    EXPECT_DOUBLE_EQ(a->break_emit->a, 1);
    EXPECT_TRUE(a->has_oxygen);
    EXPECT_DOUBLE_EQ(a->gravity, -2);
    EXPECT_DOUBLE_EQ(a->belt_power, 0.05);
    EXPECT_EQ(a->waves.str(), "w2");
    EXPECT_EQ(a->bubbles.str(), "dust");
    EXPECT_EQ(a->dust.str(), "dust");
    EXPECT_TRUE(std::isinf(a->shadow_z) && a->shadow_z < 0);
    EXPECT_TRUE(std::isinf(a->infinite_water_z) && a->infinite_water_z > 0);
    EXPECT_DOUBLE_EQ(a->waterColor->b, 0.75);
    EXPECT_DOUBLE_EQ(a->waveSpeed->w, -0.0007);
    EXPECT_EQ(a->atmosphere.get(), nullptr);
    EXPECT_EQ(a->groundInfo.get(), nullptr);

    // A colour that cannot be read gives black, and a missing gravity gives -1.
    rt::Ref<AreaInfo> b = define<AreaInfo>(R"(<area id="b" width="16" height="16" depth="16" break_emit="zz"
        has_oxygen="false"/>)");
    EXPECT_DOUBLE_EQ(b->break_emit->r + b->break_emit->g + b->break_emit->b, 0);
    EXPECT_FALSE(b->has_oxygen);
    EXPECT_DOUBLE_EQ(b->gravity, -1);
}

// Only the first atmosphere child is read; a ground must be registered before the area.
TEST_F(AreaInfoTest, FirstAtmosphereAndAGroundReadBeforeIt) {
    rt::Ref<AreaInfo> a = define<AreaInfo>(R"(<area id="a" width="16" height="16" depth="16" ground="rock">
        <atmosphere sun_size="3"/><atmosphere sun_size="9"/></area>)");
    ASSERT_TRUE(a->atmosphere);
    EXPECT_DOUBLE_EQ(a->atmosphere->sun_size, 3);
    EXPECT_EQ(a->groundInfo.get(), nullptr);
    // The unknown ground raises the error flag, but the area is still built, with a null
    // groundInfo.
    EXPECT_TRUE(GameFlags::error);
    EXPECT_EQ(traces.back(), "No ground found: rock");

    BaseInfo::loadInfo(define<GroundInfo>(R"(<ground id="rock"/>)"));
    rt::Ref<AreaInfo> b = define<AreaInfo>(R"(<area id="b" width="16" height="16" depth="16" ground="rock"/>)");
    // Comparing pointers shows that the area holds the registered ground itself, not a copy.
    EXPECT_EQ(b->groundInfo.get(), BaseInfo::get("ground", "rock").get());
}

}  // namespace
}  // namespace world::testing
