/*
 * Checks the static side of Application, the critical-error handler and the current instance, both
 * from C++ and by name through script reflection. throwCriticalError hands its value to the
 * installed handler and returns, or throws when there is none. The handler and the instance are
 * shared by the whole process, so the tests clear what they use and do not depend on their order.
 */
#include "quonda/app/Application.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "quonda/Register.h"
#include "quonda/event/Event.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda {

using app::Application;

namespace {

class CriticalErrorTest : public ::testing::Test {
protected:
    void SetUp() override { registerClasses(); }
    // The recorder captures this fixture, so it must not stay installed once the fixture is gone.
    void TearDown() override { Application::setCriticalError(rt::Dynamic()); }

    rt::Dynamic recorder() {
        return rt::makeFunction(
            [this](rt::Args args) {
                std::lock_guard<std::mutex> lock(m);
                seen.push_back(args[0]);
                return rt::Dynamic();
            },
            1);
    }

    // The handler runs on whichever thread raises the error, so appends to seen are guarded.
    std::mutex m;
    std::vector<rt::Dynamic> seen;
};

TEST_F(CriticalErrorTest, WithoutAHandlerTheErrorIsThrownOn) {
    EXPECT_TRUE(Application::getCriticalError().isNull());
    try {
        Application::throwCriticalError(rt::Dynamic(42));
        FAIL() << "no exception";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toInt(e.value()), 42);
    }
}

TEST_F(CriticalErrorTest, InsideAHandlerTheOriginalExceptionGoesOn) {
    try {
        try {
            throw rt::ScriptException(rt::Dynamic("bad"), {"Foo.bar (foo.hx line 1)"});
        } catch (const rt::ScriptException& e) {
            // Just the value is passed on, so the stack entry checked below can only come from the
            // exception being handled, which is thrown on again instead of a new one.
            Application::throwCriticalError(e.value());
        }
        FAIL() << "no exception";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(e.stack().size(), 1u);
    }
}

TEST_F(CriticalErrorTest, AnInstalledHandlerReceivesTheError) {
    Application::setCriticalError(recorder());
    Application::throwCriticalError(rt::Dynamic("oops"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].stringView(), "oops");
}

TEST_F(CriticalErrorTest, ScriptsReachBothStaticsByName) {
    const rt::Dynamic cls = Application::staticClassInfo()->classValue();
    EXPECT_EQ(Application::staticClassInfo()->fullName(), "com.brellwick.quonda.Application");
    EXPECT_TRUE(rt::readMember(cls, "criticalError", true).isNull());
    rt::writeMember(cls, "criticalError", recorder(), true);
    EXPECT_FALSE(Application::getCriticalError().isNull());
    rt::callFunction(rt::Dynamic(), rt::readMember(cls, "throwCriticalError", true),
                     std::vector<rt::Dynamic>{rt::Dynamic(7)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(rt::toInt(seen[0]), 7);
}

// Each replacement is another recorder over the same seen, so the 4 * 200 raises are counted once
// each, whichever handler takes them. If there were an instant without a handler, an exception
// could leave a worker's function and end the process.
TEST_F(CriticalErrorTest, WorkersMayRaiseWhileTheHandlerIsReplaced) {
    Application::setCriticalError(recorder());
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 200; ++i) Application::throwCriticalError(rt::Dynamic(i));
        });
    for (int i = 0; i < 200; ++i) Application::setCriticalError(recorder());
    // After the joins no other thread touches seen, so it can be read without the lock.
    for (auto& w : workers) w.join();
    EXPECT_EQ(seen.size(), 800u);
}

TEST(ApplicationInstanceTest, TheFirstApplicationBecomesTheInstance) {
    registerClasses();
    Application::setInstance(nullptr);
    auto first = rt::make<Application>();
    auto second = rt::make<Application>();
    EXPECT_EQ(Application::getInstance(), first);
    const rt::Dynamic cls = Application::staticClassInfo()->classValue();
    EXPECT_EQ(rt::readMember(cls, "instance", true).asObject(), first.get());
    // Frame listeners register on it like on any dispatcher.
    int calls = 0;
    first->addEventListener("enterFrame", rt::makeFunction(
                                              [&](rt::Args) {
                                                  ++calls;
                                                  return rt::Dynamic();
                                              },
                                              1));
    auto frame = rt::make<event::Event>("enterFrame");
    first->dispatchEvent(frame.get());
    EXPECT_EQ(calls, 1);
    // Unlike construction, an assignment replaces an instance that is already there.
    rt::writeMember(cls, "instance", rt::Dynamic(second), true);
    EXPECT_EQ(Application::getInstance(), second);
    Application::setInstance(nullptr);
    EXPECT_FALSE(Application::getInstance());
}

// A game application whose own constructor fails after its base became the instance.
class FailingApplication : public Application {
public:
    // This body runs after the base constructor has made the object the instance. The throw then
    // destroys the finished base again, so an instance left behind would refer to a dead object.
    FailingApplication() { throw rt::ScriptException(rt::Dynamic("Null Object Reference")); }
};

TEST(ApplicationInstanceTest, AnApplicationWhoseConstructorFailsLeavesNoInstance) {
    registerClasses();
    Application::setInstance(nullptr);
    EXPECT_THROW(rt::make<FailingApplication>(), rt::ScriptException);
    EXPECT_FALSE(Application::getInstance());
    // The next application still becomes the instance.
    auto next = rt::make<Application>();
    EXPECT_EQ(Application::getInstance(), next);
    Application::setInstance(nullptr);
}

}  // namespace
}  // namespace quonda
