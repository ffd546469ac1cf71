#include "quonda/common/TraceOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::common {
namespace {

class TraceOutputTest : public ::testing::Test {
protected:
    void TearDown() override {
        TraceOutput::set(rt::Dynamic());
        TraceOutput::setCallStackSource(nullptr);
    }
};

TEST_F(TraceOutputTest, TheDefaultOutputWritesOneLine) {
    const rt::Dynamic pos = TraceOutput::position("quonda/Foo.cpp", 12, "com.brellwick.quonda.Foo", "bar");
    EXPECT_EQ(TraceOutput::defaultLine(rt::Dynamic("hello"), pos), "quonda/Foo.cpp:12: hello");
    testing::internal::CaptureStdout();
    TraceOutput::trace(rt::Dynamic(), pos);
    TraceOutput::trace(rt::Dynamic(2.5), pos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "quonda/Foo.cpp:12: null\nquonda/Foo.cpp:12: 2.5\n");
}

TEST_F(TraceOutputTest, AnInstalledOutputCanPassTextOnToThePreviousOne) {
    // The console's pattern: keep the output in place, install its own, forward to the old.
    const rt::Dynamic previous = TraceOutput::get();
    std::vector<std::string> entries;
    TraceOutput::set(rt::makeFunction(
        [&](rt::Args args) {
            entries.push_back(rt::toText(args[0]).str());
            rt::call(previous, {args[0], args[1]});
            return rt::Dynamic();
        },
        2));
    testing::internal::CaptureStdout();
    TraceOutput::trace(rt::Dynamic("x"), TraceOutput::position("f", 1, "C", "m"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "f:1: x\n");
    EXPECT_EQ(entries, std::vector<std::string>{"x"});
    TraceOutput::set(rt::Dynamic());
    EXPECT_TRUE(rt::dynamicEquals(TraceOutput::get(), previous));
}

TEST_F(TraceOutputTest, ThreadsTraceWhileTheOutputIsReplaced) {
    std::atomic<int> count{0};
    const rt::Dynamic counter = rt::makeFunction(
        [&](rt::Args) {
            ++count;
            return rt::Dynamic();
        },
        2);
    TraceOutput::set(counter);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) TraceOutput::trace(rt::Dynamic(i), rt::Dynamic());
        });
    for (int i = 0; i < 250; ++i) TraceOutput::set(counter);
    for (auto& t : threads) t.join();
    EXPECT_EQ(count.load(), 1000);
}

TEST_F(TraceOutputTest, TheCallStackComesFromTheInstalledSource) {
    EXPECT_TRUE(TraceOutput::currentCallStack().empty());
    TraceOutput::setCallStackSource([] { return std::vector<std::string>{"A.b (a.hx line 2)"}; });
    EXPECT_EQ(TraceOutput::currentCallStack(), std::vector<std::string>{"A.b (a.hx line 2)"});
}

}  // namespace
}  // namespace quonda::common
