#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "PhysicsFixture.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/CustomGeometry.h"
#include "physics/Mat3.h"
#include "physics/RigidBodyConfig.h"
#include "physics/SphereGeometry.h"
#include "physics/Transform.h"

using namespace physics;
using namespace physics::testing;

namespace {

rt::Ref<Transform> placedAt(double x, double y, double z) {
    auto t = rt::make<Transform>();
    t->position->set(x, y, z);
    return t;
}

// A flat custom geometry: the square 0..10 x 0..10 at the transform's height, whose hits
// carry the marker normal (7, 8, 9), as the voxel ground's carry the cell hit.
class Sheet : public CustomGeometry {
public:
    void computeAabb(Aabb* out, Transform* t) const override {
        out->set(t->position->x, t->position->y, t->position->z - 1, t->position->x + 10, t->position->y + 10,
                 t->position->z);
    }
    bool rayCast(Vec3* b, Vec3* e, Transform* t, RayCastHit* h) const override {
        double z = t->position->z;
        if ((b->z - z) * (e->z - z) > 0 || b->z == e->z) return false;
        double f = (b->z - z) / (b->z - e->z);
        h->fraction = f;
        h->position->set(b->x + (e->x - b->x) * f, b->y + (e->y - b->y) * f, z);
        h->normal->set(7, 8, 9);
        return true;
    }
};

struct Hits : RayCastCallback {
    std::vector<std::pair<Shape*, double>> hits;
    double nx = 0;
    void process(Shape* s, RayCastHit* h) override {
        hits.emplace_back(s, h->fraction);
        nx = h->normal->x;
    }
};

struct Found : AabbTestCallback {
    std::vector<Shape*> shapes;
    void process(Shape* s) override { shapes.push_back(s); }
};

}  // namespace

// The ground casts its rays cell by cell on a cube of half size 0.5001 placed at the cell:
// a ray down onto the cell (3, 4, 9) meets its top at 10.0001.
TEST(PhysicsGeometryQuery, RayOnAPlacedCubeHitsItsTopFace) {
    auto cube = rt::make<BoxGeometry>(0.5001, 0.5001, 0.5001);
    auto hit = rt::make<RayCastHit>();
    auto b = rt::make<Vec3>(3.5, 4.5, 20.2), e = rt::make<Vec3>(3.5, 4.5, 5.2);
    ASSERT_TRUE(cube->rayCast(b.get(), e.get(), placedAt(3.5, 4.5, 9.5).get(), hit.get()));
    EXPECT_NEAR(hit->fraction, (20.2 - 10.0001) / 15, 1e-6);
    EXPECT_NEAR(hit->position->z, 10.0001, 1e-5);
    EXPECT_NEAR(hit->normal->z, 1, 1e-9);

    // A miss leaves the record as it was; so does a ray of no length.
    hit->fraction = 0.25;
    EXPECT_FALSE(cube->rayCast(b.get(), e.get(), placedAt(5.5, 4.5, 9.5).get(), hit.get()));
    EXPECT_FALSE(cube->rayCast(b.get(), b.get(), placedAt(3.5, 4.5, 20.2).get(), hit.get()));
    EXPECT_EQ(hit->fraction, 0.25);
}

// A ramp-like hull: the ray meets its slope, not the top of its box.
TEST(PhysicsGeometryQuery, RayOnAHullMeetsItsSlope) {
    auto ramp = rt::make<ConvexHullGeometry>();
    for (double x : {-0.5, 0.5})
        for (double y : {-0.5, 0.5}) ramp->addVertex(x, y, -0.5);
    ramp->addVertex(-0.5, -0.5, 0.5);
    ramp->addVertex(-0.5, 0.5, 0.5);  // rises toward -x
    auto hit = rt::make<RayCastHit>();
    auto b = rt::make<Vec3>(0.25, 0, 5), e = rt::make<Vec3>(0.25, 0, -5);
    ASSERT_TRUE(ramp->rayCast(b.get(), e.get(), placedAt(0, 0, 0).get(), hit.get()));
    EXPECT_NEAR(hit->position->z, -0.25, 0.003);
    EXPECT_NEAR(hit->normal->x, std::sqrt(0.5), 1e-3);
}

// A box answers rays by its faces, exactly; rotated, it agrees with the hull of its corners
// (Bullet's general cast). A ray that starts inside leaves through no face it meets.
TEST(PhysicsGeometryQuery, BoxRaysAgreeWithTheHullOfTheBox) {
    auto box = rt::make<BoxGeometry>(1, 0.5, 0.25);
    auto hull = rt::make<ConvexHullGeometry>();
    for (int k = 0; k < 8; ++k) hull->addVertex(k & 1 ? 1 : -1, k & 2 ? 0.5 : -0.5, k & 4 ? 0.25 : -0.25);
    auto t = placedAt(1, 2, 3);
    const double c = std::cos(0.4), s = std::sin(0.4);  // about z, then tilted about x
    t->rotation->e00 = c, t->rotation->e01 = -s * 0.8, t->rotation->e02 = s * 0.6;
    t->rotation->e10 = s, t->rotation->e11 = c * 0.8, t->rotation->e12 = -c * 0.6;
    t->rotation->e20 = 0, t->rotation->e21 = 0.6, t->rotation->e22 = 0.8;
    const double rays[][6] = {{1, 2, 10, 1, 2, -10}, {-5, 2.1, 3, 7, 2, 3.1}, {1.2, -4, 2.9, 0.9, 8, 3.2},
                              {4, 5, 6, -2, -1, 0},  {1, 2, 3, 1, 2, 9},      {3, 9, 3, 3, 9, -3}};
    for (const auto& r : rays) {
        SCOPED_TRACE(r[0]);
        auto b = rt::make<Vec3>(r[0], r[1], r[2]), e = rt::make<Vec3>(r[3], r[4], r[5]);
        auto exact = rt::make<RayCastHit>(), general = rt::make<RayCastHit>();
        const bool hitBox = box->rayCast(b.get(), e.get(), t.get(), exact.get());
        const bool hitHull = hull->rayCast(b.get(), e.get(), t.get(), general.get());
        EXPECT_EQ(hitBox, hitHull);
        if (!hitBox || !hitHull) continue;
        EXPECT_NEAR(exact->fraction, general->fraction, 2e-3);
        EXPECT_NEAR(exact->position->z, general->position->z, 0.02);
        EXPECT_NEAR(exact->normal->x, general->normal->x, 1e-3);
        EXPECT_NEAR(exact->normal->y, general->normal->y, 1e-3);
        EXPECT_NEAR(exact->normal->z, general->normal->z, 1e-3);
    }
    auto inside = rt::make<Vec3>(1, 2, 3), out = rt::make<Vec3>(1, 2, 9);
    EXPECT_FALSE(box->rayCast(inside.get(), out.get(), t.get(), rt::make<RayCastHit>().get()));
}

TEST(PhysicsGeometryQuery, BoxesFollowTheTransform) {
    auto t = placedAt(1, 2, 3);
    t->rotation->e00 = 0, t->rotation->e01 = -1, t->rotation->e10 = 1, t->rotation->e11 = 0;  // 90 degrees about z
    auto box = rt::make<Aabb>();
    rt::make<BoxGeometry>(1, 2, 3)->computeAabb(box.get(), t.get());
    EXPECT_NEAR(box->maxX - 1, 2, 1e-9);
    EXPECT_NEAR(box->maxY - 2, 1, 1e-9);
    EXPECT_NEAR(box->minZ - 3, -3, 1e-9);
}

// Bullet's own ray test passes through a custom shape; the world asks the geometry once and
// hands its hit, marker normal and all, to the callback. Box queries see the custom box.
TEST(PhysicsGeometryQuery, CustomGeometriesAnswerTheWorldsQueries) {
    auto w = rt::make<World>();
    auto ground = bodyOf(RigidBodyConfig::STATIC, 0, 0, 2, shapeOf(rt::make<Sheet>()));
    w->addRigidBody(ground);
    Hits hits;
    w->rayCast(&hits, rt::make<Vec3>(5, 5, 10).get(), rt::make<Vec3>(5, 5, 0).get());
    ASSERT_EQ(hits.hits.size(), 1u);
    EXPECT_EQ(hits.hits[0].first, ground->getShape(0));
    EXPECT_NEAR(hits.hits[0].second, 0.8, 1e-12);
    EXPECT_EQ(hits.nx, 7);

    Found in, out;
    w->aabbTest(&in, rt::make<Aabb>().get());  // the box at the origin touches nothing
    auto box = rt::make<Aabb>();
    box->set(8, 8, 1.5, 9, 9, 1.8);
    w->aabbTest(&out, box.get());
    EXPECT_TRUE(in.shapes.empty());
    ASSERT_EQ(out.shapes.size(), 1u);

    // A body falling onto it passes: the custom shape makes no contacts of its own.
    auto ball = bodyOf(RigidBodyConfig::DYNAMIC, 5, 5, 4, shapeOf(rt::make<SphereGeometry>(0.5)));
    w->addRigidBody(ball);
    w->setGravity(0, 0, -10);
    stepN(*w, 120);
    EXPECT_LT(ball->getPosition()->z, 0);
    EXPECT_EQ(w->getNumContacts(), 0);

    w->removeRigidBody(ground.get());
    Hits none;
    w->rayCast(&none, rt::make<Vec3>(5, 5, 10).get(), rt::make<Vec3>(5, 5, 0).get());
    EXPECT_TRUE(none.hits.empty());
}

// A point test answers for the volume of the geometry, where its body holds it, not for the
// box around it: each row's first point lies in the shape's box but outside the shape.
TEST(PhysicsGeometryQuery, ShapesContainTheirVolumeNotTheirBox) {
    auto hullOf = [](std::initializer_list<std::array<double, 3>> points) {
        auto h = rt::make<ConvexHullGeometry>();
        for (const auto& p : points) h->addVertex(p[0], p[1], p[2]);
        return h;
    };
    struct Row {
        const char* name;
        rt::Ref<Geometry> geometry;
        double turn;  // about z, in radians
        std::array<double, 3> outside, inside;
    };
    const Row rows[] = {
        {"ball", rt::make<SphereGeometry>(1.0), 0, {0.8, 0.8, 0.8}, {0.5, 0.5, 0.5}},
        {"turned box", rt::make<BoxGeometry>(1.0, 0.2, 0.2), std::acos(-1.0) / 4, {0.6, -0.6, 0}, {0.6, 0.6, 0.1}},
        {"cylinder", rt::make<CylinderGeometry>(0.5, 1.0), 0, {0.45, 0, 0.45}, {0.3, 0.9, 0.3}},
        {"cone", rt::make<ConeGeometry>(1.0, 1.0), 0, {0, 0.9, 0.5}, {0, -0.9, 0.9}},
        {"capsule", rt::make<CapsuleGeometry>(0.5, 0.5), 0, {0.45, 0.95, 0}, {0.45, 0.3, 0}},
        {"hull", hullOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 0, {0.6, 0.6, 0.6}, {0.2, 0.2, 0.2}},
    };
    for (const Row& r : rows) {
        auto c = rt::make<RigidBodyConfig>();
        c->type = RigidBodyConfig::STATIC;
        c->position->set(10, 20, 30);
        c->rotation = rt::make<Mat3>();
        c->rotation->e00 = c->rotation->e11 = std::cos(r.turn);
        c->rotation->e10 = std::sin(r.turn);
        c->rotation->e01 = -std::sin(r.turn);
        auto body = rt::make<RigidBody>(c);
        body->addShape(rt::make<Shape>(shapeOf(r.geometry)));
        Shape* s = body->getShape(0);
        auto at = [&](const std::array<double, 3>& p) { return s->containsPoint(10 + p[0], 20 + p[1], 30 + p[2]); };
        auto box = rt::make<Aabb>();
        s->getAabb(box.get());
        EXPECT_TRUE(box->minX <= 10 + r.outside[0] && 10 + r.outside[0] <= box->maxX) << r.name;
        EXPECT_FALSE(at(r.outside)) << r.name;
        EXPECT_TRUE(at(r.inside)) << r.name;
        EXPECT_FALSE(s->containsPoint(std::nan(""), 20, 30)) << r.name;
    }
    // A flat hull and the custom geometry hold no point.
    auto flat = hullOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    EXPECT_FALSE(flat->containsPoint(0.5, 0.5, 0));
    EXPECT_FALSE(rt::make<Sheet>()->containsPoint(5, 5, 0));
    // A hull that grows takes its new faces.
    auto grown = hullOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_FALSE(grown->containsPoint(0.6, 0.6, 0.6));
    grown->addVertex(1, 1, 1);
    EXPECT_TRUE(grown->containsPoint(0.6, 0.6, 0.6));
}
