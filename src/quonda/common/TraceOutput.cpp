#include "quonda/common/TraceOutput.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "quonda/common/Utils.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "script/InterpHost.h"

namespace quonda::common {

namespace {

std::mutex& slotMutex() {
    static std::mutex m;
    return m;
}

// Replaced outputs are kept here; the slot is read under the lock and called outside it,
// so an output may itself swap the output (as the console's does) without deadlock.
rt::Dynamic& slot() {
    static rt::Dynamic output;
    return output;
}

rt::Dynamic makeDefaultOutput() {
    return rt::makeFunction(
        [](std::span<const rt::Dynamic> args) {
            const rt::Dynamic value = args.size() > 0 ? args[0] : rt::Dynamic();
            const rt::Dynamic pos = args.size() > 1 ? args[1] : rt::Dynamic();
            std::string line = TraceOutput::defaultLine(value, pos);
            line += '\n';
            // One write per line: stdio locks the stream per call, so lines from
            // different threads never interleave.
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
            return rt::Dynamic();
        },
        2);
}

std::atomic<TraceOutput::CallStackSource> callStackSource{nullptr};

// Set while the program starts, before main(), so on the main thread.
const std::thread::id mainThread = std::this_thread::get_id();

bool onMainThread() {
    return std::this_thread::get_id() == mainThread;
}

struct PendingTrace {
    rt::Dynamic value;
    rt::Dynamic position;
};

// Traces of other threads waiting for the main thread; guarded by slotMutex().
std::deque<PendingTrace>& pending() {
    static std::deque<PendingTrace> queue;
    return queue;
}

const rt::Dynamic& defaultOutput() {
    static const rt::Dynamic output = makeDefaultOutput();
    return output;
}

}  // namespace

rt::Dynamic TraceOutput::get() {
    std::lock_guard<std::mutex> lock(slotMutex());
    return slot().isNull() ? defaultOutput() : slot();
}

void TraceOutput::set(rt::Dynamic output) {
    rt::Dynamic old;
    {
        std::lock_guard<std::mutex> lock(slotMutex());
        old = std::move(slot());
        slot() = std::move(output);
    }
    serveInterpreter();
    // old is released outside the lock: its destructor may run arbitrary code.
}

void TraceOutput::trace(const rt::Dynamic& value, const rt::Dynamic& position) {
    if (!onMainThread()) {
        {
            std::lock_guard<std::mutex> lock(slotMutex());
            // An installed output may touch the console or run a script: main thread only.
            if (!slot().isNull()) {
                pending().push_back(PendingTrace{value, position});
                return;
            }
        }
        // The default output writes a whole line per call and is safe from any thread.
        rt::call(defaultOutput(), {value, position});
        return;
    }
    pump();
    rt::call(get(), {value, position});
}

void TraceOutput::pump() {
    if (!onMainThread()) return;
    // One entry at a time: an output that throws leaves the later entries queued, and an
    // output that traces itself finds the queue in a consistent state.
    for (;;) {
        PendingTrace next;
        {
            std::lock_guard<std::mutex> lock(slotMutex());
            if (pending().empty()) return;
            next = std::move(pending().front());
            pending().pop_front();
        }
        rt::call(get(), {next.value, next.position});
    }
}

rt::Dynamic TraceOutput::position(std::string_view fileName, int32_t lineNumber, std::string_view className,
                                  std::string_view methodName) {
    auto pos = rt::make<rt::AnonObj>();
    pos->set("fileName", rt::Dynamic(fileName));
    pos->set("lineNumber", rt::Dynamic(lineNumber));
    pos->set("className", rt::Dynamic(className));
    pos->set("methodName", rt::Dynamic(methodName));
    return rt::Dynamic(pos);
}

std::string TraceOutput::defaultLine(const rt::Dynamic& value, const rt::Dynamic& position) {
    return script::InterpHost::defaultLine(value, position);
}

void TraceOutput::serveInterpreter() {
    script::InterpHost::install(&TraceOutput::trace, &Utils::printExceptionTrace);
}

void TraceOutput::setCallStackSource(CallStackSource source) {
    callStackSource.store(source);
}

std::vector<std::string> TraceOutput::currentCallStack() {
    const CallStackSource source = callStackSource.load();
    return source ? source() : script::InterpHost::callStack();
}

}  // namespace quonda::common
