/*
 * Checks the route of a trace: with no output installed it is written to stdout at once from the
 * calling thread, while an installed output is run on the main thread alone. Traces from other
 * threads then wait in a queue, which empties in order on a main-thread pump or just before the
 * next main-thread trace. Output and call stack source are static state shared by the tests, so
 * TearDown resets both.
 */
#include "quonda/common/TraceOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {
namespace {

class TraceOutputTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Null brings the default output back. The installed functions capture locals of a test by
        // reference, so none may outlive its test.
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
            // previous was read before the set, so this call reaches the default output; read
            // afterwards it would be this very function, calling itself. The position goes along
            // because the default output takes the prefix f:1: from it.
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

TEST_F(TraceOutputTest, AnInstalledOutputOnlyRunsOnTheMainThread) {
    // Threads trace while the main thread keeps replacing the output; every trace arrives,
    // and the installed output (the console, a script) is never called off the main thread.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> count{0}, offMain{0};
    const rt::Dynamic counter = rt::makeFunction(
        [&](rt::Args) {
            ++count;
            if (std::this_thread::get_id() != mainThread) ++offMain;
            return rt::Dynamic();
        },
        2);
    TraceOutput::set(counter);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Four threads with 250 traces each give the 1000 counted at the end.
            for (int i = 0; i < 250; ++i) TraceOutput::trace(rt::Dynamic(i), rt::Dynamic());
            TraceOutput::pump();  // off the main thread: nothing
        });
    // Replacing the output while traces arrive must neither lose one nor flush the queue: count is
    // still 0 after the joins.
    for (int i = 0; i < 250; ++i) TraceOutput::set(counter);
    for (auto& t : threads) t.join();
    EXPECT_EQ(count.load(), 0);
    TraceOutput::pump();
    EXPECT_EQ(count.load(), 1000);
    EXPECT_EQ(offMain.load(), 0);
}

TEST_F(TraceOutputTest, QueuedTracesGoOutInOrderBeforeTheNextMainThreadTrace) {
    std::vector<std::string> lines;
    TraceOutput::set(rt::makeFunction(
        [&](rt::Args args) {
            lines.push_back(rt::toText(args[0]).str());
            return rt::Dynamic();
        },
        2));
    // Joined at once, so both entries are queued before the main thread traces.
    std::thread([] {
        TraceOutput::trace(rt::Dynamic("worker 1"), rt::Dynamic());
        TraceOutput::trace(rt::Dynamic("worker 2"), rt::Dynamic());
    }).join();
    TraceOutput::trace(rt::Dynamic("main"), rt::Dynamic());
    EXPECT_EQ(lines, (std::vector<std::string>{"worker 1", "worker 2", "main"}));
}

TEST_F(TraceOutputTest, AnOutputThatThrowsKeepsTheLaterTracesQueued) {
    std::vector<std::string> lines;
    TraceOutput::set(rt::makeFunction(
        [&](rt::Args args) {
            const std::string text = rt::toText(args[0]).str();
            // The error leaves pump with "bad" already taken off the queue; otherwise the second
            // pump would raise again instead of delivering "after".
            if (text == "bad") rt::throwValue(rt::Dynamic("output failed"));
            lines.push_back(text);
            return rt::Dynamic();
        },
        2));
    std::thread([] {
        for (const char* text : {"bad", "after"}) TraceOutput::trace(rt::Dynamic(text), rt::Dynamic());
    }).join();
    EXPECT_THROW(TraceOutput::pump(), rt::ScriptException);
    EXPECT_TRUE(lines.empty());
    TraceOutput::pump();
    EXPECT_EQ(lines, std::vector<std::string>{"after"});
}

TEST_F(TraceOutputTest, TheDefaultOutputWritesWholeLinesFromAnyThread) {
    // Without an installed output nothing waits for the main thread.
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const rt::Dynamic pos = TraceOutput::position("w.cpp", t, "W", "run");
            for (int i = 0; i < 50; ++i) TraceOutput::trace(rt::Dynamic("line " + std::to_string(i)), pos);
        });
    for (auto& t : threads) t.join();
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    // Cuts the text at each newline. Two lines written into one another would change the number of
    // lines or break the pattern checked below, where rfind at position 0 tests for a prefix.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 200u);
    for (const auto& line : lines)
        EXPECT_TRUE(line.rfind("w.cpp:", 0) == 0 && line.find(": line ") != std::string::npos) << line;
}

TEST_F(TraceOutputTest, TheCallStackComesFromTheInstalledSource) {
    // With no source set the stack is an empty list, not an error.
    EXPECT_TRUE(TraceOutput::currentCallStack().empty());
    TraceOutput::setCallStackSource([] { return std::vector<std::string>{"A.b (a.hx line 2)"}; });
    EXPECT_EQ(TraceOutput::currentCallStack(), std::vector<std::string>{"A.b (a.hx line 2)"});
}

}  // namespace
}  // namespace quonda::common
