/*
 * Drives the 2D and 3D boxes, the range and the point through the runtime's reflection, checking
 * that names, argument counts and value conversions match what scripts rely on. The fixture
 * registers the classes once for the suite and supplies helpers for reading numbers, listing
 * members and building points; the tests then create objects from Dynamic values and use them by
 * member name. The member tables are compared as whole vectors, so order matters as well as
 * content. The static range slot outlives a test, so the test concerned with it starts by writing
 * null there.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quonda/common/Bounds2D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Range.h"
#include "quonda/common/SBounds3D.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ByNameTest.h"
#include "support/ScriptError.h"

namespace quonda::common {
namespace {

using rt::Dynamic;
using testsupport::expectScriptError;

// Serves as a template argument, which must be a named array with static storage, since a string
// literal is not accepted there. It ends in a dot so that a short class name can follow directly.
constexpr char kPackage[] = "com.brellwick.quonda.common.";

class BoundsReflection : public testsupport::ByNameTest<kPackage> {
protected:
    // Only the box classes: the module's registration also covers classes tested elsewhere.
    static void SetUpTestSuite() {
        rt::registerClass<Bounds2D_Float>();
        rt::registerClass<Bounds2D_Int>();
        rt::registerClass<Range>();
        rt::registerClass<SBounds3D>();
        rt::registerClass<Bounds3D_Float>();
        rt::registerClass<Bounds3D_Int>();
        rt::registerClass<renderer::Point>();
    }

    // Converting to a double lets integer and float members be compared with the same literals. It
    // also hides which kind was stored, so a test that cares has to ask the Dynamic itself.
    static double num(const Dynamic& o, const char* name) { return rt::toNumber(rt::readMember(o, name, true)); }
    // The class's own members in declared order, each with its argument count (-1 for fields).
    static std::vector<std::pair<std::string, int>> members(const std::string& shortName) {
        std::vector<std::pair<std::string, int>> out;
        for (const rt::MemberInfo* m : info(shortName)->ownMembers()) out.emplace_back(m->name, m->arity);
        return out;
    }
    static Dynamic point(double x, double y, double z) { return Dynamic(rt::make<renderer::Point>(x, y, z)); }
};

// Both 3D kinds are held to this one table, so a member added, moved or given another argument in
// one class must change in the other too. Counts include optional arguments: issect has 4 although
// it can be called with two points.
const std::vector<std::pair<std::string, int>> kBounds3DMembers = {
    {"min_x", -1},
    {"min_y", -1},
    {"min_z", -1},
    {"max_x", -1},
    {"max_y", -1},
    {"max_z", -1},
    {"set", 6},
    {"copy", 1},
    {"clone", 0},
    {"reset", 0},
    {"add", 6},
    {"scaleBy", 1},
    {"getWidth", 0},
    {"getHeight", 0},
    {"getDepth", 0},
    {"move", 3},
    {"isEmpty", 1},
    {"contains", 3},
    {"boundX", 1},
    {"boundY", 1},
    {"boundZ", 1},
    {"getIdx", 3},
    {"intersectBounds", 2},
    {"intersection", 7},
    {"intersects", 1},
    {"intersects2", 6},
    {"issect", 4},
    {"toString", 0},
    {"equalsBounds", 1},
    {"inflate", 3},
    {"issectSphere", 1},
};

// Apart from the missing z members, this list differs from the 3D one: getArea exists only here,
// while inflate, issect and issectSphere are absent.
const std::vector<std::pair<std::string, int>> kBounds2DMembers = {
    {"min_x", -1},       {"min_y", -1},     {"max_x", -1},      {"max_y", -1},   {"set", 4},
    {"copy", 1},         {"clone", 0},      {"reset", 0},       {"add", 4},      {"scaleBy", 1},
    {"getWidth", 0},     {"getHeight", 0},  {"getArea", 0},     {"move", 2},     {"isEmpty", 1},
    {"contains", 3},     {"boundX", 1},     {"boundY", 1},      {"getIdx", 2},   {"intersectBounds", 2},
    {"intersection", 5}, {"intersects", 1}, {"intersects2", 4}, {"toString", 0}, {"equalsBounds", 1},
};

TEST_F(BoundsReflection, MemberNamesOrderAndArgumentCounts) {
    EXPECT_EQ(members("Bounds3D_Float"), kBounds3DMembers);
    EXPECT_EQ(members("Bounds3D_Int"), kBounds3DMembers);
    EXPECT_EQ(members("Bounds2D_Float"), kBounds2DMembers);
    EXPECT_EQ(members("Bounds2D_Int"), kBounds2DMembers);
    EXPECT_EQ(members("Range"),
              (std::vector<std::pair<std::string, int>>{{"tmin", -1}, {"tmax", -1}, {"set", 2}, {"isEmpty", 0}}));
    std::vector<std::string> statics;
    // Names alone are compared here, so DELTA appears in the list although its value cannot be
    // read by name.
    for (const rt::MemberInfo* m : info("SBounds3D")->ownMembers()) statics.push_back(m->name);
    EXPECT_EQ(statics, (std::vector<std::string>{"DELTA", "range"}));
}

TEST_F(BoundsReflection, ConstructionAndFieldWritesConvert) {
    // With height, width and depth left out the size is 0 and both corners coincide.
    Dynamic f = create("Bounds3D_Float", {Dynamic(1), Dynamic(2.5)});  // missing arguments are 0
    EXPECT_EQ(text(f), "[1,2.5,0]-[1,2.5,0]");
    EXPECT_EQ(names(f), (std::vector<std::string>{"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"}));
    // Arguments become integers before the maximum is worked out: 1.9 gives 1, null gives 0 and
    // true gives 1, so x ends at 1 + 4 = 5, not at 5.9 cut down.
    Dynamic i = create("Bounds3D_Int", {Dynamic(1.9), Dynamic(), Dynamic(true), Dynamic(4), Dynamic(4), Dynamic(4)});
    EXPECT_EQ(text(i), "[1,0,1]-[5,4,5]");
    // Conversion cuts towards zero, so -2.7 becomes -2; rounding down would give -3.
    rt::writeMember(i, "min_x", Dynamic(-2.7), false);
    EXPECT_EQ(num(i, "min_x"), -2);
    EXPECT_TRUE(rt::readMember(i, "min_x", false).isInt());
    rt::writeMember(f, "max_z", Dynamic(true), false);
    EXPECT_EQ(num(f, "max_z"), 1);
    // Unknown names are treated unequally: reading one gives null, while writing one raises a
    // script error.
    EXPECT_TRUE(rt::readMember(f, "depth", false).isNull());
    expectScriptError([&] { rt::writeMember(f, "depth", Dynamic(1), false); }, "Invalid field:depth");

    Dynamic b2 = create("Bounds2D_Int", {Dynamic(2), Dynamic(3), Dynamic(4), Dynamic(5)});
    EXPECT_EQ(text(b2), "[2,3]-[6,8]");
    EXPECT_EQ(text(call(b2, "isEmpty")), "false");
    Dynamic r = create("Range", {Dynamic(0.25)});
    EXPECT_EQ(num(r, "tmin"), 0.25);
    EXPECT_EQ(num(r, "tmax"), 0);
    rt::writeMember(r, "tmax", Dynamic(true), false);
    EXPECT_EQ(num(r, "tmax"), 1);
}

TEST_F(BoundsReflection, SegmentTestByNameTakesDefaultLimits) {
    Dynamic box = create("Bounds3D_Int", {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(1), Dynamic(1), Dynamic(1)});
    // A segment wholly inside keeps the starting limits, so the result shows the defaults
    // themselves. Were the missing upper limit turned into 0 like a missing constructor argument,
    // tmax would be 0.
    Dynamic r = call(box, "issect", {point(0.2, 0.3, 0.4), point(0.8, 0.7, 0.6)});
    EXPECT_EQ(num(r, "tmin"), 0);
    EXPECT_EQ(num(r, "tmax"), 1);
    // Null fills the place of the lower limit so that an upper limit of 100 can be given. With the
    // default upper limit of 1, tmax could not reach 4.
    r = call(box, "issect", {point(-3, 0.5, 0.5), point(-2, 0.5, 0.5), Dynamic(), Dynamic(100)});
    EXPECT_NEAR(num(r, "tmin"), 3, 1e-4);
    EXPECT_NEAR(num(r, "tmax"), 4, 1e-4);
    EXPECT_EQ(text(call(r, "isEmpty")), "false");
    expectScriptError([&] { call(box, "issect", {point(0, 0, 0), Dynamic()}); }, "Null Object Reference");
}

TEST_F(BoundsReflection, SharedRangeByName) {
    Dynamic cls = info("SBounds3D")->classValue();
    rt::writeMember(cls, "range", Dynamic(), false);
    EXPECT_TRUE(rt::readMember(cls, "range", false).isNull());
    EXPECT_TRUE(rt::readMember(cls, "DELTA", false).isNull());  // a constant: listed, not readable

    Dynamic box = create("Bounds3D_Float", {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(1), Dynamic(1), Dynamic(1)});
    Dynamic first = call(box, "issect", {point(-1, 0.5, 0.5), point(2, 0.5, 0.5)});
    // Compares object identity, not limits: the script receives the very object in the slot, so a
    // later test changes the values it is holding.
    EXPECT_EQ(rt::readMember(cls, "range", false).asObject(), first.asObject());
    Dynamic second = call(box, "issect", {point(-1, 0.5, 0.5), point(2, 0.5, 0.5)});
    EXPECT_EQ(second.asObject(), first.asObject());

    // A value that is not a Range stores null; the next test then makes a fresh one.
    rt::writeMember(cls, "range", Dynamic("not a range"), false);
    EXPECT_TRUE(rt::readMember(cls, "range", false).isNull());
    Dynamic third = call(box, "issect", {point(-1, 0.5, 0.5), point(2, 0.5, 0.5)});
    // The first range is still held by a variable here, so a new one cannot turn up at its address
    // and the comparison is meaningful.
    EXPECT_NE(third.asObject(), first.asObject());
    // A range supplied by a script is adopted: the next segment test fills it in place of creating
    // one.
    Dynamic mine = create("Range", {Dynamic(5), Dynamic(6)});
    rt::writeMember(cls, "range", mine, false);
    EXPECT_EQ(call(box, "issect", {point(0.2, 0.2, 0.2), point(0.3, 0.3, 0.3)}).asObject(), mine.asObject());
}

}  // namespace
}  // namespace quonda::common
