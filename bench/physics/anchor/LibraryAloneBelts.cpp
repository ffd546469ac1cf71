#include "anchor/LibraryAloneBelts.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

static_assert(sizeof(btScalar) == sizeof(double), "the library must be used in double precision");

namespace benchanchor {

namespace {

// The game's figures for a loose item and its area (gravity -0.1 x 150 along z).
constexpr double kGravity = -15;
constexpr double kRadius = 0.25;
constexpr double kDensity = 0.1;
constexpr double kDamping = 10;  // the game divides the speed by 1 + h x 10 each step
constexpr double kStep = 1.0 / 120;
constexpr double kBeltSpeed = 0.125;  // tiles per update
constexpr double kCellHalf = 0.5001;  // a voxel cell's shape reaches this far from its centre
constexpr int kFloor = 128, kBelts = 100;
// Collision groups: loose items meet everything but each other; the ground meets all.
constexpr int kItemGroup = 4, kItemMask = -5, kGroundGroup = 0x100, kGroundMask = -1;
// The game takes the geometric mean of two shapes' friction (10 for an item, 0.2 for the
// ground) and restitution (0.2 each); the library multiplies, so the ground offers 1.
const double kItemFriction = std::sqrt(10 * 0.2), kItemRestitution = 0.2;

// The library's damping keeps (1 - d)^h of the speed per step of h; this d keeps as much as
// the game's 1 / (1 + h x damping).
double libraryDamping() {
    return 1 - std::pow(1 / (1 + kStep * kDamping), 1 / kStep);
}

}  // namespace

struct LibraryAloneBelts::Parts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape sphere{kRadius};
    btBoxShape slab{btVector3(kFloor / 2.0, kFloor / 2.0, kCellHalf)};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btRigidBody>> items;

    Parts();
    ~Parts();
    void addFloor();
    void addItem(double x, double y);
};

LibraryAloneBelts::Parts::Parts() {
    world.setGravity(btVector3(0, 0, kGravity));
    addFloor();
    for (int y = 0; y < kBelts; ++y)
        for (int x = 0; x < kBelts; ++x) addItem(x + 0.5, y + 0.5);
}

LibraryAloneBelts::Parts::~Parts() {
    for (auto& b : items) world.removeRigidBody(b.get());
    world.removeRigidBody(floor.get());
}

// The floor's top where the cells' shapes reach, 1.0001.
void LibraryAloneBelts::Parts::addFloor() {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &slab);
    info.m_startWorldTransform.setOrigin(btVector3(kFloor / 2.0, kFloor / 2.0, 0.5));
    info.m_friction = 1;
    info.m_restitution = 1;
    floor = std::make_unique<btRigidBody>(info);
    world.addRigidBody(floor.get(), kGroundGroup, kGroundMask);
}

// Dropped as the game drops one, a quarter above its cell's floor.
void LibraryAloneBelts::Parts::addItem(double x, double y) {
    const double mass = kDensity * 4.0 / 3.0 * M_PI * kRadius * kRadius * kRadius;
    btVector3 inertia;
    sphere.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &sphere, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(x, y, 1.25));
    info.m_linearDamping = libraryDamping();
    info.m_friction = kItemFriction;
    info.m_restitution = kItemRestitution;
    items.push_back(std::make_unique<btRigidBody>(info));
    items.back()->setAngularFactor(0);  // loose items never turn
    world.addRigidBody(items.back().get(), kItemGroup, kItemMask);
}

LibraryAloneBelts::LibraryAloneBelts() : parts_(std::make_unique<Parts>()) {}

LibraryAloneBelts::~LibraryAloneBelts() = default;

void LibraryAloneBelts::settle() {
    parts_->world.stepSimulation(kStep, 0, kStep);
    parts_->world.stepSimulation(kStep, 0, kStep);
}

void LibraryAloneBelts::update() {
    for (auto& b : parts_->items) {
        btTransform& t = b->getWorldTransform();
        if (std::floor(t.getOrigin().x()) >= kBelts) continue;  // off the belts' end
        t.setOrigin(t.getOrigin() + btVector3(kBeltSpeed, 0, 0));
        b->setInterpolationWorldTransform(t);
        b->activate(true);
    }
    settle();
}

int32_t LibraryAloneBelts::items() const {
    return int32_t(parts_->items.size());
}

int32_t LibraryAloneBelts::touchingManifolds() const {
    int32_t n = 0;
    for (int i = 0; i < parts_->dispatcher.getNumManifolds(); ++i)
        n += parts_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
}

void measureLibraryAloneBelts(benchmark::State& state) {
    LibraryAloneBelts scene;
    for (int i = 0; i < 20; ++i) scene.settle();
    for (auto _ : state) scene.update();
    state.counters["items"] = scene.items();
    state.counters["manifolds"] = scene.touchingManifolds();
}

}  // namespace benchanchor
