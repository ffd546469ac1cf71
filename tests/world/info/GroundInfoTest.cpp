/*
 * Checks how the XML of a ground set becomes rectangles in a slot list indexed by piece constants,
 * along with its plain attributes, the piece name lookup and the registry. Sets are defined from
 * inline XML through the shared fixture, and a helper flattens one slot into four numbers so that
 * a whole piece compares at once. One test runs the reading a second time through reflection, with
 * script variables, so that an attribute script can change the set while it is being read.
 */
#include <cmath>

#include "world/DefinitionFixture.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "world/info/GroundInfo.h"

namespace world::testing {
namespace {

class GroundInfoTest : public DefinitionTest {
protected:
    // Order is x, y, width, height. A slot that holds no Rectangle2D gives an empty vector, so the
    // comparison fails instead of dereferencing null.
    static std::vector<double> rect(GroundInfo& g, int32_t slot) {
        auto* r = g.ground_tiles->get(slot).as<quonda::display::Rectangle2D>();
        if (!r) return {};
        return {r->x.asNumber(), r->y.asNumber(), r->width.asNumber(), r->height.asNumber()};
    }
};

TEST_F(GroundInfoTest, PiecesSidesAndSizes) {
    auto g = define<GroundInfo>(R"(<ground id="g" beltDepth="0.2" fps="12" mipmap="false" cableWidth="x">
        <ground type="belt,drain" x="10" y="20" width="32" height="16"/>
        <ground type="belt_up" x="1" y="2" width="3" height="4"/>
        <ground type="cable_top,nothing" x="2*4"/>
        <ground x="5"/>
    </ground>)");
    EXPECT_EQ(rect(*g, GroundInfo::BELT), (std::vector<double>{10, 20, 32, 16}));
    // d = ceil(0.2 x 32) = 7 for the strips of both axes.
    EXPECT_EQ(rect(*g, GroundInfo::BELT_RIGHT), (std::vector<double>{10, 20, 7, 16}));
    EXPECT_EQ(rect(*g, GroundInfo::BELT_UP), (std::vector<double>{1, 2, 3, 4}));  // given pieces win
    // The strip on the far side starts at x + width - d = 10 + 32 - 7 = 35.
    EXPECT_EQ(rect(*g, GroundInfo::BELT_LEFT), (std::vector<double>{35, 20, 7, 16}));
    EXPECT_EQ(rect(*g, GroundInfo::BELT_DOWN), (std::vector<double>{10, 20, 32, 7}));
    // "belt,drain" gives both pieces the same rectangle, so the drain derives strips of its own: y
    // + height - d = 20 + 16 - 7 = 29.
    EXPECT_EQ(rect(*g, GroundInfo::DRAIN_UP), (std::vector<double>{10, 29, 32, 7}));
    // Numbers are evaluated as expressions, 2*4 = 8. A missing y becomes 0 and a missing size
    // 9999, and the unknown name in the type list does not stop the known one.
    EXPECT_EQ(rect(*g, GroundInfo::CABLE_TOP), (std::vector<double>{8, 0, 9999, 9999}));
    EXPECT_EQ(rect(*g, GroundInfo::SPLITTER_RIGHT), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(g->fps, 12);
    EXPECT_FALSE(g->mipmapTextures);
    // An attribute that is present but not numeric gives NaN; the default, as for cableHeight
    // below, needs the attribute to be absent.
    EXPECT_TRUE(std::isnan(g->cableWidth));
    EXPECT_EQ(g->cableHeight, 0.125);
    // The piece without a type is skipped with a line.
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces.back().find("without type"), std::string::npos);
}

// A script reading a ground set again whose piece drops the set's view: the reading goes on
// with the view it started with.
TEST_F(GroundInfoTest, ReadingAgainKeepsTheViewAScriptDrops) {
    auto g = define<GroundInfo>(R"(<ground id="g"/>)");
    // The x expression sets the set's own xml to null halfway through the piece, before width has
    // been read.
    g->xml = view(R"(<ground id="g" cableWidth="0.5"><ground type="belt" x="g.xml = null" width="4"/></ground>)");
    rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("g", rt::Dynamic(g));
    const rt::Dynamic args[] = {rt::Dynamic(vars), rt::Dynamic()};
    rt::callMethod(rt::Dynamic(g), "init", rt::Args(args, 2));
    EXPECT_EQ(g->xml, nullptr);
    EXPECT_EQ(g->cableWidth, 0.5);
    EXPECT_EQ(rect(*g, GroundInfo::BELT)[2], 4);
}

TEST_F(GroundInfoTest, PieceNamesAndLookups) {
    EXPECT_EQ(GroundInfo::getGroundType(rt::String("drain_down")), 25);
    EXPECT_EQ(GroundInfo::getGroundType(rt::String("ladder_cap")), GroundInfo::LADDER_CAP);
    // Names match exactly: a leading space is not trimmed, and a null name gives the same -1.
    EXPECT_EQ(GroundInfo::getGroundType(rt::String(" belt")), -1);
    EXPECT_EQ(GroundInfo::getGroundType(rt::String()), -1);
    // An empty id finds nothing and stays silent, whereas the unknown id below raises the error
    // flag.
    EXPECT_FALSE(GroundInfo::get(rt::String("")));
    EXPECT_TRUE(traces.empty());
    GroundInfo::clear();  // nothing registered
    EXPECT_FALSE(GroundInfo::get(rt::String("dirt")));
    EXPECT_TRUE(GameFlags::error);
}

}  // namespace
}  // namespace world::testing
