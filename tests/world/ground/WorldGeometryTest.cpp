#include "world/ground/WorldGeometry.h"

#include <limits>

#include "world/AreaFixture.h"
#include "physics/RayCastHit.h"
#include "physics/Transform.h"
#include "world/area/RaytraceCallback.h"
#include "world/ground/WorldDetector.h"

namespace world::testing {
namespace {

class GroundRayTest : public AreaTest {
protected:
    // A column of cubes at (3, 4) from z = 0 up to z = top.
    rt::Ref<Area> column(int32_t top, int32_t topMaterial) {
        auto a = rt::make<Area>(1, 1, 2);
        for (int32_t z = 0; z < top; ++z) a->setIndex(3, 4, z, cube);
        a->setIndex(3, 4, top, topMaterial);
        return a;
    }
    static double down(Area& a, bool incWater = false) {
        return a.raytraceXYZ(false, rt::Dynamic(), 3.5, 4.5, 20.2, 3.5, 4.5, 5.2, -1, incWater);
    }
};

// A ray down onto a column of cubes stops on the top cube's face, which stands 0.0001 proud
// of the cell; the hit names the cell, and the transform handed in comes back unmoved.
TEST_F(GroundRayTest, DownOntoACubeHitsItsTopAndNamesTheCell) {
    auto a = column(9, cube);
    auto b = rt::make<physics::Vec3>(3.5, 4.5, 20.2), e = rt::make<physics::Vec3>(3.5, 4.5, 5.2);
    auto place = rt::make<physics::Transform>();
    place->position->set(0, 0, 0);
    auto hit = rt::make<physics::RayCastHit>();
    ASSERT_TRUE(a->geom->rayCast(b.get(), e.get(), place.get(), hit.get()));
    EXPECT_NEAR(hit->fraction, (20.2 - 10.0001) / 15, 1e-6);
    EXPECT_NEAR(hit->position->z, 10.0001, 1e-6);
    EXPECT_EQ(hit->normal->x, 3);
    EXPECT_EQ(hit->normal->y, 4);
    EXPECT_EQ(hit->normal->z, 9);
    EXPECT_EQ(place->position->x, 0);
    EXPECT_EQ(place->position->z, 0);

    // Through the area's query: the tile, no object, a zero normal.
    EXPECT_NEAR(down(*a), 0.679993, 1e-6);
    RaytraceCallback& r = *a->raytraceCallback;
    auto* tile = r.tile.as<rt::ArrayObj>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->get(0).asInt(), 3);
    EXPECT_EQ(tile->get(1).asInt(), 4);
    EXPECT_EQ(tile->get(2).asInt(), 9);
    EXPECT_EQ(r.object, nullptr);
    EXPECT_EQ(r.normal->x, 0);
    EXPECT_EQ(r.normal->z, 0);
    EXPECT_EQ(r.normal->w, 1);
    EXPECT_NEAR(r.point->z, 10.0001, 1e-6);
}

// A ramp cell is tested as its hull: the ray meets the slope, halfway up at the cell's
// centre, not the cube's top.
TEST_F(GroundRayTest, DownOntoARampHitsTheSlope) {
    auto a = column(9, ramp69);
    down(*a);
    RaytraceCallback& r = *a->raytraceCallback;
    ASSERT_TRUE(r.tile.as<rt::ArrayObj>());
    EXPECT_EQ(r.tile.as<rt::ArrayObj>()->get(2).asInt(), 9);
    EXPECT_NEAR(r.point->z, 9.5, 0.01);
}

// With water asked for, a wet cell is a cube whose top is the water surface: its own level,
// or the level of the wet cell above it on top of a full cell. Without it, water is air and
// a wet ramp is still its ramp.
TEST_F(GroundRayTest, WaterSurfacesCountOnlyWhenAskedFor) {
    struct Case {
        int32_t level9, level10;  // water levels of cells (3, 4, 9) and (3, 4, 10)
        double surface;
    };
    for (const Case& c : {Case{3, 0, 9 + 3 / 7.0 + 0.0001}, Case{7, 2, 10 + 2 / 7.0 + 0.0001}}) {
        SCOPED_TRACE(c.level9);
        auto a = column(8, cube);
        setGroundWord(*a, 3, 4, 9, c.level9 << 13);
        setGroundWord(*a, 3, 4, 10, c.level10 << 13);
        down(*a, true);
        EXPECT_NEAR(a->raytraceCallback->point->z, c.surface, 1e-6);
        EXPECT_FALSE(a->incWater_);  // only during the query
        down(*a, false);
        EXPECT_NEAR(a->raytraceCallback->point->z, 9.0001, 1e-6);  // the cube under the water
    }
    auto a = column(9, ramp69);
    setGroundWord(*a, 3, 4, 9, 7 << 13);
    down(*a, false);
    EXPECT_NEAR(a->raytraceCallback->point->z, 9.5, 0.01);
}

// A horizontal ray exactly in a cell boundary plane (z = 4.0) still meets a wall: the two
// cells it grazes are hit at one fraction, and the lower (first walked) one is kept.
TEST_F(GroundRayTest, ARayInABoundaryPlaneHitsTheWallAndTiesKeepTheFirstCell) {
    auto a = rt::make<Area>(1, 1, 1);
    for (int32_t z = 0; z < 8; ++z) a->setIndex(5, 0, z, cube);
    double f = a->raytraceXYZ(false, rt::Dynamic(), 0.5, 0.5, 4.0, 8.5, 0.5, 4.0);
    EXPECT_NEAR(f, (4.9999 - 0.5) / 8, 1e-6);
    auto* tile = a->raytraceCallback->tile.as<rt::ArrayObj>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->get(0).asInt(), 5);
    EXPECT_EQ(tile->get(2).asInt(), 3);
}

// Rays that cannot hit: no length, nothing in the way, or far outside the area.
TEST_F(GroundRayTest, MissesLeaveTheFractionAtOne) {
    auto a = column(9, cube);
    auto p = rt::make<physics::Vec3>(3.5, 4.5, 9.5);
    auto place = rt::make<physics::Transform>();
    auto hit = rt::make<physics::RayCastHit>();
    EXPECT_FALSE(a->geom->rayCast(p.get(), p.get(), place.get(), hit.get()));
    EXPECT_EQ(hit->fraction, std::numeric_limits<double>::infinity());
    EXPECT_EQ(a->raytraceXYZ(false, rt::Dynamic(), 0.5, 0.5, 20, 12.5, 0.5, 20), 1);
    EXPECT_EQ(a->raytraceCallback->tile.isNull(), true);
    // The walk stays inside the grid, however long the ray.
    EXPECT_EQ(a->raytraceXYZ(false, rt::Dynamic(), -1e12, 10.5, 5, 1e12, 10.5, 5), 1);
}

// The shape table is a map scripts can write: an entry that is no kit convex geometry (text,
// or the ground's own geometry, which would cast into itself) is read as the cube.
TEST_F(GroundRayTest, EntriesOfTheShapeTableThatCannotServeAreCubes) {
    auto a = column(9, ramp69);
    rt::IntMap& table = *WorldDetector::voxels();
    const rt::Dynamic cubeEntry = table.get(0), rampEntry = table.get(69);
    table.set(0, rt::Dynamic(rt::String("junk")));
    table.set(69, rt::Dynamic(a->geom));
    down(*a);
    const double z = a->raytraceCallback->point->z;
    table.set(0, cubeEntry);
    table.set(69, rampEntry);
    EXPECT_NEAR(z, 10.0001, 1e-6);
}

}  // namespace
}  // namespace world::testing
