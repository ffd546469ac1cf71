#include <gtest/gtest.h>

#include "PhysicsFixture.h"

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
