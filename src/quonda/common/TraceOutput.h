#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"

namespace quonda::common {

// The program's replaceable trace output: a function value taking the value to print and
// a source-position record {fileName, lineNumber, className, methodName}. Until something
// replaces it, the default output writes one line to standard output. Every member is
// safe to call from any thread: an installed output (the console, a script function) is
// only ever called on the main thread, so a trace from another thread while one is in
// place waits in a queue until the main thread pumps it.
class TraceOutput {
public:
    TraceOutput() = delete;

    // The output in place now, always a callable function value (the default output
    // when nothing else is installed).
    static rt::Dynamic get();
    // Installs an output; null puts the default output back.
    static void set(rt::Dynamic output);
    // Sends a value through the output in place. On the main thread the queued traces of
    // other threads go out first, so lines keep their order.
    static void trace(const rt::Dynamic& value, const rt::Dynamic& position);
    // Delivers the traces other threads queued, oldest first, through the output in place.
    // The frame loop calls it once per frame; off the main thread it does nothing.
    static void pump();
    // Builds a source-position record.
    static rt::Dynamic position(std::string_view fileName, int32_t lineNumber, std::string_view className,
                                std::string_view methodName);
    // The line the default output writes: "file:line: text".
    static std::string defaultLine(const rt::Dynamic& value, const rt::Dynamic& position);

    // Makes the interpreter's traces and the script errors it prints go through this
    // output. Start-up (registerClasses) calls it, and so does set.
    static void serveInterpreter();

    // The script call stack of the calling thread, one printable frame per entry, innermost
    // first: the running interpreter's, unless a source is installed (tests).
    using CallStackSource = std::vector<std::string> (*)();
    static void setCallStackSource(CallStackSource source);
    static std::vector<std::string> currentCallStack();
};

}  // namespace quonda::common
