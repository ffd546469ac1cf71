#include "world/objects/ObjectContactCallback.h"

#include <stdexcept>

#include "world/AreaFixture.h"
#include "physics/BoxGeometry.h"
#include "physics/Contact.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/Function.h"
#include "world/items/ItemParticle.h"

namespace world::testing {
namespace {

using quonda::voxels::animation::AnimationData;

class ObjectContactTest : public AreaTest {};

// Landing on the ground queues one world begin, whichever of the two contact shapes is the
// ground's; nothing runs before the queue does; resting adds nothing; lifting ends it, and
// so does leaving the world.
TEST_F(ObjectContactTest, GroundContactsBeginOnceAndEndOnLiftingAndRemoval) {
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst);
        log.clear();
        auto a = areaWithFloor(4, 4, cube);
        if (!groundFirst) a->world->removeRigidBody(a->body.get());
        auto o = objectAt(*a, "A", 1.5, 1.5, 2);
        if (!groundFirst) a->world->addRigidBody(a->body);
        stepN(*a, 120);
        EXPECT_TRUE(log.empty());  // hooks wait for the queue
        drain();
        EXPECT_EQ(log, (std::vector<std::string>{"A: begin world"}));
        stepN(*a, 300);
        drain();
        EXPECT_EQ(log.size(), 1u);

        o->body->setPosition(1.5, 1.5, 8);
        stepN(*a, 2);
        drain();
        EXPECT_EQ(log.back(), "A: end world");
        stepN(*a, 240);
        a->world->removeRigidBody(o->body.get());
        drain();
        EXPECT_EQ(log, (std::vector<std::string>{"A: begin world", "A: end world", "A: begin world", "A: end world"}));
        EXPECT_TRUE(AnimationData::STEP_FUNCS()->items.empty());
    }
}

// Two objects: the first body's object hears first, each with the other and its own shape.
// An object whose partner has no area hears nothing; one that leaves its area before the
// queue runs still hears its end.
TEST_F(ObjectContactTest, ObjectPairsHearEachOtherInContactOrder) {
    auto a = areaWithFloor(4, 4, cube);
    auto top = objectAt(*a, "T", 1.5, 1.5, 3.0);
    auto bottom = objectAt(*a, "B", 1.5, 1.5, 1.5);
    stepN(*a, 120);
    physics::Contact* pair = nullptr;
    for (int32_t i = 0; i < a->world->getNumContacts(); ++i) {
        physics::Contact* c = a->world->getContact(i);
        if (c->getBody1() != a->body.get() && c->getBody2() != a->body.get()) pair = c;
    }
    ASSERT_NE(pair, nullptr);
    const std::string first = pair->getBody1() == top->body.get() ? "T" : "B";
    const std::string second = first == "T" ? "B" : "T";
    log.clear();
    AnimationData::STEP_FUNCS()->items.clear();
    // The same begin again, by hand: the pair's queued calls carry each side's own shape.
    callback->beginContact(pair);
    drain();
    EXPECT_EQ(log, (std::vector<std::string>{first + ": begin " + second, second + ": begin " + first}));
    EXPECT_EQ(top->mine, top->body->getShape(0));
    EXPECT_EQ(top->theirs, bottom->body->getShape(0));
    EXPECT_EQ(bottom->mine, bottom->body->getShape(0));
    EXPECT_EQ(bottom->theirs, top->body->getShape(0));

    log.clear();
    bottom->area = nullptr;
    callback->endContact(pair);
    drain();
    EXPECT_TRUE(log.empty());

    bottom->area = a;
    callback->endContact(pair);
    top->area = nullptr;  // left before the queue ran
    drain();
    EXPECT_EQ(log.size(), 2u);
}

// Loose items and script-made world blocks: an object touching an item hears an item begin
// (the item hears nothing); a world block counts as ground.
TEST_F(ObjectContactTest, ItemsAndWorldBlocksReachTheObjectOnly) {
    auto a = rt::make<Area>(1, 1, 1);
    auto block = shapeOf(rt::make<physics::BoxGeometry>(2, 2, 0.5), Area::GROUND_GROUP, -1);
    block->position->set(2, 2, 0.5);
    auto blockShape = rt::make<physics::Shape>(block);
    blockShape->userData = rt::Dynamic(a);
    a->body->addShape(blockShape);

    auto item = rt::make<ItemParticle>();
    item->body = bodyAt(1, 1, 1.2, shapeOf(rt::make<physics::SphereGeometry>(0.2), 4, -5));
    item->body->getShape(0)->userData = rt::Dynamic(item);
    a->world->addRigidBody(item->body);
    auto o = objectAt(*a, "A", 1.2, 1, 1.5, 0.3);
    stepN(*a, 60);
    drain();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "A: begin world"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A: begin item"), 1);
}

// Hooks run only from the queue, after the step; a hook that takes its body out of the world
// queues the end hooks, which run in the same pass.
TEST_F(ObjectContactTest, AHookThatRemovesItsBodyHearsItsEndInTheSamePass) {
    auto a = areaWithFloor(4, 4, cube);
    auto o = objectAt(*a, "A", 1.5, 1.5, 1.5);
    bool inStep = false;
    o->onHook = [&] {
        EXPECT_FALSE(inStep);
        if (o->body->getWorld()) o->body->getWorld()->removeRigidBody(o->body.get());
    };
    inStep = true;
    stepN(*a, 30);
    inStep = false;
    drain();
    EXPECT_EQ(log, (std::vector<std::string>{"A: begin world", "A: end world"}));
    EXPECT_TRUE(AnimationData::STEP_FUNCS()->items.empty());
}

// The queue runs in order, functions appended during the pass included; a function that
// throws ends the pass, and what already ran leaves the queue with it.
TEST_F(ObjectContactTest, TheQueueRunsInOrderAndDropsWhatRanWhenOneThrows) {
    std::vector<int> ran;
    auto fn = [&ran](int n, bool fail = false) {
        return rt::makeFunction(
            [&ran, n, fail](rt::Args) {
                ran.push_back(n);
                if (fail) throw std::runtime_error("hook failed");
                return rt::Dynamic();
            },
            0);
    };
    rt::Dynamic appender = rt::makeFunction(
        [&](rt::Args) {
            ran.push_back(2);
            AnimationData::queue({fn(4)});
            return rt::Dynamic();
        },
        0);
    AnimationData::queue({fn(1), appender, fn(3)});
    drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(AnimationData::STEP_FUNCS()->items.empty());

    ran.clear();
    AnimationData::queue({fn(1), fn(2, true), fn(3)});
    EXPECT_THROW(drain(), std::runtime_error);
    EXPECT_EQ(AnimationData::STEP_FUNCS()->items.size(), 1u);
    drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// The same area built twice and stepped 300 times gives the same transforms, bit for bit,
// and the same hooks.
TEST_F(ObjectContactTest, StepsRepeatExactly) {
    auto run = [this](std::vector<double>& out) {
        log.clear();
        auto a = areaWithFloor(8, 8, cube);
        a->setIndex(3, 3, 1, ramp69);
        std::vector<rt::Ref<LogObject>> objects;
        for (int i = 0; i < 6; ++i)
            objects.push_back(objectAt(*a, std::to_string(i), 1.5 + i * 0.9, 3.2 + (i % 2) * 0.3, 2 + i * 0.7, 0.35));
        for (int i = 0; i < 300; ++i) {
            a->world->step(1.0 / 120);
            drain();
        }
        for (auto& o : objects) {
            auto p = o->body->getPosition();
            out.insert(out.end(), {p->x, p->y, p->z});
        }
        return log;
    };
    std::vector<double> first, second;
    const std::vector<std::string> log1 = run(first);
    const std::vector<std::string> log2 = run(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(log1, log2);
    EXPECT_FALSE(log1.empty());
}

}  // namespace
}  // namespace world::testing
