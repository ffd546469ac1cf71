/*
 * Checks the flat number array behind Quads and the merging of neighbouring quads that works on
 * it. A quad takes 15 numbers, corners first and facing last, so 272 quads fill the 4080 of the
 * array. The merge tests place two quads, call mergeH or mergeV through short helpers and read the
 * outcome from the same array. A successful merge stretches the first quad over the second and
 * sets the second's facing to 0.
 */
#include "quonda/voxels/world/Quads.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "WorldFixture.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/GenerateChunk.h"

namespace quonda::voxels::world {
namespace {

using QuadsTest = testing::WorldTest;
using quonda::renderer::Point;

TEST_F(QuadsTest, AccessorsOverTheFlatNumbers) {
    auto q = rt::make<Quads>();
    // Starts with odd values in all four fields, so the check shows that getVertex writes each of
    // them, w included.
    auto p = rt::make<Point>(9, 9, 9, 5);
    // Quad 271 and corner 3 are the last valid indices.
    q->getVertex(271, 3, p.get());
    EXPECT_EQ(std::tuple(p->x, p->y, p->z, p->w), std::tuple(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(std::tuple(q->getU(0), q->getV(0), q->getFacing(0)), std::tuple(0, 0, 0));

    // The word packs v above u: 3 * 65536 + 5 = 196613 splits into v 3 and u 5.
    q->setTexture(4, 3 * 65536 + 5);
    EXPECT_EQ(q->getU(4), 5);
    EXPECT_EQ(q->getV(4), 3);
    EXPECT_EQ(q->getTexture(4), 3 * 65536 + 5);

    q->setVertex(2, 0, 1, 2, 3);
    // Off by 1e-12 on one axis: corners are compared exactly, with no tolerance.
    q->setVertex(2, 1, 1, 2, 3 + 1e-12);
    EXPECT_FALSE(q->vertexEquals(2, 0, 2, 1));
    q->copyVertex(2, 2, 2, 0);
    EXPECT_TRUE(q->vertexEquals(2, 2, 2, 0));
    EXPECT_EQ(q->getAxis(2, 0, 2), 3);
    EXPECT_EQ(q->numbers()[2 * 15 + 6 + 1], 2);  // corner c of quad i at 15 i + 3 c
}

TEST_F(QuadsTest, ByNameIndicesAreChecked) {
    rt::Dynamic q = create("Quads");
    // One past the last quad, a negative quad, and one past the last corner; the other arguments
    // are valid.
    const std::vector<std::vector<rt::Dynamic>> bad = {
        {rt::Dynamic(272), rt::Dynamic(0), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1)},
        {rt::Dynamic(-1), rt::Dynamic(0), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1)},
        {rt::Dynamic(0), rt::Dynamic(4), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1)},
    };
    for (const auto& args : bad) EXPECT_THROW(call(q, "setVertex", args), rt::ScriptException);
    EXPECT_THROW(call(q, "getAxis", {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(3)}), rt::ScriptException);
    EXPECT_THROW(call(q, "setFacing", {rt::Dynamic(300), rt::Dynamic(1)}), rt::ScriptException);
    // A replacement array must have the right kind and the full length: ten numbers are too few,
    // and a plain array is the wrong kind.
    EXPECT_THROW(rt::writeMember(q, "ar", rt::Dynamic(rt::make<rt::Float64Array>(10)), true), rt::ScriptException);
    EXPECT_THROW(rt::writeMember(q, "ar", rt::makeArray(), true), rt::ScriptException);
    auto fresh = rt::make<rt::Float64Array>(4080);
    // Index 14 is the last number of quad 0, its facing.
    fresh->data[14] = 2;
    rt::writeMember(q, "ar", rt::Dynamic(fresh), true);
    EXPECT_EQ(rt::toInt(call(q, "getFacing", {rt::Dynamic(0)})), 2);
    EXPECT_EQ(fields(q), (std::vector<std::string>{"ar"}));
}

// Quads of a plane: unit squares in the z = 0 plane, corner 1 one step along x from corner
// 0 and corner 2 one step along y, as the mesher lays out z faces.
class MergeTest : public testing::WorldTest {
protected:
    // The default facing is 1 because 0 marks a quad that has been merged away.
    void square(int32_t i, double x, double y, int32_t word = 1, int32_t facing = 1) {
        q->setVertex(i, 0, x, y, 0);
        q->setVertex(i, 1, x + 1, y, 0);
        q->setVertex(i, 2, x, y + 1, 0);
        q->setVertex(i, 3, x + 1, y + 1, 0);
        q->setTexture(i, word);
        q->setFacing(i, facing);
    }
    bool h(int32_t a, int32_t b) { return GenerateChunk::mergeH(q.get(), a, b, p1.get(), p2.get(), p3.get()); }
    bool v(int32_t a, int32_t b) { return GenerateChunk::mergeV(q.get(), a, b, p1.get(), p2.get(), p3.get()); }

    rt::Ref<Quads> q = rt::make<Quads>();
    rt::Ref<Point> p1 = rt::make<Point>(), p2 = rt::make<Point>(), p3 = rt::make<Point>();
};

TEST_F(MergeTest, SideBySideSquaresJoinAlongTheirOwnAxisOnly) {
    square(0, 0, 0);
    square(1, 1, 0);
    // Tried first on purpose: a refused merge must leave both quads fit for the one that follows.
    EXPECT_FALSE(v(0, 1));
    EXPECT_TRUE(h(0, 1));
    EXPECT_EQ(q->getFacing(1), 0);
    // Corners 1 and 3 of the first quad move from x = 1 to x = 2, while corner 0 stays.
    EXPECT_EQ(q->getAxis(0, 1, 0), 2);
    EXPECT_EQ(q->getAxis(0, 3, 0), 2);
    EXPECT_EQ(q->getAxis(0, 0, 0), 0);

    square(2, 0, 0);
    square(3, 0, 1);
    EXPECT_FALSE(h(2, 3));
    EXPECT_TRUE(v(2, 3));
    // Stacked squares merge the other way: the upper corners move from y = 1 to y = 2.
    EXPECT_EQ(q->getAxis(2, 3, 1), 2);
}

TEST_F(MergeTest, TextureWordAndFacingMustMatch) {
    struct Case {
        int32_t word, facing;
    };
    // In turn: another v, another u, another facing, and a second quad already merged away.
    for (const Case& k : std::vector<Case>{{1 + 65536, 1}, {2, 1}, {1, 2}, {1, 0}}) {
        square(0, 0, 0);
        square(1, 1, 0, k.word, k.facing);
        EXPECT_FALSE(h(0, 1)) << k.word << " " << k.facing;
        // A refused merge must not touch the facing of the second quad.
        EXPECT_EQ(q->getFacing(1), k.facing);
    }
}

TEST_F(MergeTest, CollapsedEdgeAndBentFarEdges) {
    // A triangle whose corners 0 and 1 coincide passes the straightness test of that edge.
    square(0, 0, 0);
    q->copyVertex(0, 1, 0, 0);
    // The quads share (0, 0) and (1, 1), and the far edge through (0, 1), (1, 1) and (2, 1) is
    // straight, so the outcome hangs on the collapsed edge alone.
    q->setVertex(1, 0, 0, 0, 0);
    q->setVertex(1, 1, 1, 0, 0);
    q->setVertex(1, 2, 1, 1, 0);
    q->setVertex(1, 3, 2, 1, 0);
    q->setVertex(0, 3, 1, 1, 0);
    q->setTexture(1, 1);
    q->setFacing(1, 1);
    EXPECT_TRUE(h(0, 1));

    // A flat square next to a slope rising away from it: the far edge bends.
    square(2, 0, 0);
    square(3, 1, 0);
    // From (1, 0, 0) the edge now runs to (2, 0, 1), which leaves the x axis the flat square
    // follows.
    q->setVertex(3, 1, 2, 0, 1);
    q->setVertex(3, 3, 2, 1, 1);
    EXPECT_FALSE(h(2, 3));
    EXPECT_EQ(q->getFacing(3), 1);
}

// The merge's straightness check of an edge agrees with the by-name rule wherever b's far
// corner lies: on the edge's axis ahead, folded back, beyond it, off the axis by a hair or
// by much, at extreme magnitudes, and NaN.
TEST_F(MergeTest, EdgeStraightnessAgreesWithTheInLineRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::array<double, 3>> far = {
        {2, 0, 0},     {0.5, 0, 0}, {-1, 0, 0},  {1e200, 0, 0}, {1 + 1e-170, 0, 0}, {2, 1e-7, 0},
        {2, 0.5, 0},   {1, 1, 0},   {2, 0, -3},  {nan, 0, 0},   {-1e-300, 0, 0},    {7, 0, 0}};
    for (const auto& f : far) {
        // Both quads are laid out anew each round, because a successful merge changes them.
        square(0, 0, 0);
        q->setVertex(1, 0, 1, 0, 0);
        // Only this corner varies; the opposite edge stays straight, so the merge succeeds or
        // fails by this edge.
        q->setVertex(1, 1, f[0], f[1], f[2]);
        q->setVertex(1, 2, 1, 1, 0);
        q->setVertex(1, 3, 2, 1, 0);
        q->setTexture(1, 1);
        q->setFacing(1, 1);
        // Fresh points are passed because in_line overwrites its second argument.
        const bool straight = GenerateChunk::in_line(rt::make<Point>(0, 0, 0).get(), rt::make<Point>(1, 0, 0).get(),
                                                     rt::make<Point>(f[0], f[1], f[2]).get());
        EXPECT_EQ(h(0, 1), straight) << f[0] << " " << f[1] << " " << f[2];
    }
}

TEST_F(MergeTest, InLineRule) {
    auto pt = [](double x, double y, double z) { return rt::make<Point>(x, y, z); };
    // When the first two points coincide there is no direction to compare, and the answer is true
    // wherever the third lies.
    EXPECT_TRUE(GenerateChunk::in_line(pt(1, 1, 1).get(), pt(1, 1, 1).get(), pt(5, 0, 0).get()));
    EXPECT_TRUE(GenerateChunk::in_line(pt(0, 0, 0).get(), pt(1, 0, 0).get(), pt(3, 0, 0).get()));
    // On the same line but pointing back, so direction counts and not just position.
    EXPECT_FALSE(GenerateChunk::in_line(pt(0, 0, 0).get(), pt(1, 0, 0).get(), pt(-3, 0, 0).get()));
    EXPECT_FALSE(GenerateChunk::in_line(pt(0, 0, 0).get(), pt(1, 0, 0).get(), pt(2, 1, 0).get()));
    // The third point equals the first, so its direction has no length; the resulting NaN fails
    // the comparison, unlike the coinciding pair above.
    EXPECT_FALSE(GenerateChunk::in_line(pt(0, 0, 0).get(), pt(1, 0, 0).get(), pt(0, 0, 0).get()));  // NaN
    // Kept in a variable to be read after the call: both directions scale to (0, 1, 0), so their
    // difference is 0.
    auto p2 = pt(0, 2, 0);
    GenerateChunk::in_line(pt(0, 0, 0).get(), p2.get(), pt(0, 4, 0).get());
    EXPECT_EQ(p2->y, 0);  // overwritten with the difference of the scaled directions
}

TEST_F(MergeTest, ByNameQuadIndicesAreChecked) {
    EXPECT_THROW(h(0, 272), rt::ScriptException);
    EXPECT_THROW(v(-1, 0), rt::ScriptException);
    // A null point is refused with a script exception, as a bad index is.
    EXPECT_THROW(GenerateChunk::mergeH(q.get(), 0, 1, nullptr, p2.get(), p3.get()), rt::ScriptException);
}

}  // namespace
}  // namespace quonda::voxels::world
