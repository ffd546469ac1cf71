#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "PhysicsFixture.h"
#include "physics/SphereGeometry.h"
#include "runtime/Collector.h"

using namespace physics;
using namespace physics::testing;

namespace {

struct Landing {
    rt::Ref<World> world = rt::make<World>();
    rt::Ref<RigidBody> floor, box;
    rt::Ref<LogCallback> log = rt::make<LogCallback>();

    Landing() {
        world->setGravity(0, 0, -15);
        floor = floorOf(*world);
        floor->getShape(0)->userData = rt::Dynamic::fromInt(0);
        box = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 1, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)), 10, 1);
        box->getShape(0)->userData = rt::Dynamic::fromInt(1);
        box->getShape(0)->setContactCallback(log);
        world->addRigidBody(box);
    }
};

}  // namespace

// Bullet keeps a resting point until it drifts beyond its breaking threshold, so a resting
// body does not flicker between begin and end.
TEST(PhysicsContact, OneBeginOnLandingNoneWhileRestingEndOnLifting) {
    Landing s;
    stepN(*s.world, 60);
    ASSERT_EQ(s.log->log.size(), 1u);
    EXPECT_EQ(s.world->getNumContacts(), 1);
    stepN(*s.world, 300);
    EXPECT_EQ(s.log->log.size(), 1u);
    rt::Ref<Contact> c(s.world->getContact(0));
    EXPECT_TRUE(c->isTouching());
    // The normal points from the second shape's body toward the first's.
    double up = c->getShape1() == s.box->getShape(0) ? 1 : -1;
    EXPECT_NEAR(c->getNormal()->z, up, 1e-6);

    s.box->setPosition(0, 0, 5);
    s.world->step(1.0 / 120);
    ASSERT_EQ(s.log->log.size(), 2u);
    EXPECT_TRUE(s.log->log[1].starts_with("end"));
    EXPECT_FALSE(c->isTouching());
    EXPECT_EQ(s.world->getNumContacts(), 0);
}

TEST(PhysicsContact, LeavingTheWorldEndsItsContactsAtOnce) {
    Landing s;
    stepN(*s.world, 60);
    ASSERT_EQ(s.log->log.size(), 1u);
    s.world->removeRigidBody(s.box.get());
    ASSERT_EQ(s.log->log.size(), 2u);
    EXPECT_TRUE(s.log->log[1].starts_with("end"));
    stepN(*s.world, 10);
    EXPECT_EQ(s.log->log.size(), 2u);

    Landing t;  // removing a shape from a body in a world ends its contacts too
    stepN(*t.world, 60);
    t.box->removeShape(t.box->getShape(0));
    EXPECT_EQ(t.log->log.size(), 2u);
}

// A body that outlives the world it rested in, and one that moves to another world, touches
// the new world's floor through a contact of that world, with one begin there.
TEST(PhysicsContact, ABodyMovedToAnotherWorldTouchesItsFloor) {
    for (bool dropWorld : {true, false}) {
        SCOPED_TRACE(dropWorld ? "the old world dropped" : "the body removed");
        Landing s;
        stepN(*s.world, 60);
        ASSERT_EQ(s.log->log.size(), 1u);
        if (dropWorld)
            s.world = nullptr;
        else
            s.world->removeRigidBody(s.box.get());
        auto other = rt::make<World>();
        other->setGravity(0, 0, -15);
        rt::Ref<RigidBody> floor = floorOf(*other);
        floor->getShape(0)->userData = rt::Dynamic::fromInt(2);
        s.box->setPosition(0, 0, 1);
        other->addRigidBody(s.box);
        stepN(*other, 60);
        ASSERT_EQ(other->getNumContacts(), 1);
        rt::Ref<Contact> c(other->getContact(0));
        EXPECT_TRUE(c->joins(s.box->getShape(0), floor->getShape(0)));
        EXPECT_EQ(s.log->log.back(), c->getShape1() == floor->getShape(0) ? "begin 2 1" : "begin 1 2");
    }
}

// A contact reaches each distinct callback of its two shapes once.
TEST(PhysicsContact, EachDistinctCallbackOnce) {
    Landing same;
    same.floor->getShape(0)->setContactCallback(same.log);
    stepN(*same.world, 60);
    EXPECT_EQ(same.log->log.size(), 1u);

    Landing two;
    auto other = rt::make<LogCallback>("floor ");
    two.floor->getShape(0)->setContactCallback(other);
    stepN(*two.world, 60);
    EXPECT_EQ(two.log->log.size(), 1u);
    EXPECT_EQ(other->log.size(), 1u);
}

// A callback that removes a body while contacts are reported leaves the kit consistent:
// the later begins of that body's pairs do not fire after its ends.
TEST(PhysicsContact, ACallbackMayRemoveBodies) {
    struct Remover : ContactCallback {
        World* world = nullptr;
        RigidBody* victim = nullptr;
        int begins = 0, ends = 0;
        void beginContact(Contact*) override {
            ++begins;
            if (victim) world->removeRigidBody(victim);
            victim = nullptr;
        }
        void endContact(Contact*) override { ++ends; }
    };
    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    auto floor = floorOf(*w);
    auto cb = rt::make<Remover>();
    floor->getShape(0)->setContactCallback(cb);
    std::vector<rt::Ref<RigidBody>> balls;
    for (int i = 0; i < 3; ++i) {
        balls.push_back(bodyOf(RigidBodyConfig::DYNAMIC, i * 2.0, 0, 0.6, shapeOf(rt::make<SphereGeometry>(0.5))));
        w->addRigidBody(balls.back());
    }
    cb->world = w.get();
    cb->victim = balls[2].get();
    stepN(*w, 30);
    EXPECT_EQ(balls[2]->getWorld(), nullptr);
    EXPECT_EQ(cb->begins - cb->ends, w->getNumContacts());
    EXPECT_EQ(w->getNumContacts(), 2);
}

// A shape leaving its body ends its contacts first, and their hooks may change the body's
// shapes meanwhile: take one of its other shapes, or the leaving one itself. The body's
// shapes and Bullet's children stay one list, which later steps and removals walk.
TEST(PhysicsContact, AnEndHookMayTakeShapesOfTheBodyALeavingShapeLeaves) {
    struct Taker : ContactCallback {
        std::function<void()> onEnd;
        void endContact(Contact*) override {
            if (auto f = std::exchange(onEnd, nullptr)) f();
        }
    };
    struct Case {
        const char* name;
        int32_t leaving, taken;  // places in the body's list
        int32_t left;
    };
    // Bullet moves its last child into a freed place.
    for (const Case& c : {Case{"the last leaves, the hook takes the first", 2, 0, 1},
                          Case{"the hook takes the leaving shape", 1, 1, 2}}) {
        SCOPED_TRACE(c.name);
        auto w = rt::make<World>();
        w->setGravity(0, 0, -10);
        auto floor = floorOf(*w);
        auto taker = rt::make<Taker>();
        floor->getShape(0)->setContactCallback(taker);
        // Three balls side by side in one body, resting on the floor.
        auto body = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0.5, shapeOf(rt::make<SphereGeometry>(0.5)));
        for (double x : {1.0, -1.0}) {
            auto config = shapeOf(rt::make<SphereGeometry>(0.5));
            config->position->set(x, 0, 0);
            body->addShape(rt::make<Shape>(config));
        }
        w->addRigidBody(body);
        stepN(*w, 60);
        ASSERT_EQ(w->getNumContacts(), 3);
        const rt::Ref<Shape> leaving = body->getShape(c.leaving), taken = body->getShape(c.taken);
        taker->onEnd = [&] { body->removeShape(taken.get()); };
        body->removeShape(leaving.get());
        EXPECT_EQ(body->getNumShapes(), c.left);
        EXPECT_EQ(leaving->getBody(), nullptr);
        EXPECT_EQ(taken->getBody(), nullptr);
        stepN(*w, 10);
        EXPECT_EQ(w->getNumContacts(), c.left);
        while (body->getNumShapes() > 0) body->removeShape(body->getShape(0));
        stepN(*w, 2);
        EXPECT_EQ(w->getNumContacts(), 0);
    }
}

// A body's contact links name each touching contact and the body across it; each manifold's
// normal points from the contact's second body toward its first.
TEST(PhysicsContact, ContactLinksShowWhatABodyTouches) {
    Landing s;
    auto right = shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5));
    right->position->set(3, 0, 0);
    auto other = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 3, nullptr);  // two feet, each on the floor
    other->addShape(rt::make<Shape>(shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5))));
    other->addShape(rt::make<Shape>(right));
    s.box->setPosition(-3, 0, 1);
    s.world->addRigidBody(other);
    EXPECT_EQ(other->getContactLinks()->length(), 0);
    stepN(*s.world, 240);

    auto links = other->getContactLinks();
    ASSERT_EQ(links->length(), 2);  // one per shape pair
    for (auto& item : links->items) {
        auto* link = item.as<ContactLink>();
        EXPECT_EQ(link->other.get(), s.floor.get());
        Contact* c = link->contact.get();
        EXPECT_TRUE(c->isTouching());
        ASSERT_EQ(c->getNumManifolds(), 1);
        Manifold* m = c->getManifold(0);
        EXPECT_TRUE(m->isTouching());
        EXPECT_GE(m->numPoints, 3);  // a box resting flat keeps its corners
        double up = c->getBody1() == other.get() ? 1 : -1;
        EXPECT_NEAR(m->normal->z, up, 1e-6);
    }
    ASSERT_EQ(s.floor->getContactLinks()->length(), 3);

    other->setPosition(0, 0, 10);
    s.world->step(1.0 / 120);
    EXPECT_EQ(other->getContactLinks()->length(), 0);
    EXPECT_EQ(links->items[0].as<ContactLink>()->contact->getNumManifolds(), 0);
}

// A resting body of one shape that gains a second one, and then loses its first, touches the
// floor with the shapes it has.
TEST(PhysicsContact, ABodyKeepsTouchingWithTheShapesItGainsAndKeeps) {
    Landing s;
    stepN(*s.world, 120);
    ASSERT_EQ(s.box->getContactLinks()->length(), 1);
    auto right = shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5));
    right->position->set(3, 0, 0);
    auto gained = rt::make<Shape>(right);
    s.box->addShape(gained);
    stepN(*s.world, 120);
    auto links = s.box->getContactLinks();
    ASSERT_EQ(links->length(), 2);
    for (auto& item : links->items) {
        Contact* c = item.as<ContactLink>()->contact.get();
        EXPECT_TRUE(c->isTouching());
        EXPECT_EQ(item.as<ContactLink>()->other.get(), s.floor.get());
    }
    ASSERT_EQ(s.log->log.size(), 1u);  // the gained shape has no callback

    s.box->removeShape(s.box->getShape(0));
    ASSERT_EQ(s.log->log.size(), 2u);
    EXPECT_TRUE(s.log->log[1].starts_with("end"));
    stepN(*s.world, 120);
    links = s.box->getContactLinks();
    ASSERT_EQ(links->length(), 1);
    Contact* kept = links->items[0].as<ContactLink>()->contact.get();
    EXPECT_TRUE(kept->getShape1() == gained.get() || kept->getShape2() == gained.get());
    EXPECT_TRUE(kept->isTouching());
}

namespace {

std::vector<Contact*> worldContacts(World& w) {
    std::vector<Contact*> out;
    for (int32_t i = 0; i < w.getNumContacts(); ++i) out.push_back(w.getContact(i));
    return out;
}

// The contacts of the body's links, each checked to name the body across it.
std::vector<Contact*> linkedContacts(RigidBody& b) {
    std::vector<Contact*> out;
    rt::Ref<rt::ArrayObj> links = b.getContactLinks();
    for (auto& item : links->items) {
        auto* link = item.as<ContactLink>();
        RigidBody* across = link->contact->getBody1() == &b ? link->contact->getBody2() : link->contact->getBody1();
        EXPECT_EQ(link->other.get(), across);
        out.push_back(link->contact.get());
    }
    return out;
}

}  // namespace

// A body's links follow the world's contact order through bodies and shapes leaving and
// joining: the floor touches everything here, so its links are the world's list exactly.
TEST(PhysicsContact, BodyLinksKeepTheWorldsOrderThroughRemovals) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -15);
    auto floor = floorOf(*w);
    std::vector<rt::Ref<RigidBody>> balls;
    for (int i = 0; i < 4; ++i) {
        balls.push_back(bodyOf(RigidBodyConfig::DYNAMIC, i * 2.0, 0, 0.6, shapeOf(rt::make<SphereGeometry>(0.5))));
        w->addRigidBody(balls.back());
    }
    auto pair = bodyOf(RigidBodyConfig::DYNAMIC, -6, 0, 0.6, shapeOf(rt::make<SphereGeometry>(0.5)));
    auto second = shapeOf(rt::make<SphereGeometry>(0.5));
    second->position->set(2, 0, 0);
    pair->addShape(rt::make<Shape>(second));
    w->addRigidBody(pair);
    stepN(*w, 30);
    ASSERT_EQ(w->getNumContacts(), 6);
    EXPECT_EQ(linkedContacts(*floor), worldContacts(*w));

    std::vector<Contact*> before = worldContacts(*w);
    Contact* gone = linkedContacts(*balls[1])[0];
    w->removeRigidBody(balls[1].get());
    before.erase(std::find(before.begin(), before.end(), gone));
    EXPECT_EQ(worldContacts(*w), before);
    EXPECT_EQ(linkedContacts(*floor), before);
    EXPECT_TRUE(linkedContacts(*balls[1]).empty());

    std::vector<Contact*> ofPair = linkedContacts(*pair);
    ASSERT_EQ(ofPair.size(), 2u);
    Shape* dropped = pair->getShape(0);
    Contact* droppedContact =
        ofPair[0]->getShape1() == dropped || ofPair[0]->getShape2() == dropped ? ofPair[0] : ofPair[1];
    pair->removeShape(dropped);
    before.erase(std::find(before.begin(), before.end(), droppedContact));
    EXPECT_EQ(linkedContacts(*floor), before);
    EXPECT_EQ(linkedContacts(*pair).size(), 1u);

    // Back in the world it touches again, at the end of every list.
    balls[1]->setPosition(2, 0, 0.6);
    w->addRigidBody(balls[1]);
    stepN(*w, 30);
    std::vector<Contact*> after = worldContacts(*w);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(linkedContacts(*floor), after);
    EXPECT_EQ(linkedContacts(*balls[1]), std::vector<Contact*>{after.back()});
}

// Steps over resting contacts leave the collector nothing to examine: the contact list is
// kept up without its references being copied, so a world of touching pairs does not hand
// every pair to the next collection.
TEST(PhysicsContact, RestingContactsAreNoCollectorCandidates) {
    Landing s;
    for (int i = 0; i < 8; ++i) {
        auto ball = bodyOf(RigidBodyConfig::DYNAMIC, 2.0 * i - 8, 4, 1, shapeOf(rt::make<SphereGeometry>(0.5)), 1, 1);
        s.world->addRigidBody(ball);
    }
    stepN(*s.world, 120);
    ASSERT_EQ(s.world->getNumContacts(), 9);
    rt::Collector::collect();
    stepN(*s.world, 10);
    EXPECT_EQ(rt::Collector::candidateCount(), 0u);
    EXPECT_EQ(s.world->getNumContacts(), 9);
}
