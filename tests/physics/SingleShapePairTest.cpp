/*
 * Simulates one heap of bodies twice in Bullet, with a different algorithm for compound pairs each
 * time, and compares the final states as raw bytes. Each call of heap builds its own world and
 * adds the same bodies in the same order, so the flag changes nothing but the registered pair
 * algorithm.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "physics/SingleShapePairAlgorithm.h"

namespace {

// Bodies that are compounds of one shape, as the kit makes them, dropped in a heap on a floor:
// each kind of convex shape, some standing off their body's centre, and some compounds that
// gain a second shape partway and lose it again. Stepped with the library's own compound
// pairs or with the kit's single-shape pairs, the places and speeds of all bodies, read as
// bits.
std::vector<double> heap(bool kitPairs) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    physics::SingleShapePairAlgorithm::CreateFunc single;
    // Every body here is a compound, so this one entry covers all the pairs in the scene.
    if (kitPairs) dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &single);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, 0, -10));
    // Bodies and compounds hold raw pointers into this list, so it is declared before the bodies
    // and outlives them. Growth moves the owning pointers, not the shapes.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const auto shapeOfKind = [&shapes](int kind) {
        btConvexHullShape* hull = nullptr;
        switch (kind % 6) {
        case 0: shapes.push_back(std::make_unique<btSphereShape>(0.4)); break;
        case 1: shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.4, 0.3, 0.2))); break;
        case 2: shapes.push_back(std::make_unique<btCylinderShapeZ>(btVector3(0.4, 0.4, 0.3))); break;
        case 3: shapes.push_back(std::make_unique<btConeShapeZ>(0.4, 1.0)); break;
        case 4: shapes.push_back(std::make_unique<btCapsuleShapeZ>(0.3, 0.8)); break;
        default:
            hull = new btConvexHullShape();
            // The bits of i choose the corner: i = 5 gives (0.3, -0.3, 0.2).
            for (int i = 0; i < 8; ++i) hull->addPoint(btVector3(i & 1 ? 0.3 : -0.3, i & 2 ? 0.3 : -0.3, i & 4 ? 0.2 : -0.2));
            hull->addPoint(btVector3(0, 0, 0.4));
            shapes.emplace_back(hull);
        }
        return shapes.back().get();
    };
    const auto add = [&](btCollisionShape* shape, const btTransform& local, double mass, const btVector3& at) {
        auto compound = std::make_unique<btCompoundShape>(true);
        compound->addChildShape(local, shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        // There is no motion state, so the body takes its starting place from here.
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        shapes.push_back(std::move(compound));
    };
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 20, 1)));
    add(shapes.back().get(), btTransform::getIdentity(), 0, btVector3(0, 0, -1));
    // Layers of 15, five by three: i = 37 starts at (0.1, -0.4, 2.4). Body 31 is both shifted and
    // turned.
    for (int i = 0; i < 90; ++i) {
        btTransform local = btTransform::getIdentity();
        if (i % 7 == 3) local.setOrigin(btVector3(0.1, 0, 0));
        if (i % 9 == 4) local.setRotation(btQuaternion(btVector3(0, 0, 1), 0.5));
        add(shapeOfKind(i), local, 1, btVector3((i % 5) * 0.55 - 1, ((i / 5) % 3) * 0.6 - 1, 0.6 + (i / 15) * 0.9));
    }
    btSphereShape extra(0.2);
    for (int step = 0; step < 360; ++step) {
        // With zero substeps Bullet takes exactly one step of the given length.
        world.stepSimulation(1.0 / 120, 0, 1.0 / 120);
        // Starts at 1 because body 0 is the floor.
        for (size_t b = 1; b < bodies.size(); b += 11) {
            auto* compound = static_cast<btCompoundShape*>(bodies[b]->getCollisionShape());
            // The change follows the step, so the second child takes part in steps 121 to 240. One
            // sphere serves all these compounds, which do not own it.
            if (step == 120) compound->addChildShape(btTransform(btMatrix3x3::getIdentity(), btVector3(0, 0.3, 0)), &extra);
            if (step == 240) compound->removeChildShape(&extra);
        }
    }
    std::vector<double> bits;
    // Each body gives 18 numbers, six per axis.
    for (auto& b : bodies) {
        const btTransform& t = b->getWorldTransform();
        for (int r = 0; r < 3; ++r)
            bits.insert(bits.end(), {t.getOrigin()[r], t.getBasis()[r][0], t.getBasis()[r][1], t.getBasis()[r][2],
                                     b->getLinearVelocity()[r], b->getAngularVelocity()[r]});
    }
    // The bodies are destroyed before the world, which must not still refer to them.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return bits;
}

}  // namespace

TEST(PhysicsSingleShapePair, StepsAsTheLibrarysCompoundPairsBitForBit) {
    const std::vector<double> library = heap(false), kit = heap(true);
    // The byte comparison uses one length for both buffers, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(library.size(), kit.size());
    EXPECT_EQ(std::memcmp(library.data(), kit.data(), library.size() * sizeof(double)), 0);
    // The heap settled on the floor: something happened to compare.
    EXPECT_LT(library[6 * 3 * 5 + 2], 5.0);
}
