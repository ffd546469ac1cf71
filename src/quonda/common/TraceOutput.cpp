#include "quonda/common/TraceOutput.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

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
    // old is released outside the lock: its destructor may run arbitrary code.
}

void TraceOutput::trace(const rt::Dynamic& value, const rt::Dynamic& position) {
    const rt::Dynamic output = get();
    rt::call(output, {value, position});
}

rt::Dynamic TraceOutput::position(std::string_view fileName, int32_t lineNumber,
                                  std::string_view className, std::string_view methodName) {
    auto pos = rt::make<rt::AnonObj>();
    pos->set("fileName", rt::Dynamic(fileName));
    pos->set("lineNumber", rt::Dynamic(lineNumber));
    pos->set("className", rt::Dynamic(className));
    pos->set("methodName", rt::Dynamic(methodName));
    return rt::Dynamic(pos);
}

std::string TraceOutput::defaultLine(const rt::Dynamic& value, const rt::Dynamic& position) {
    std::string line;
    if (auto* pos = position.as<rt::AnonObj>()) {
        line += rt::toText(pos->get("fileName")).view();
        line += ':';
        line += rt::toText(pos->get("lineNumber")).view();
        line += ": ";
    }
    line += rt::toText(value).view();
    return line;
}

void TraceOutput::setCallStackSource(CallStackSource source) { callStackSource.store(source); }

std::vector<std::string> TraceOutput::currentCallStack() {
    const CallStackSource source = callStackSource.load();
    return source ? source() : std::vector<std::string>();
}

}  // namespace quonda::common
