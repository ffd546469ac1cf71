#include "script/InterpHost.h"

#include <atomic>
#include <cstdio>

#include "runtime/AnonObj.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace script {

namespace {

void plainTrace(const rt::Dynamic& value, const rt::Dynamic& position) {
    const std::string line = InterpHost::defaultLine(value, position) + '\n';
    // One write per line: stdio locks the stream per call, so lines of threads never mix.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void plainError(const rt::Dynamic& error) {
    InterpHost::trace(error, rt::Dynamic());
}

void noFrames(const rt::Dynamic&) {
    rt::nullObjectReference();
}

// Traces come from any thread; the program fills these once at start-up.
std::atomic<InterpHost::TraceSink> traceSink{&plainTrace};
std::atomic<InterpHost::ErrorPrinter> errorPrinter{&plainError};
std::atomic<InterpHost::FrameListener> frameListener{&noFrames};

}  // namespace

void InterpHost::install(TraceSink trace, ErrorPrinter printError) {
    traceSink = trace ? trace : &plainTrace;
    errorPrinter = printError ? printError : &plainError;
}

void InterpHost::installFrames(FrameListener add) {
    frameListener = add ? add : &noFrames;
}

void InterpHost::trace(const rt::Dynamic& value, const rt::Dynamic& position) {
    traceSink.load()(value, position);
}

void InterpHost::printError(const rt::Dynamic& error) {
    errorPrinter.load()(error);
}

void InterpHost::addFrameListener(const rt::Dynamic& step) {
    frameListener.load()(step);
}

std::string InterpHost::defaultLine(const rt::Dynamic& value, const rt::Dynamic& position) {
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

}  // namespace script
