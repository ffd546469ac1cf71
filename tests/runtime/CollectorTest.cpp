#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/ReferenceAudit.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"

using namespace rt;

namespace quonda_test {

// Holds references both in a reflected field and in a native container.
class Node : public RefObj {
    RT_CLASS(Node)
public:
    Ref<Node> other;                  // reflected
    std::vector<Ref<Node>> children;  // native, reported by traverse
    Dynamic hidden;                   // native and not reported: the collector cannot see it
    void ping() {}
    void traverse(Tracer& t) override {
        for (auto& c : children) t(c);
        RefObj::traverse(t);
    }
};

void Node::reflect(ClassBuilder<Node>& c) {
    c.name("com.brellwick.quonda.test.Node").field("other", &Node::other).method("ping", &Node::ping);
}

// Reports its reflected field again from traverse: the fault the reference audit finds.
class TwiceTold : public RefObj {
    RT_CLASS(TwiceTold)
public:
    Ref<Node> held;
    void traverse(Tracer& t) override { t(held); }
};

void TwiceTold::reflect(ClassBuilder<TwiceTold>& c) {
    c.name("com.brellwick.quonda.test.TwiceTold").field("held", &TwiceTold::held);
}

// A function value that captures variables, as a script closure does.
class Closure : public Function {
public:
    explicit Closure(Dynamic captured) : captured(std::move(captured)) {}
    Dynamic captured;
    Dynamic call(Args) override { return captured; }
    void traverse(Tracer& t) override { t(captured); }
};

// A role that objects of unrelated classes implement, held by Ref like an object.
class Role {
    RT_INTERFACE(Role)
public:
    virtual ~Role() = default;
    virtual int32_t answer() = 0;
};

void Role::reflect(ClassBuilder<Role>& c) {
    c.name("com.brellwick.quonda.test.Role").noCtor().method("answer", &Role::answer);
}

// Implements the role beside a base of its own; the partner is held through the role, in a
// reflected field and in a native one.
class Player : public Node, public Role {
    RT_CLASS(Player)
public:
    Ref<Role> partner;
    Ref<Role> nativePartner;
    int32_t answer() override { return 42; }
    void traverse(Tracer& t) override {
        t(nativePartner);
        Node::traverse(t);
    }
};

void Player::reflect(ClassBuilder<Player>& c) {
    c.name("com.brellwick.quonda.test.Player")
        .parent<Node>()
        .implements<Role>()
        .field("partner", &Player::partner)
        .method("answer", &Player::answer);
}

}  // namespace quonda_test

namespace {

using quonda_test::Closure;
using quonda_test::Node;
using quonda_test::Player;
using quonda_test::Role;
using quonda_test::TwiceTold;

class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerClass<Node>();
        registerClass<TwiceTold>();
        registerClass<Player>();
        Collector::collect();
        baseline = Collector::liveObjectCount();
    }
    void TearDown() override {
        Collector::collect();
        EXPECT_EQ(Collector::liveObjectCount(), baseline);
    }
    int64_t live() const { return Collector::liveObjectCount() - baseline; }
    int64_t baseline = 0;
};

TEST_F(CollectorTest, AcyclicObjectsDieByCounting) {
    {
        auto a = make<Node>();
        a->other = make<Node>();
        EXPECT_EQ(live(), 2);
    }
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, CycleThroughAClosureAndAContainerIsReclaimed) {
    {
        auto array = makeArray();
        auto closure = make<Closure>(Dynamic(array));
        array->items.push_back(Dynamic(closure));
        auto map = make<StringMap>();
        map->set(String("f"), Dynamic(closure));
        array->items.push_back(Dynamic(map));
        EXPECT_EQ(live(), 3);
    }
    EXPECT_EQ(live(), 3);  // the cycle keeps itself alive
    EXPECT_EQ(Collector::collect(), 3u);
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, CyclesThroughFieldsNativeContainersAndBoundMethodsAreReclaimed) {
    {
        auto a = make<Node>(), b = make<Node>(), c = make<Node>();
        a->other = b;              // reflected field
        b->children.push_back(c);  // native container
        c->children.push_back(a);
        auto anon = make<AnonObj>();
        anon->set("listener", bindMethod(a, &Node::ping));  // a bound method holds a
        a->children.push_back(Ref<Node>());                 // null entries are skipped
        b->other = nullptr;
        c->other = make<Node>();  // an acyclic tail hanging off the cycle
        c->other->other = nullptr;
        a->children.push_back(c);
        anon->set("self", Dynamic(anon));
        EXPECT_EQ(live(), 6);
    }
    EXPECT_GT(Collector::candidateCount(), 0u);
    Collector::collect();
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(Collector::candidateCount(), 0u);
}

// A reference held through an interface counts the object behind it, reads by name as that
// object, and is followed by the collector wherever it is kept; type tests by class record
// know the interface.
TEST_F(CollectorTest, CyclesThroughInterfaceReferencesAreReclaimed) {
    EXPECT_TRUE(Player::staticClassInfo()->isSubclassOf(Role::staticClassInfo()));
    EXPECT_TRUE(Player::staticClassInfo()->isSubclassOf(Node::staticClassInfo()));
    EXPECT_FALSE(Node::staticClassInfo()->isSubclassOf(Role::staticClassInfo()));
    {
        auto a = make<Player>(), b = make<Player>();
        a->partner = Ref<Role>(b.get());
        b->nativePartner = Ref<Role>(a.get());
        EXPECT_EQ(b->refCount(), 2u);
        EXPECT_EQ(readMember(Dynamic(a), "partner", false).asObject(), b.get());
        EXPECT_EQ(Dynamic(a->partner).as<Player>(), b.get());
        writeMember(Dynamic(a), "partner", Dynamic(makeArray()), false);
        EXPECT_FALSE(a->partner) << "no role: null";
        writeMember(Dynamic(a), "partner", Dynamic(b), false);
        EXPECT_EQ(a->partner->answer(), 42);
        EXPECT_TRUE(ReferenceAudit({a.get()}).overReported().empty());
        EXPECT_EQ(live(), 2);
    }
    EXPECT_EQ(live(), 2);
    Collector::collect();
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, ObjectHeldFromNativeCodeSurvivesWithWhatItReaches) {
    Ref<Node> held;
    {
        auto a = make<Node>(), b = make<Node>();
        a->other = b;
        b->other = a;
        held = b;
    }
    Collector::collect();
    EXPECT_EQ(live(), 2);
    ASSERT_TRUE(held->other);
    EXPECT_EQ(held->other->other, held);  // nothing was cleared
    held = nullptr;
    Collector::collect();
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, ReferenceHeldFromACycleMemberToALiveObjectIsKept) {
    auto survivor = make<Node>();
    {
        auto a = make<Node>(), b = make<Node>();
        a->other = b;
        b->other = a;
        a->children.push_back(survivor);
    }
    Collector::collect();
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(survivor->refCount(), 1u);
}

// The freed cycle's own references leave no candidates behind, while a live object it let go
// of is one, and the next collection examines and keeps it.
TEST_F(CollectorTest, AfterACollectionTheLiveObjectsTheGarbageLetGoOfAreCandidates) {
    auto survivor = make<Node>();
    {
        auto a = make<Node>(), b = make<Node>(), c = make<Node>();
        a->other = b;
        b->other = c;
        c->other = a;
        a->children.push_back(b);
        a->children.push_back(c);
        a->children.push_back(survivor);
    }
    EXPECT_EQ(Collector::candidateCount(), 3u);
    EXPECT_EQ(Collector::collect(), 3u);
    EXPECT_EQ(Collector::candidateCount(), 1u);
    EXPECT_EQ(Collector::collect(), 0u);
    EXPECT_EQ(Collector::candidateCount(), 0u);
    EXPECT_EQ(live(), 1);
}

TEST_F(CollectorTest, AnUnreportedReferenceOnlyLeaks) {
    auto keep = make<Node>();
    {
        auto a = make<Node>(), b = make<Node>();
        a->other = b;
        b->other = a;
        // keep holds a through a reference the walk cannot see: a looks held from outside.
        keep->hidden = Dynamic(a);
    }
    Collector::collect();
    EXPECT_EQ(live(), 3);
    ASSERT_TRUE(keep->hidden.as<Node>());
    EXPECT_TRUE(keep->hidden.as<Node>()->other);  // still whole
    keep->hidden = Dynamic();
    Collector::collect();
    EXPECT_EQ(live(), 1);
}

// A reference told twice makes the object it names lose a count in trial deletion, so it can
// pass for garbage while held. The audit names both reports of it, by the counts and holder by
// holder, which finds it when an outside hold hides the surplus from the counts. An object
// held twice over, in a field and a container of one holder, is no double, and a reference
// nothing reports shows as a hold from outside.
TEST_F(CollectorTest, TheAuditFindsReferencesToldTwiceAndReferencesNothingTells) {
    auto twice = make<TwiceTold>();
    twice->held = make<Node>();
    ReferenceAudit doubled({twice.get()});
    EXPECT_EQ(doubled.size(), 2u);
    ASSERT_EQ(doubled.overReported().size(), 1u);
    const std::string line = doubled.overReported()[0];
    EXPECT_NE(line.find("TwiceTold.held"), std::string::npos) << line;
    EXPECT_NE(line.find("TwiceTold.traverse"), std::string::npos) << line;
    EXPECT_EQ(doubled.unreported(twice.get()), 1);  // the test's own hold
    ASSERT_EQ(doubled.toldTwice().size(), 1u);
    EXPECT_NE(doubled.toldTwice()[0].find("TwiceTold.held"), std::string::npos) << doubled.toldTwice()[0];

    Ref<Node> hiddenSurplus = twice->held;
    EXPECT_TRUE(ReferenceAudit({twice.get()}).overReported().empty());
    EXPECT_EQ(ReferenceAudit({twice.get()}).toldTwice().size(), 1u);
    EXPECT_EQ(twice->held, hiddenSurplus);  // the audit left the field as it was

    auto node = make<Node>();
    node->other = make<Node>();
    node->children.push_back(node->other);
    node->hidden = Dynamic(node->other);
    ReferenceAudit sound({node.get()});
    EXPECT_TRUE(sound.overReported().empty());
    EXPECT_TRUE(sound.toldTwice().empty());
    EXPECT_EQ(sound.reported(node->other.get()), 2);
    EXPECT_EQ(sound.unreported(node->other.get()), 1);  // the hidden one
    EXPECT_EQ(sound.unreported(node.get()), 1);
}

TEST_F(CollectorTest, LargeChainOfCycles) {
    {
        std::vector<Ref<Node>> nodes;
        for (int i = 0; i < 1000; ++i) nodes.push_back(make<Node>());
        for (int i = 0; i < 1000; ++i)
            nodes[static_cast<size_t>(i)]->other = nodes[static_cast<size_t>((i + 1) % 1000)];
    }
    EXPECT_EQ(live(), 1000);
    Collector::collect();
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, WorkerThreadsDroppingReferencesWhileCandidatesGather) {
    auto shared = make<Node>();
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([shared] {
            for (int i = 0; i < 2000; ++i) {
                Ref<Node> copy = shared;  // count above one: dropping it makes a candidate
                auto own = make<Node>();  // dies at once, leaving the candidate list again
                Ref<Node> second = own;
            }
        });
    }
    for (int i = 0; i < 50; ++i) Collector::candidateCount();
    for (auto& t : workers) t.join();
    Collector::collect();
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(shared->refCount(), 1u);
}

// The live count stays exact for objects made on one thread and freed on another, whether
// the thread is still running or has ended, and for objects a thread's own thread-local
// holders free after that thread's count was handed on.
TEST_F(CollectorTest, LiveCountFollowsObjectsAcrossThreadsAndTheirEnds) {
    std::vector<Ref<Node>> madeElsewhere;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i) madeElsewhere.push_back(make<Node>());
    });
    maker.join();
    EXPECT_EQ(live(), 100);

    auto handedOver = make<Node>();
    std::mutex mutex;
    std::condition_variable changed;
    bool freed = false, finish = false;
    std::thread freer([&] {
        { Ref<Node> mine = std::move(handedOver); }
        std::unique_lock lock(mutex);
        freed = true;
        changed.notify_all();
        changed.wait(lock, [&] { return finish; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return freed; });
        EXPECT_EQ(live(), 100);  // while the thread that freed it still runs
        finish = true;
        changed.notify_all();
    }
    freer.join();
    EXPECT_EQ(live(), 100);
    madeElsewhere.clear();
    EXPECT_EQ(live(), 0);

    std::thread late([] {
        // Made before the thread's first object, so it ends after the thread's own count.
        thread_local struct Holder { Ref<Node> node; } holder;
        holder.node = make<Node>();
    });
    late.join();
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, CollectIfNeededWaitsForEnoughCandidates) {
    auto a = make<Node>();
    { Ref<Node> extra = a; }
    EXPECT_EQ(Collector::collectIfNeeded(1000), 0u);
    EXPECT_GE(Collector::candidateCount(), 1u);
    Collector::collectIfNeeded(1);
    EXPECT_EQ(Collector::candidateCount(), 0u);
}

TEST_F(CollectorTest, FreeingALongChainDoesNotExhaustTheStack) {
    {
        auto head = make<Node>();
        Node* tail = head.get();
        for (int i = 0; i < 300000; ++i) {
            tail->other = make<Node>();
            tail = tail->other.get();
        }
        EXPECT_EQ(live(), 300001);
    }
    EXPECT_EQ(live(), 0);
}

TEST_F(CollectorTest, ConstructorThatDropsItsOwnReferenceSurvives) {
    struct SelfRef : RefObj {
        SelfRef() { Ref<SelfRef> me(this); }
    };
    auto s = make<SelfRef>();
    EXPECT_EQ(s->refCount(), 1u);
    EXPECT_EQ(live(), 1);
}

}  // namespace
