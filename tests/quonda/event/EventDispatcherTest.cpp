/*
 * Exercises the event dispatcher through its public calls, through script-style access by name,
 * and by looking into its three maps. The usual path is to register logging listeners on the
 * fixture's dispatcher, run a dispatch, and compare the log and the returned flag with what is
 * expected. Much of it pins down changes made while a type is being dispatched: they go to a
 * pending list, the running dispatch keeps its own list, and the pending one becomes live when the
 * dispatch that marked the type ends. The rest covers how listeners are ordered and matched, what
 * an error in a listener does, and object lifetimes. The log and the critical error hook are
 * shared state, so each dispatch helper call clears the first and the teardown clears the second.
 */
#include "quonda/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/app/Application.h"
#include "quonda/event/Event.h"
#include "quonda/event/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::event {
namespace {

using Action = std::function<void(Event&)>;

// A dispatcher, a log of the listeners called, and listeners that log their name.
class DispatcherTest : public ::testing::Test {
protected:
    // Access by name and class lookup need the classes registered. This runs before each test of
    // the fixture, so registering must bear being repeated.
    void SetUp() override { registerClasses(); }
    // The hook is static and outlives a test, while the hooks set here capture test locals by
    // reference. Left in place, it would be called by a later test with those locals gone.
    void TearDown() override { quonda::app::Application::setCriticalError(rt::Dynamic()); }

    // Each call makes a new function value, so two listeners with the same name are still two
    // registrations. To repeat or remove one, keep the returned value and pass it again.
    rt::Dynamic listener(std::string name, Action action = nullptr) {
        return rt::makeFunction(
            [this, name, action](std::span<const rt::Dynamic> args) {
                // The name is logged before the action runs, so a listener that throws is still in
                // the log, and names from a nested dispatch come after the one that started it.
                log.push_back(name);
                if (action) action(*args[0].as<Event>());
                return rt::Dynamic();
            },
            1);
    }

    // Clears the log, then sends a fresh event. A listener that dispatches again must call the
    // dispatcher itself: through this helper it would wipe the outer log. When the dispatch
    // throws, lastResult keeps its old value and the log holds the names up to the throw.
    std::vector<std::string> dispatch(const char* type = "t") {
        log.clear();
        auto e = rt::make<Event>(rt::String(type));
        lastResult = d->dispatchEvent(e.get());
        return log;
    }

    // The type's entry in __dispatching: -1 none (or no map), 0 false, 1 true.
    int mark(const char* type) const {
        // The local keeps a reference to the map while the raw pointer taken from it is in use.
        const rt::Dynamic map = d->getDispatchingMap();
        auto* m = map.as<rt::StringMap>();
        if (!m || !m->exists(type)) return -1;
        const rt::Dynamic v = m->get(type);
        EXPECT_TRUE(v.isBool());
        return v.asBool() ? 1 : 0;
    }

    // Tests may replace or reset this. Listeners that use d inside their action see the current
    // one, since they reach it through the fixture.
    rt::Ref<EventDispatcher> d = rt::make<EventDispatcher>();
    std::vector<std::string> log;
    bool lastResult = false;
};

using Names = std::vector<std::string>;

TEST_F(DispatcherTest, CallsListenersByDescendingPriorityThenRegistration) {
    // The registration order is mixed on purpose: 10 comes first, the two at 5 keep their order,
    // the default priority ranks equal to an explicit 0, and -3 comes last.
    d->addEventListener("t", listener("p5"), 5);
    d->addEventListener("t", listener("p0"));
    d->addEventListener("t", listener("p10"), 10);
    d->addEventListener("t", listener("p5b"), 5);
    d->addEventListener("t", listener("neg"), -3);
    d->addEventListener("t", listener("p0b"), 0);
    EXPECT_EQ(dispatch(), (Names{"p10", "p5", "p5b", "p0", "p0b", "neg"}));
    EXPECT_TRUE(lastResult);
}

TEST_F(DispatcherTest, RepeatedRegistrationKeepsTheFirstPriority) {
    const rt::Dynamic a = listener("a");
    d->addEventListener("t", a, 1);
    d->addEventListener("t", listener("b"), 5);
    // The repeat is dropped whole. Had it moved the listener to 10 the log would be a, b, and had
    // it been added again "a" would appear twice.
    d->addEventListener("t", a, 10);
    EXPECT_EQ(dispatch(), (Names{"b", "a"}));
    // Another type is a separate registration.
    d->addEventListener("u", a, 0);
    EXPECT_EQ(dispatch("u"), (Names{"a"}));
}

class Target : public rt::RefObj {
public:
    // Bound methods write nothing to the fixture's log, so tests read this counter to learn
    // whether they ran.
    int calls = 0;
    void onEvent(Event*) { ++calls; }
};

TEST_F(DispatcherTest, BoundMethodIsRemovedThroughAnotherBinding) {
    auto target = rt::make<Target>();
    auto other = rt::make<Target>();
    d->addEventListener("t", rt::bindMethod(target.get(), &Target::onEvent));
    d->addEventListener("t", rt::bindMethod(other.get(), &Target::onEvent));
    // A second binding of the same method of the same object is the same listener.
    d->addEventListener("t", rt::bindMethod(target.get(), &Target::onEvent));
    dispatch();
    // One call from two registrations shows that the second binding was refused. After the removal
    // the next dispatch leaves this count at 1 and takes the other object's to 2, so the match
    // depends on the object as well as the method.
    EXPECT_EQ(target->calls, 1);
    d->removeEventListener("t", rt::bindMethod(target.get(), &Target::onEvent));
    dispatch();
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(other->calls, 2);
}

// Held only through the bound method it listens with; its handler rewrites its own listener
// record's callback by name, as a script holding the record may, and then reads itself.
class Rewriter : public rt::RefObj {
public:
    // The listener record this object is registered in. Its callback leads back to this object, so
    // the two keep each other alive until the field is cleared.
    rt::Dynamic record;
    rt::Dynamic next;
    int calls = 0;
    void onEvent(Event*) {
        // After this write the record no longer holds the running callback, yet the next line
        // still touches this object. The running function, and the target bound to it, must
        // therefore outlive the replacement.
        rt::writeMember(record, "callback", next, false);
        ++calls;
    }
};

TEST_F(DispatcherTest, ACallbackRewrittenByNameWhileItRunsFinishesItsCallAndTheNewOneRunsNext) {
    auto r = rt::make<Rewriter>();
    d->addEventListener("t", rt::bindMethod(r.get(), &Rewriter::onEvent));
    // The live map holds one array of listener records for each type. This is the sole
    // registration, so its record is item 0.
    const rt::Dynamic record = d->getEventMap().as<rt::StringMap>()->get("t").as<rt::ArrayObj>()->items.at(0);
    r->record = record;
    // The rewritten callback rewrites itself in turn while it runs.
    r->next = listener("next", [&](Event&) { rt::writeMember(record, "callback", listener("last"), false); });
    // Once the reference is reset, the object lives on through its bound method alone. The raw
    // pointer is used to look at it without adding an owner that would hide an early release.
    Rewriter* raw = r.get();
    r.reset();
    // The log is empty because the bound method does not log, and because the callback written
    // during the call is not run in the same dispatch. Each later dispatch runs whatever the
    // previous one left: "next" installs "last", and "last" replaces nothing, so it repeats.
    EXPECT_EQ(dispatch(), Names{});
    EXPECT_EQ(raw->calls, 1);
    EXPECT_EQ(dispatch(), Names{"next"});
    EXPECT_EQ(dispatch(), Names{"last"});
    EXPECT_EQ(dispatch(), Names{"last"});
    // The record still keeps the first function, and so the object: break their cycle.
    raw->record = rt::Dynamic();
    raw->next = rt::Dynamic();
}

// A function bound to a target, as bound methods are, that counts its comparisons.
class CountedBinding final : public rt::Function {
public:
    // The counter is a plain pointer owned by the test and must outlive every binding made with
    // it.
    CountedBinding(Target* t, int64_t* comparisons) : target_(t), comparisons_(comparisons) {}
    rt::Dynamic call(rt::Args) override {
        ++target_->calls;
        return rt::Dynamic();
    }
    bool equals(const rt::Function& other) const override {
        // Counted before the type check, so a comparison with another kind of function counts too.
        // The method is const, but the counter lies outside the object.
        ++*comparisons_;
        auto* o = dynamic_cast<const CountedBinding*>(&other);
        // Two bindings are equal when they hold the same target, whichever binding object they
        // are.
        return o && o->target_.get() == target_.get();
    }
    // Reports the reference to the target, so that the collector can follow it.
    void traverse(rt::Tracer& t) override { t(target_); }

private:
    rt::Ref<Target> target_;
    int64_t* comparisons_;
};

TEST_F(DispatcherTest, ALongListKeepsItsOrderRefusesRepeatsAndRemovesThroughOtherBindings) {
    std::vector<rt::Ref<Target>> targets;
    std::vector<rt::Dynamic> natives;
    // Bound methods and plain functions interleaved, every tenth of a higher priority, so
    // that later ones are placed among the earlier ones.
    for (int i = 0; i < 100; ++i) {
        targets.push_back(rt::make<Target>());
        // Entries 0, 10, up to 90 get priority 1 and the others 0. From entry 10 on, each tenth
        // one has to be inserted ahead of the zeros already there.
        d->addEventListener("t", rt::bindMethod(targets.back().get(), &Target::onEvent), i % 10 == 0 ? 1 : 0);
        natives.push_back(listener("n" + std::to_string(i)));
        d->addEventListener("t", natives.back(), i % 10 == 0 ? 1 : 0);
    }
    for (int i = 0; i < 100; ++i) {
        // Every registration is repeated at a higher priority. If one were accepted, it would show
        // as a second call or as a changed order below.
        d->addEventListener("t", rt::bindMethod(targets[i].get(), &Target::onEvent), 5);
        d->addEventListener("t", natives[i], 5);
    }
    Names want;
    // The plain functions alone write to the log, so the expected names are n0, n10 up to n90,
    // then n1 to n9, n11 and so on. The bound methods are checked through their counters.
    for (int i = 0; i < 100; i += 10) want.push_back("n" + std::to_string(i));
    for (int i = 0; i < 100; ++i)
        if (i % 10) want.push_back("n" + std::to_string(i));
    EXPECT_EQ(dispatch(), want);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(targets[i]->calls, 1) << i;
    // Removing every even one, twice, and something never registered.
    for (int i = 0; i < 100; i += 2)
        for (int twice = 0; twice < 2; ++twice) {
            // The second pass removes what is already gone, which must leave the other entries as
            // they are.
            d->removeEventListener("t", rt::bindMethod(targets[i].get(), &Target::onEvent));
            d->removeEventListener("t", natives[i]);
        }
    d->removeEventListener("t", listener("stranger"));
    // The odd ones are left, in the same order.
    std::erase_if(want, [](const std::string& n) { return std::stoi(n.substr(1)) % 2 == 0; });
    EXPECT_EQ(dispatch(), want);
    // The even targets were called by the first dispatch alone and the odd ones by both, hence 1 +
    // i % 2.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(targets[i]->calls, 1 + i % 2) << i;
    // Emptied, the type is gone.
    for (int i = 1; i < 100; i += 2) {
        d->removeEventListener("t", rt::bindMethod(targets[i].get(), &Target::onEvent));
        d->removeEventListener("t", natives[i]);
    }
    EXPECT_FALSE(d->hasEventListener("t"));
}

// Rows leaving the stage one by one: the list closes its holes several times on the way,
// and each registration left must still be found through another binding.
TEST_F(DispatcherTest, ALongListEmptiedFromTheFrontStillFindsEveryRegistrationLeft) {
    std::vector<rt::Ref<Target>> targets;
    for (int i = 0; i < 64; ++i) {
        targets.push_back(rt::make<Target>());
        d->addEventListener("t", rt::bindMethod(targets.back().get(), &Target::onEvent));
    }
    // Removes 0 to 55, which leaves the eight entries 56 to 63 at the end of the list.
    for (int i = 0; i < 56; ++i) d->removeEventListener("t", rt::bindMethod(targets[i].get(), &Target::onEvent));
    // A repeat of one left is refused, a removed one comes back at the end.
    d->addEventListener("t", rt::bindMethod(targets[60].get(), &Target::onEvent));
    d->addEventListener("t", rt::bindMethod(targets[0].get(), &Target::onEvent));
    dispatch();
    // Nine targets are expected to run once: the eight that stayed and number 0, which came back.
    // Number 60 would show 2 if its repeat had been accepted.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(targets[i]->calls, i == 0 || i >= 56 ? 1 : 0) << i;
    // All nine remaining entries, with the two at the end of the list taken first and the rest in
    // mixed order. The type disappears only if each one is found.
    for (int i : {63, 0, 56, 60, 57, 58, 59, 61, 62})
        d->removeEventListener("t", rt::bindMethod(targets[i].get(), &Target::onEvent));
    EXPECT_FALSE(d->hasEventListener("t"));
}

// A long list's rows joining and leaving round after round: its index takes erased
// entries back, grows, shrinks as the list empties, and still finds every registration
// (to refuse a repeat, to remove it) and none that left.
TEST_F(DispatcherTest, ALongListChurnedRoundAfterRoundFindsEveryRegistration) {
    constexpr int kTargets = 300;
    std::vector<rt::Ref<Target>> targets;
    for (int i = 0; i < kTargets; ++i) targets.push_back(rt::make<Target>());
    std::vector<bool> in(kTargets, false);
    // Makes a new binding at each use, so neither a repeat nor a removal can rely on having the
    // same function object.
    const auto binding = [&](int i) { return rt::bindMethod(targets[i].get(), &Target::onEvent); };
    for (int round = 0; round < 12; ++round) {
        // A different four fifths each round, and every third round one fifth only.
        const int kept = round % 3 == 2 ? 1 : 4;
        for (int i = 0; i < kTargets; ++i) {
            // Since 7 and 5 share no factor, any five neighbouring targets take each remainder
            // once: 240 of the 300 are wanted when kept is 4, and 60 when it is 1. The round term
            // adds one to the remainder per round, because 31 % 5 is 1, so membership shifts.
            const bool want = (i * 7 + round * 31) % 5 < kept;
            if (want && !in[i]) {
                // Registered twice in a row. The second must be refused, or the count checked
                // below would be 2.
                d->addEventListener("t", binding(i));
                d->addEventListener("t", binding(i));
            }
            if (!want && in[i]) d->removeEventListener("t", binding(i));
            in[i] = want;
        }
        // Reset so that each round is judged alone, whatever happened in the ones before.
        for (auto& t : targets) t->calls = 0;
        dispatch();
        for (int i = 0; i < kTargets; ++i)
            ASSERT_EQ(targets[i]->calls, in[i] ? 1 : 0) << "round " << round << ", " << i;
    }
    // The last round, number 11, keeps one fifth, so most of these removals are for bindings that
    // are not in the list and must change nothing.
    for (int i = 0; i < kTargets; ++i) d->removeEventListener("t", binding(i));
    EXPECT_FALSE(d->hasEventListener("t"));
}

TEST_F(DispatcherTest, FindingARegistrationDoesNotCompareWithEveryOther) {
    // A list as long as a mod's: registering, repeating and removing each entry compares
    // with a bounded number of others, where a search of the whole list would make about
    // n * n / 2 comparisons.
    constexpr int kListeners = 2000;
    int64_t comparisons = 0;
    std::vector<rt::Ref<Target>> targets;
    // A new object each time with the same target, so an entry can be recognised only by equality
    // and each such check is counted.
    const auto binding = [&](int i) { return rt::Dynamic(rt::make<CountedBinding>(targets[i].get(), &comparisons)); };
    for (int i = 0; i < kListeners; ++i) {
        targets.push_back(rt::make<Target>());
        d->addEventListener("t", binding(i));
    }
    for (int i = 0; i < kListeners; ++i) d->addEventListener("t", binding(i));
    dispatch();
    for (int i = 0; i < kListeners; ++i) d->removeEventListener("t", binding(i));
    for (int i = 0; i < kListeners; ++i) EXPECT_EQ(targets[i]->calls, 1) << i;
    EXPECT_FALSE(d->hasEventListener("t"));
    // The three passes make 6000 operations and may use 8000 comparisons in all. Searching the
    // whole list would need about two million for the first pass alone.
    EXPECT_LE(comparisons, 4 * kListeners);
}

TEST_F(DispatcherTest, CancellingStopsTheRestOfTheDispatch) {
    d->addEventListener("t", listener("first", [](Event& e) { e.cancel(); }), 1);
    d->addEventListener("t", listener("second"));
    EXPECT_EQ(dispatch(), (Names{"first"}));
    // Cancelling cuts the dispatch short but does not change its result: a listener was called, so
    // it is still true.
    EXPECT_TRUE(lastResult);

    // An event cancelled beforehand still reaches the first listener.
    auto other = rt::make<EventDispatcher>();
    other->addEventListener("t", listener("a"), 1);
    other->addEventListener("t", listener("b"));
    log.clear();
    auto e = rt::make<Event>(rt::String("t"));
    e->cancel();
    EXPECT_TRUE(other->dispatchEvent(e.get()));
    // The flag has its effect after a listener has run, not before the first one, so "a" is called
    // and "b" is not.
    EXPECT_EQ(log, (Names{"a"}));
}

TEST_F(DispatcherTest, NothingToDispatchToReturnsFalse) {
    auto e = rt::make<Event>(rt::String("t"));
    // With no listener ever registered there are no maps, and the dispatch gives up before it sets
    // the event's source.
    EXPECT_FALSE(d->dispatchEvent(e.get()));
    EXPECT_TRUE(e->source.isNull());
    EXPECT_FALSE(d->dispatchEvent(nullptr));

    d->addEventListener("other", listener("o"));
    // Here the maps exist, but not a list for this type. The result is false again, yet the source
    // has been set by then, which tells the two early exits apart.
    EXPECT_FALSE(d->dispatchEvent(e.get()));
    EXPECT_EQ(e->source.asObject(), d.get());
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, ChangesDuringADispatchTakeEffectAfterIt) {
    const rt::Dynamic later = listener("later");
    const rt::Dynamic added = listener("added");
    d->addEventListener("t",
                        listener("changer",
                                 [&](Event&) {
                                     // Both changes go to the pending list. The running dispatch
                                     // still calls "later", although it has been removed, and does
                                     // not call "added", despite its priority of 100.
                                     d->removeEventListener("t", later);
                                     d->addEventListener("t", added, 100);
                                     // The answer comes from the list as changed so far, which
                                     // still holds the changer itself.
                                     EXPECT_TRUE(d->hasEventListener("t"));
                                 }),
                        1);
    d->addEventListener("t", later);
    EXPECT_EQ(dispatch(), (Names{"changer", "later"}));
    // The changer runs again and re-adds nothing new; "added" is now first.
    EXPECT_EQ(dispatch(), (Names{"added", "changer"}));
}

TEST_F(DispatcherTest, HasEventListenerSeesARemovalAtOnce) {
    rt::Dynamic self;
    // Starts as true, so the false expected below must have been written by the listener.
    bool seenDuring = true;
    // The listener has to name itself to be removed, so the variable is declared first and
    // captured by reference.
    self = listener("self", [&](Event&) {
        d->removeEventListener("t", self);
        seenDuring = d->hasEventListener("t");
    });
    d->addEventListener("t", self);
    EXPECT_EQ(dispatch(), (Names{"self"}));
    EXPECT_FALSE(seenDuring);
    // It was the last listener of the last type: the maps are gone.
    EXPECT_TRUE(d->getEventMap().isNull());
    EXPECT_TRUE(d->getNewEventMap().isNull());
    // This map stays when the other two are dropped, so the type's mark can still be cleared at
    // the end of the dispatch.
    EXPECT_FALSE(d->getDispatchingMap().isNull());
    EXPECT_FALSE(d->hasEventListener("t"));
    self = rt::Dynamic();
}

TEST_F(DispatcherTest, NestedDispatchRunsOverTheCurrentList) {
    const rt::Dynamic removed = listener("removed");
    const rt::Dynamic added = listener("added");
    int depth = 0;
    d->addEventListener("t",
                        listener("outer",
                                 [&](Event&) {
                                     // The nested dispatch calls this listener again. The counter
                                     // lets the first entry alone go on, otherwise the dispatches
                                     // would nest without end.
                                     if (depth++ > 0) return;
                                     d->addEventListener("t", added, -5);
                                     d->removeEventListener("t", removed);
                                     auto inner = rt::make<Event>(rt::String("t"));
                                     EXPECT_TRUE(d->dispatchEvent(inner.get()));
                                 }),
                        1);
    d->addEventListener("t", removed);
    // outer -> nested (outer, added) -> outer list goes on with removed.
    EXPECT_EQ(dispatch(), (Names{"outer", "outer", "added", "removed"}));
    depth = 0;
    // By now the live list is outer, added. The repeated add and the removal change nothing, so
    // the nested dispatch calls both and the outer one then goes on to its own "added".
    EXPECT_EQ(dispatch(), (Names{"outer", "outer", "added", "added"}));
}

TEST_F(DispatcherTest, RemovingTheLastListenerDropsTheMaps) {
    const rt::Dynamic a = listener("a");
    d->addEventListener("t", a);
    // A function that was never registered matches nothing, so the list and its type stay.
    d->removeEventListener("t", listener("never added"));
    EXPECT_TRUE(d->hasEventListener("t"));
    d->removeEventListener("t", a);
    EXPECT_FALSE(d->hasEventListener("t"));
    EXPECT_TRUE(d->getEventMap().isNull());
    // Dispatching with the maps gone calls no one and returns false. The registration after it has
    // to create them again.
    EXPECT_TRUE(dispatch().empty());
    EXPECT_FALSE(lastResult);
    d->addEventListener("t", a);
    EXPECT_EQ(dispatch(), (Names{"a"}));
}

TEST_F(DispatcherTest, TheDispatchingMapOutlivesTheOtherTwo) {
    EXPECT_TRUE(d->getDispatchingMap().isNull());
    bool markedDuring = false;
    const rt::Dynamic probe = listener("probe", [&](Event&) { markedDuring = mark("t") == 1; });
    d->addEventListener("t", probe);
    // Registering creates the map but does not enter the type. The entry appears with the first
    // dispatch as true, and stays as false after it.
    EXPECT_EQ(mark("t"), -1);
    dispatch();
    EXPECT_TRUE(markedDuring);
    EXPECT_EQ(mark("t"), 0);
    d->removeEventListener("t", probe);
    EXPECT_TRUE(d->getEventMap().isNull());
    EXPECT_EQ(mark("t"), 0);
    // Creating the maps again starts an empty __dispatching.
    d->addEventListener("u", probe);
    EXPECT_EQ(mark("t"), -1);
}

TEST_F(DispatcherTest, AListenerErrorGoesToTheCriticalErrorHook) {
    std::vector<rt::Dynamic> reported;
    quonda::app::Application::setCriticalError(rt::makeFunction(
        [&](std::span<const rt::Dynamic> args) {
            reported.push_back(args[0]);
            return rt::Dynamic();
        },
        1));
    const rt::Dynamic added = listener("added");
    d->addEventListener("t",
                        listener("thrower",
                                 [&](Event&) {
                                     // Added before the throw, so the change is already pending
                                     // when the error ends the dispatch. It must not be lost.
                                     d->addEventListener("t", added, 10);
                                     rt::throwError("boom");
                                 }),
                        1);
    d->addEventListener("t", listener("after"));
    // An error ends the whole dispatch, not just the listener it came from, so "after" is skipped.
    // As the hook took the error, the result is still true.
    EXPECT_EQ(dispatch(), (Names{"thrower"}));
    EXPECT_TRUE(lastResult);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(rt::toText(reported[0]).view(), "boom");
    // The dispatch ended properly: the type is no longer marked and the change is live.
    EXPECT_EQ(mark("t"), 0);
    // "added" has priority 10 and comes first. The thrower throws again, so "after" is still not
    // reached.
    EXPECT_EQ(dispatch(), (Names{"added", "thrower"}));
}

TEST_F(DispatcherTest, ANullCallbackIsReportedAsAnError) {
    std::string text;
    quonda::app::Application::setCriticalError(rt::makeFunction(
        [&](std::span<const rt::Dynamic> args) {
            text = rt::toText(args[0]).str();
            return rt::Dynamic();
        },
        1));
    // A null callback is accepted here. The error arises when the dispatch tries to call it, and
    // goes to the hook like one thrown by a listener.
    d->addEventListener("t", rt::Dynamic());
    EXPECT_TRUE(d->dispatchEvent(rt::make<Event>(rt::String("t")).get()));
    EXPECT_EQ(text, "Null Function Pointer");
}

TEST_F(DispatcherTest, WithoutAHookTheErrorGoesOnToTheCaller) {
    d->addEventListener("t", listener("thrower", [](Event&) { rt::throwError("boom"); }));
    try {
        dispatch();
        // Reached only if the dispatch returned normally, which would mean the error had been
        // swallowed.
        FAIL() << "no exception";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).view(), "boom");
    }
    // The mark is cleared even when the error passes through to the caller. If it stayed set,
    // later changes to this type would keep going to the pending list.
    EXPECT_EQ(mark("t"), 0);
}

TEST_F(DispatcherTest, AListenerMayDropTheLastReferenceToItsDispatcher) {
    // A second owner, which the first listener lets go of. The fixture's own reference is dropped
    // before the dispatch, so none of the test's references is left while it runs.
    rt::Ref<EventDispatcher> held = d;
    d->addEventListener("t", listener("dropper", [&](Event&) { held.reset(); }));
    d->addEventListener("t", listener("after"));
    auto e = rt::make<Event>(rt::String("t"));
    EventDispatcher* raw = d.get();
    d.reset();
    log.clear();
    EXPECT_TRUE(raw->dispatchEvent(e.get()));
    // "after" runs once the listener has dropped the reference, so the dispatcher must last to the
    // end of its own loop.
    EXPECT_EQ(log, (Names{"dropper", "after"}));
    // The event still refers to the dispatcher as its source. Clearing it lets go of that
    // reference here.
    e->source = rt::Dynamic();
}

// Listeners of the type, -1 when the map is null or has no list for it.
int listSize(const rt::Dynamic& map, const char* type) {
    // A null value gives a null pointer here, which the next line turns into -1. An existing but
    // empty list gives 0 instead, so the two cases stay distinct.
    auto* m = map.as<rt::StringMap>();
    if (!m || !m->exists(type)) return -1;
    return static_cast<int>(m->get(type).as<rt::ArrayObj>()->items.size());
}

TEST_F(DispatcherTest, ANestedDispatchLeavesTheMarkAndPendingListToTheOuterOne) {
    const rt::Dynamic a = listener("a");
    const rt::Dynamic b = listener("b");
    bool nested = false;
    d->addEventListener("t",
                        listener("outer",
                                 [&](Event&) {
                                     if (nested) return;
                                     nested = true;
                                     // The pending list becomes outer, a. The nested dispatch runs
                                     // over that one and calls both, while the live list still
                                     // holds outer alone.
                                     d->addEventListener("t", a, -1);
                                     EXPECT_TRUE(d->dispatchEvent(rt::make<Event>(rt::String("t")).get()));
                                     // Still marked, the pending list still pending, the live list untouched.
                                     EXPECT_EQ(mark("t"), 1);
                                     EXPECT_EQ(listSize(d->getNewEventMap(), "t"), 2);
                                     EXPECT_EQ(listSize(d->getEventMap(), "t"), 1);
                                     // So later changes still go to the pending list.
                                     d->addEventListener("t", b, -2);
                                     // The pending list goes from outer, a to outer, b. The outer
                                     // dispatch makes it live when it ends, so the next dispatch
                                     // logs "b" and "a" is not called again.
                                     d->removeEventListener("t", a);
                                     EXPECT_EQ(listSize(d->getEventMap(), "t"), 1);
                                 }),
                        1);
    EXPECT_EQ(dispatch(), (Names{"outer", "outer", "a"}));
    EXPECT_EQ(mark("t"), 0);
    // Nothing may be left pending: the list has moved to the live map and its entry is gone.
    EXPECT_EQ(listSize(d->getNewEventMap(), "t"), -1);
    EXPECT_EQ(dispatch(), (Names{"outer", "b"}));
}

TEST_F(DispatcherTest, ANestedDispatchOverAnEmptiedListCallsNoOneAndReturnsTrue) {
    rt::Dynamic solo;
    bool nestedResult = false;
    solo = listener("solo", [&](Event&) {
        // This empties the pending list but does not delete it while the type is marked. The
        // nested dispatch finds a list with no one in it, which counts as dispatched, unlike a
        // type that has no list.
        d->removeEventListener("t", solo);
        nestedResult = d->dispatchEvent(rt::make<Event>(rt::String("t")).get());
    });
    d->addEventListener("t", solo);
    EXPECT_EQ(dispatch(), (Names{"solo"}));
    EXPECT_TRUE(nestedResult);
    // The emptied list is dropped when the outer dispatch ends, and the maps go with it, as it was
    // the last type.
    EXPECT_TRUE(d->getEventMap().isNull());
    solo = rt::Dynamic();
}

TEST_F(DispatcherTest, ChangesToAnotherTypeDuringADispatchAreLiveAtOnce) {
    const rt::Dynamic u = listener("u");
    d->addEventListener("t", listener("t", [&](Event&) {
                            // Only "t" is marked at this point, so changes to "u" go straight to
                            // its live list and the dispatch below already sees them.
                            d->addEventListener("u", u);
                            EXPECT_TRUE(d->dispatchEvent(rt::make<Event>(rt::String("u")).get()));
                            d->removeEventListener("u", u);
                            EXPECT_FALSE(d->hasEventListener("u"));
                        }));
    EXPECT_EQ(dispatch(), (Names{"t", "u"}));
    EXPECT_EQ(listSize(d->getEventMap(), "u"), -1);
    // Removing the last listener of "u" deleted its list but not its mark entry, which its
    // finished dispatch had set to false.
    EXPECT_EQ(mark("u"), 0);
}

// The end of a dispatch runs also when an error ends it, in the dispatch that marked the
// type, whether the error came from its own listener or from a nested dispatch.
TEST_F(DispatcherTest, AnErrorStillEndsTheDispatchThatMarkedTheType) {
    // One way for an error to end a dispatch: whether a hook is set to take it, whether it is
    // thrown inside a nested dispatch, and the names the first dispatch should log.
    struct Case {
        bool hook;
        bool nested;
        Names first;
    };
    const Case cases[] = {
        {false, false, {"outer", "thrower"}},
        // A handled error ends only the nested dispatch; the outer one goes on.
        {true, true, {"outer", "outer", "thrower", "thrower", "after"}},
        // An error thrown on leaves the nested and then the outer dispatch.
        {false, true, {"outer", "outer", "thrower"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hook " << c.hook << ", nested " << c.nested);
        // A new dispatcher for each case, so that listeners and marks from the last one do not
        // carry over.
        d = rt::make<EventDispatcher>();
        int reported = 0;
        quonda::app::Application::setCriticalError(c.hook ? rt::makeFunction(
                                                                [&](std::span<const rt::Dynamic>) {
                                                                    ++reported;
                                                                    return rt::Dynamic();
                                                                },
                                                                1)
                                                          : rt::Dynamic());
        // Lets the thrower throw once per case. With it cleared, the second dispatch runs through
        // and shows the list that was left behind.
        bool armed = true;
        bool inNested = false;
        const rt::Dynamic added = listener("added");
        d->addEventListener("t",
                            listener("outer",
                                     [&](Event&) {
                                         // Stops the nested call of this listener from dispatching
                                         // again, and makes it do nothing in the final dispatch.
                                         if (!armed || inNested) return;
                                         d->addEventListener("t", added, -5);
                                         if (!c.nested) return;
                                         inNested = true;
                                         // When the error is thrown on, the line after this is
                                         // skipped and inNested stays true, which is why the flag
                                         // is reset by hand before the last dispatch.
                                         d->dispatchEvent(rt::make<Event>(rt::String("t")).get());
                                         inNested = false;
                                     }),
                            1);
        d->addEventListener("t", listener("thrower", [&](Event&) {
                                // In the nested cases the thrower waits for the nested dispatch.
                                // It is disarmed before it throws, so when a hook has taken the
                                // error, the outer dispatch can pass it and reach "after".
                                if (!armed || (c.nested && !inNested)) return;
                                armed = false;
                                rt::throwError("boom");
                            }));
        d->addEventListener("t", listener("after"), -1);
        bool threw = false;
        try {
            EXPECT_EQ(dispatch(), c.first);
            EXPECT_TRUE(lastResult);
        } catch (const rt::ScriptException& e) {
            threw = true;
            EXPECT_EQ(rt::toText(e.value()).view(), "boom");
            // The helper did not return, so the names are read from the log itself.
            EXPECT_EQ(log, c.first);
        }
        EXPECT_EQ(threw, !c.hook);
        EXPECT_EQ(reported, c.hook ? 1 : 0);
        EXPECT_EQ(mark("t"), 0);
        EXPECT_EQ(listSize(d->getNewEventMap(), "t"), -1);
        inNested = false;
        // "added" was registered before the error at priority -5. Finding it last, after the one
        // at -1, shows that the pending list became live in every case.
        EXPECT_EQ(dispatch(), (Names{"outer", "thrower", "after", "added"}));
        // This hook counts into a local of the loop body, so it must be cleared before that local
        // goes out of scope.
        quonda::app::Application::setCriticalError(rt::Dynamic());
    }
}

TEST_F(DispatcherTest, PriorityWrittenByNameIsConvertedToAnInteger) {
    struct Case {
        rt::Dynamic written;
        int32_t stored;
    };
    // Fractions are cut towards zero, so -2.9 becomes -2 and not -3. Booleans become 1 or 0, and
    // null becomes 0.
    const Case cases[] = {
        {rt::Dynamic(2.9), 2},   {rt::Dynamic(-2.9), -2}, {rt::Dynamic(true), 1},
        {rt::Dynamic(false), 0}, {rt::Dynamic(), 0},      {rt::Dynamic(-7), -7},
    };
    for (const auto& c : cases) {
        // Starts at 5, a value no case expects, so a write that had no effect would fail.
        const rt::Dynamic l(rt::make<Listener>(rt::Dynamic(), 5));
        rt::writeMember(l, "priority", c.written, false);
        EXPECT_EQ(l.as<Listener>()->priority, c.stored) << rt::toText(c.written).view();
    }
}

// A dispatcher that listens to itself: its list holds a bound method that holds the dispatcher, a
// cycle that reference counting alone does not free.
class SelfListener : public EventDispatcher {
public:
    void onEvent(Event*) {}
};

TEST_F(DispatcherTest, TheCollectorReclaimsADispatcherListeningToItself) {
    // Clears garbage left by earlier tests first. Otherwise the second collection could free it as
    // well and the counts would not match.
    rt::Collector::collect();
    const int64_t before = rt::Collector::liveObjectCount();
    {
        auto self = rt::make<SelfListener>();
        self->addEventListener("t", rt::bindMethod(self.get(), &SelfListener::onEvent));
        // A plain function beside the cycle, reachable only through the dispatcher's list, so it
        // must be reclaimed along with it.
        self->addEventListener("t", listener("a"));
    }
    rt::Collector::collect();
    EXPECT_EQ(rt::Collector::liveObjectCount(), before);
}

TEST_F(DispatcherTest, ScriptsReachTheDispatcherByName) {
    const rt::Dynamic self(d);
    const rt::Dynamic f = listener("f");
    // A left-out or null priority is 0; a float one is truncated.
    rt::callMethod(self, "addEventListener", std::vector<rt::Dynamic>{rt::Dynamic("t"), f, rt::Dynamic()});
    rt::callMethod(self, "addEventListener",
                   std::vector<rt::Dynamic>{rt::Dynamic("t"), listener("g"), rt::Dynamic(1.9)});
    EXPECT_TRUE(rt::toInt(rt::callMethod(self, "hasEventListener", std::vector<rt::Dynamic>{rt::Dynamic("t")})));
    auto e = rt::make<Event>(rt::String("t"));
    log.clear();
    EXPECT_TRUE(rt::callMethod(self, "dispatchEvent", std::vector<rt::Dynamic>{rt::Dynamic(e)}).asBool());
    // "g" was registered second but is called first: 1.9 became 1, while the null given for "f"
    // became 0.
    EXPECT_EQ(log, (Names{"g", "f"}));
    // Anything that is no Event dispatches nothing.
    log.clear();
    // The dispatcher is an object but no Event, so the check has to look at the class and not just
    // for a non-null object.
    for (const rt::Dynamic& notAnEvent : {rt::Dynamic("t"), rt::Dynamic(d), rt::Dynamic()})
        EXPECT_FALSE(rt::callMethod(self, "dispatchEvent", std::vector<rt::Dynamic>{notAnEvent}).asBool());
    EXPECT_TRUE(log.empty());

    // The live list as a script sees it, with its shared Listener records.
    const rt::Dynamic map = rt::readMember(self, "__eventMap", true);
    ASSERT_TRUE(rt::isMapValue(map));
    const rt::Dynamic list = map.as<rt::StringMap>()->get("t");
    ASSERT_EQ(list.as<rt::ArrayObj>()->items.size(), 2u);
    const rt::Dynamic first = list.as<rt::ArrayObj>()->items[0];
    EXPECT_EQ(rt::toInt(rt::readMember(first, "priority", true)), 1);
    // Writes true through the script path and reads the typed field back as 1. The value was 1
    // already, so the order of the list still holds for the dispatch at the end.
    rt::writeMember(first, "priority", rt::Dynamic(true), true);
    EXPECT_EQ(first.as<Listener>()->priority, 1);
    EXPECT_TRUE(rt::callMethod(first, "match", std::vector<rt::Dynamic>{first.as<Listener>()->callback}).asBool());
    // Outside a dispatch the pending map exists but is empty.
    EXPECT_TRUE(rt::readMember(self, "__newEventMap", true).as<rt::StringMap>()->keys().empty());

    const rt::Dynamic cls = EventDispatcher::staticClassInfo()->classValue();
    auto lo = rt::make<Listener>(f, -1);
    // The static comparator is read from the class value and called without an object. The first
    // record has priority 1 against -1, so it sorts first and the result is -1.
    EXPECT_EQ(rt::toInt(rt::callFunction(rt::Dynamic(), rt::readMember(cls, "__sortByPriority", true),
                                         std::vector<rt::Dynamic>{first, rt::Dynamic(lo)})),
              -1);

    // Writing the live map by name replaces the lists; null drops them.
    rt::writeMember(self, "__eventMap", rt::Dynamic(), true);
    EXPECT_FALSE(d->hasEventListener("t"));
    // The local kept the old map and its lists alive while the field was null, so putting it back
    // restores both listeners in their order.
    rt::writeMember(self, "__eventMap", map, true);
    EXPECT_EQ(dispatch(), (Names{"g", "f"}));
}

TEST_F(DispatcherTest, EveryClassListsItsBindingNames) {
    struct Case {
        const char* cls;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"com.brellwick.quonda.event.IEventDispatcher",
         {"addEventListener", "dispatchEvent", "hasEventListener", "removeEventListener"}},
        {"com.brellwick.quonda.event.EventDispatcher",
         {"__dispatching", "__eventMap", "__newEventMap", "addEventListener", "dispatchEvent", "hasEventListener",
          "removeEventListener", "__sortByPriority"}},
        {"com.brellwick.quonda.event.Listener", {"callback", "priority", "match"}},
        {"com.brellwick.quonda.event.Event",
         {"type", "source", "cancelled", "getType", "cancel", "isCancelled", "ADDED", "ADDED_TO_STAGE", "ENTER_FRAME",
          "UPDATE", "REMOVED", "REMOVED_FROM_STAGE", "RESIZE"}},
        {"com.brellwick.quonda.event.FloatEvent", {"value"}},
        {"com.brellwick.quonda.event.ObjectEvent", {"object"}},
        {"com.brellwick.quonda.event.TEvent",
         {"id", "stageX", "stageY", "modifiers", "dx", "dy", "SHIFT_KEY", "CTRL_KEY", "ALT_KEY"}},
        {"com.brellwick.quonda.event.KeyEvent", {"keyCode", "shiftDown", "ctrlDown"}},
        {"com.brellwick.quonda.event.ControllerAxisEvent",
         {"id", "axis", "x", "y", "LEFT_X", "LEFT_Y", "RIGHT_X", "RIGHT_Y", "TRIGGER_LEFT", "TRIGGER_RIGHT"}},
        {"com.brellwick.quonda.event.ControllerButtonEvent",
         {"id", "button", "A", "B", "X", "Y", "LEFT_SHOULDER", "RIGHT_SHOULDER", "START", "BACK", "LEFT_STICK",
          "RIGHT_STICK", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT"}},
    };
    for (const auto& c : cases) {
        const rt::ClassInfo* info = rt::ClassRegistry::find(c.cls);
        // Stops the test here, since the loop below reads through this pointer.
        ASSERT_NE(info, nullptr) << c.cls;
        std::vector<std::string> names;
        // Looks at the members a class declares itself, so TEvent does not repeat what it inherits
        // from Event. Accessors named get_ or set_ are skipped. The comparison is between ordered
        // lists, so moving a binding fails just as dropping one does.
        for (const rt::MemberInfo* m : info->ownMembers())
            if (m->name.rfind("get_", 0) != 0 && m->name.rfind("set_", 0) != 0) names.push_back(m->name);
        EXPECT_EQ(names, c.names) << c.cls;
    }
    const rt::ClassInfo* te = rt::ClassRegistry::find("com.brellwick.quonda.event.TEvent");
    EXPECT_TRUE(te->isSubclassOf(Event::staticClassInfo()));
    EXPECT_TRUE(EventDispatcher::staticClassInfo()->isSubclassOf(IEventDispatcher::staticClassInfo()));
}

TEST(ListenerTest, SortByPriorityPutsHigherFirst) {
    auto hi = rt::make<Listener>(rt::Dynamic(), 5);
    auto lo = rt::make<Listener>(rt::Dynamic(), -5);
    // Follows the usual comparator rule, where a negative result puts the first argument first,
    // with the higher priority ranking as the smaller. Equal priorities give 0, and a null record
    // raises a script error.
    EXPECT_EQ(EventDispatcher::sortByPriority(hi.get(), lo.get()), -1);
    EXPECT_EQ(EventDispatcher::sortByPriority(lo.get(), hi.get()), 1);
    EXPECT_EQ(EventDispatcher::sortByPriority(hi.get(), hi.get()), 0);
    EXPECT_THROW(EventDispatcher::sortByPriority(nullptr, hi.get()), rt::ScriptException);
}

TEST(ListenerTest, TheCallbackSlotStaysOutOfTheFieldNames) {
    // These tests do not use the fixture, so the classes have to be registered here before fields
    // are listed by name.
    registerClasses();
    // Declared for a function value: left out of the enumerated fields even while null.
    for (const rt::Dynamic& cb :
         {rt::Dynamic(), rt::makeFunction([](std::span<const rt::Dynamic>) { return rt::Dynamic(); })}) {
        const auto names = rt::fieldNames(rt::Dynamic(rt::make<Listener>(cb, 3)));
        ASSERT_EQ(names->items.size(), 1u);
        EXPECT_EQ(rt::toText(names->items[0]).view(), "priority");
    }
}

TEST(ListenerTest, MatchesTheSameFunctionOnly) {
    auto target = rt::make<Target>();
    const rt::Dynamic f = rt::makeFunction([](std::span<const rt::Dynamic>) { return rt::Dynamic(); });
    auto l = rt::make<Listener>(f, 0);
    EXPECT_TRUE(l->match(f));
    // The same body makes a different function. Plain functions match by identity, and a null
    // matches no function.
    EXPECT_FALSE(l->match(rt::makeFunction([](std::span<const rt::Dynamic>) { return rt::Dynamic(); })));
    EXPECT_FALSE(l->match(rt::Dynamic()));
    auto bound = rt::make<Listener>(rt::bindMethod(target.get(), &Target::onEvent), 0);
    // Bound methods match by object and method, so a new binding of the same pair is accepted and
    // one to another target is not.
    EXPECT_TRUE(bound->match(rt::bindMethod(target.get(), &Target::onEvent)));
    EXPECT_FALSE(bound->match(rt::bindMethod(rt::make<Target>().get(), &Target::onEvent)));
}

}  // namespace
}  // namespace quonda::event
