#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexDetector.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CustomGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/SphereGeometry.h"

using namespace physics;
using namespace physics::testing;

namespace {

rt::Ref<Geometry> geometryOfKind(int kind) {
    switch (kind % 6) {
    case 0: return rt::make<SphereGeometry>(0.3);
    case 1: return rt::make<BoxGeometry>(0.3, 0.25, 0.2);
    case 2: return rt::make<CylinderGeometry>(0.3, 0.25);
    case 3: return rt::make<ConeGeometry>(0.3, 0.4);
    case 4: return rt::make<CapsuleGeometry>(0.2, 0.3);
    default: {
        auto h = rt::make<ConvexHullGeometry>();
        for (int i = 0; i < 8; ++i) h->addVertex(i & 1 ? 0.25 : -0.25, i & 2 ? 0.25 : -0.25, i & 4 ? 0.2 : -0.2);
        h->addVertex(0, 0, 0.35);
        return h;
    }
    }
}

// A floor slab as a custom geometry that a box answers for, so that the scene has custom pairs.
class SlabFloor : public CustomGeometry {
public:
    rt::Ref<BoxGeometry> box = rt::make<BoxGeometry>(6, 6, 0.5);
    void computeAabb(Aabb* out, Transform* t) const override { box->computeAabb(out, t); }
};

class SlabDetector : public Detector {
public:
    SlabDetector(bool swapped, rt::Ref<BoxGeometry> box) : Detector(swapped), box_(std::move(box)) {}
    void detectImpl(DetectorResult* r, Geometry*, Geometry* other, Transform* floor, Transform* at) override {
        convex_->detectImpl(r, box_.get(), other, floor, at);
    }

private:
    rt::Ref<BoxGeometry> box_;
    rt::Ref<ConvexDetector> convex_ = rt::make<ConvexDetector>();
};

void addSlabFloor(World& w) {
    auto slab = rt::make<SlabFloor>();
    CollisionMatrix* m = w.getCollisionMatrix();
    for (int32_t t = Geometry::SPHERE; t <= Geometry::CONVEX_HULL; ++t) {
        m->setDetector(t, Geometry::CUSTOM, rt::make<SlabDetector>(true, slab->box));
        m->setDetector(Geometry::CUSTOM, t, rt::make<SlabDetector>(false, slab->box));
    }
    w.addRigidBody(bodyOf(RigidBodyConfig::STATIC, 8, 0, -0.5, shapeOf(slab)));
}

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// A heap of every kind of shape on a box floor and a custom floor, many sharing geometries,
// some standing off their body's centre, some loose-item spheres that never turn and are carried
// along by teleports, a body of two shapes, and bodies that gain a shape, lose it, and have
// their shape replaced between two steps while they lie among others. The places, speeds and
// contact events of it all, as one number over their bits.
uint64_t heapBits() {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -15);
    floorOf(*w);
    addSlabFloor(*w);
    auto log = rt::make<LogCallback>();
    std::vector<rt::Ref<ShapeConfig>> shared;
    for (int k = 0; k < 6; ++k) shared.push_back(shapeOf(geometryOfKind(k), 0.6, 0.1));
    std::vector<rt::Ref<RigidBody>> bodies;
    for (int i = 0; i < 72; ++i) {
        const double x = (i % 6) * 0.7 - 2 + (i / 36) * 8, y = ((i / 6) % 3) * 0.7 - 0.7, z = 0.5 + (i / 18) * 0.8;
        rt::Ref<ShapeConfig> config = i % 5 == 4 ? shapeOf(geometryOfKind(i), 0.4, 0.2) : shared[size_t(i % 6)];
        if (i % 7 == 3) {
            config = shapeOf(config->geometry, 0.5, 0.1);
            config->position = rt::make<Vec3>(0.05, 0, 0);
        }
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, x, y, z, config, 1, 1);
        if (i % 6 == 0 && i % 4 == 0) b->setRotationFactor(0, 0, 0);
        b->getShape(0)->setContactCallback(log);
        b->getShape(0)->userData = rt::Dynamic::fromInt(i);
        w->addRigidBody(b);
        bodies.push_back(b);
    }
    auto pair = bodyOf(RigidBodyConfig::DYNAMIC, 0.2, 0.1, 4, shared[1], 1, 1);
    auto arm = shapeOf(shared[0]->geometry);
    arm->position = rt::make<Vec3>(0.4, 0, 0);
    pair->addShape(rt::make<Shape>(arm));
    w->addRigidBody(pair);
    bodies.push_back(pair);
    std::vector<rt::Ref<Shape>> extras;
    for (int step = 0; step < 240; ++step) {
        w->step(1.0 / 120);
        for (size_t b = 1; b < 72; b += 9) {
            RigidBody& body = *bodies[b];
            if (step == 60) {
                extras.push_back(rt::make<Shape>(shared[4]));
                body.addShape(extras.back());
            }
            if (step == 120) body.removeShape(extras[b / 9].get());
            if (step == 150 && b % 2 == 1) {
                body.removeShape(body.getShape(0));
                body.addShape(rt::make<Shape>(shared[(b + 1) % 6]));
            }
        }
        for (size_t b = 0; b < 72; b += 24) {
            double x, y, z;
            bodies[b]->readPosition(x, y, z);
            bodies[b]->setPosition(x + 0.01, y, z);
        }
    }
    uint64_t h = 1469598103934665603ull;
    for (auto& b : bodies) {
        auto p = b->getPosition(), v = b->getLinearVelocity(), a = b->getAngularVelocity();
        auto m = b->getRotation();
        const double numbers[] = {p->x, p->y, p->z, v->x, v->y, v->z, a->x, a->y, a->z, m->e00, m->e01, m->e12};
        h = fnv(h, numbers, sizeof numbers);
    }
    for (const std::string& line : log->log) h = fnv(h, line.data(), line.size());
    const int32_t contacts = w->getNumContacts();
    return fnv(h, &contacts, sizeof contacts);
}

}  // namespace

// Shapes of one geometry share its collision form, and bodies whose only shape is such a form at
// their own place share one compound; a body with a shape off its place has its own.
TEST(PhysicsSharedForm, BodiesOfOneShapeShareTheirCompound) {
    auto sphere = shapeOf(rt::make<SphereGeometry>(0.25));
    auto a = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, sphere), b = bodyOf(RigidBodyConfig::DYNAMIC, 2, 0, 0, sphere);
    EXPECT_EQ(a->getShape(0)->collisionShape(), b->getShape(0)->collisionShape());
    EXPECT_EQ(a->compound(), b->compound());
    auto off = shapeOf(sphere->geometry);
    off->position = rt::make<Vec3>(0, 0, 0.1);
    auto c = bodyOf(RigidBodyConfig::DYNAMIC, 4, 0, 0, off);
    EXPECT_NE(c->compound(), a->compound());
    EXPECT_EQ(c->getShape(0)->collisionShape(), a->getShape(0)->collisionShape());
    // Gaining a shape gives a body a compound of its own; the others keep the shared one.
    a->addShape(rt::make<Shape>(sphere));
    EXPECT_NE(a->compound(), b->compound());
    EXPECT_EQ(a->compound()->getNumChildShapes(), 2);
    EXPECT_EQ(b->compound()->getNumChildShapes(), 1);
}

// The heap's bits as the kit gave them when every body had a compound of its own: sharing the
// forms and compounds changes no result.
TEST(PhysicsSharedForm, StepsAsWithACompoundPerBodyBitForBit) {
    EXPECT_EQ(heapBits(), 6338445016276750238ull);
}
