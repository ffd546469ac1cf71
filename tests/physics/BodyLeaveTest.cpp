#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "physics/SphereGeometry.h"

using namespace physics;
using namespace physics::testing;

namespace {

// Notes, at each end of a contact, whether the box was still in a world and its mask.
class EndWatch : public ContactCallback {
public:
    RigidBody* box = nullptr;
    std::vector<std::pair<bool, int32_t>> ends;
    void beginContact(Contact*) override {}
    void endContact(Contact*) override {
        ends.emplace_back(box->getWorld() != nullptr, box->getShape(0)->getCollisionMask());
    }
};

struct Resting {
    rt::Ref<World> world = rt::make<World>();
    rt::Ref<RigidBody> floor, box;
    rt::Ref<EndWatch> watch = rt::make<EndWatch>();

    Resting() {
        world->setGravity(0, 0, -15);
        floor = floorOf(*world);
        box = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 1, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)), 10, 1);
        watch->box = box.get();
        box->getShape(0)->setContactCallback(watch);
        world->addRigidBody(box);
        stepN(*world, 60);
    }
};

}  // namespace

// Leaving with a mask ends the contacts as setting the mask and then removing the body does:
// once each, with the body out of its world and the mask already cleared; back in a world,
// the body passes through what it touched.
TEST(PhysicsBodyLeave, LeavingWithAMaskIsMaskThenRemove) {
    Resting before, with;
    ASSERT_EQ(with.world->getNumContacts(), 1);
    before.box->getShape(0)->setCollisionMask(0);
    before.world->removeRigidBody(before.box.get());
    with.world->removeRigidBodyWithMask(with.box.get(), with.box->getShape(0), 0);

    for (Resting* s : {&before, &with}) {
        ASSERT_EQ(s->watch->ends.size(), 1u);
        EXPECT_FALSE(s->watch->ends[0].first);
        EXPECT_EQ(s->watch->ends[0].second, 0);
        EXPECT_EQ(s->world->getNumRigidBodies(), 1);
        EXPECT_EQ(s->world->getNumContacts(), 0);
        EXPECT_EQ(s->box->getWorld(), nullptr);
        s->world->addRigidBody(s->box);
        stepN(*s->world, 240);
        EXPECT_LT(s->box->getPosition()->z, 0.0);
    }

    // A body outside the world only gets its mask; the world is left alone.
    Resting outside;
    auto loose = bodyOf(RigidBodyConfig::DYNAMIC, 3, 0, 1, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)), 10, 1);
    outside.world->removeRigidBodyWithMask(loose.get(), loose->getShape(0), 0);
    EXPECT_EQ(loose->getShape(0)->getCollisionMask(), 0);
    EXPECT_EQ(outside.world->getNumRigidBodies(), 2);
    EXPECT_TRUE(outside.watch->ends.empty());
}

// Bodies leaving a crowded world, in turns that take the pair list's last pair and pairs
// from its middle, and a floor that leaves with every pair it has: the bodies that stay keep
// exactly their own contacts and go on moving, a body that left comes back as new, and the
// pairs of those that left are gone (a pair left behind would hold a freed proxy).
TEST(PhysicsBodyLeave, LeavingBodiesTakeOnlyTheirOwnPairs) {
    auto world = rt::make<World>();
    world->setGravity(0, 0, -15);
    auto floor = floorOf(*world);
    // A second floor under part of the balls, so some of them touch two bodies.
    auto ledge = bodyOf(RigidBodyConfig::STATIC, -2, 0, -0.5, shapeOf(rt::make<BoxGeometry>(2, 20, 0.5)));
    world->addRigidBody(ledge);
    std::vector<rt::Ref<RigidBody>> balls;
    for (int i = 0; i < 48; ++i) {
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, -5.5 + (i % 8) * 1.5, -4 + (i / 8) * 1.5, 0.5,
                        shapeOf(rt::make<SphereGeometry>(0.5)), 0.5, 0.5);
        world->addRigidBody(b);
        balls.push_back(b);
    }
    stepN(*world, 60);
    ASSERT_GT(world->getNumContacts(), 48);  // every ball on the floor, those over the ledge on it too

    // A block set on ball 20 now: their pair is the newest, last in the list, while the
    // ball's pair with the floor lies far before it.
    auto block = bodyOf(RigidBodyConfig::STATIC, 0.5, -1, 1.2, shapeOf(rt::make<BoxGeometry>(0.25, 0.25, 0.25)));
    world->addRigidBody(block);
    stepN(*world, 1);
    ASSERT_EQ(balls[20]->getContactLinks()->length(), 2);

    auto touching = [&](RigidBody& b) { return b.getContactLinks()->length(); };
    // Ball 20, the newest, the oldest, then every third from the middle out.
    std::vector<size_t> order = {20, 47, 0};
    for (size_t i = 24; i < 47; i += 3) order.push_back(i);
    for (size_t i = 21; i > 0; i -= 3) order.push_back(i);  // 20 is not among them
    std::vector<bool> gone(balls.size(), false);
    for (size_t i : order) {
        world->removeRigidBody(balls[i].get());
        gone[i] = true;
        stepN(*world, 2);
        int32_t expected = 0;
        for (size_t j = 0; j < balls.size(); ++j)
            if (!gone[j]) {
                EXPECT_GE(touching(*balls[j]), 1) << j;
                expected += touching(*balls[j]);
            }
        EXPECT_EQ(world->getNumContacts(), expected);
    }
    // One comes back where it was and lands again.
    const size_t back = order[3];
    world->addRigidBody(balls[back]);
    stepN(*world, 30);
    EXPECT_GE(touching(*balls[back]), 1);
    EXPECT_GT(balls[back]->getPosition()->z, 0.0);

    // The floor leaves with its pairs: the balls off the ledge fall, those on it stay.
    world->removeRigidBody(floor.get());
    gone[back] = false;
    stepN(*world, 120);
    for (size_t j = 0; j < balls.size(); ++j) {
        const int32_t column = int32_t(j % 8);  // x = -5.5 + 1.5 column; the ledge spans -4..0
        if (gone[j] || column == 1) continue;   // gone, or on the ledge's edge
        if (column == 2 || column == 3)
            EXPECT_NEAR(balls[j]->getPosition()->z, 0.5, 0.05) << j;
        else
            EXPECT_LT(balls[j]->getPosition()->z, -1.0) << j;
    }
    world->removeRigidBody(ledge.get());
    world->removeRigidBody(block.get());
    stepN(*world, 2);
    EXPECT_EQ(world->getNumContacts(), 0);
}

