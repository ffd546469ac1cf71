#pragma once

#include <string>
#include <vector>

#include "runtime/Dynamic.h"

namespace script {

// What the interpreter needs of the program that runs it, as calls the program fills at
// start-up: where trace lines and script errors go, and the frame loop that steps the
// asynchronous interpreter. The interpreter sits below the engine's trace output and
// application, so it calls out through these instead of naming them. Until the program
// fills them, a trace writes its "file:line: text" line to standard output, an error is
// traced as a line without a position, and there is no frame loop to step on.
class InterpHost {
public:
    InterpHost() = delete;

    // Sends a value with its source-position record {fileName, lineNumber, className,
    // methodName} (or null) to the trace output.
    using TraceSink = void (*)(const rt::Dynamic& value, const rt::Dynamic& position);
    // Prints a script error caught outside any script try, with the script call stack the
    // exception being handled carries.
    using ErrorPrinter = void (*)(const rt::Dynamic& error);

    // Has step, a function of the frame's time that answers true to be called again, called
    // on each frame of the program's frame loop.
    using FrameListener = void (*)(const rt::Dynamic& step);

    static void install(TraceSink trace, ErrorPrinter printError);
    static void installFrames(FrameListener add);

    static void trace(const rt::Dynamic& value, const rt::Dynamic& position);
    static void printError(const rt::Dynamic& error);
    // Without a frame loop (none filled, or the program has no application running) the
    // call raises "Null Object Reference".
    static void addFrameListener(const rt::Dynamic& step);

    // The line a plain trace output writes: "file:line: text", or the text alone without a
    // position.
    static std::string defaultLine(const rt::Dynamic& value, const rt::Dynamic& position);
    // The script call stack of the calling thread's running interpreter, one printable
    // frame per entry, innermost first; empty when no interpreter runs.
    static std::vector<std::string> callStack();  // (Interp.cpp)
    // Throws message as a script error of the calling thread's running interpreter, at its
    // current node, so that the report names the script and line; a plain script error when
    // no interpreter runs.
    [[noreturn]] static void raise(const std::string& message);  // (Interp.cpp)
};

}  // namespace script
